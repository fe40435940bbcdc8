/*
 * Runs the benchmarks linked into the program, with registered set-up steps before them and
 * summaries after. Hooks are added during static initialisation; main parses the command line,
 * runs the start steps, then runs the benchmarks through a reporter that wraps the library's
 * display and collects times as results pass. The summaries receive those times last.
 */
#include "bench/support/BenchMain.h"

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/Log.h"

namespace benchmain {
namespace {

struct Hooks {
    std::vector<void (*)()> starts;
    std::vector<void (*)(const RunTimes&)> ends;
};

// A function-local static is built on the first call, so a hook registered from another file's
// namespace-scope constant finds the lists ready whatever the initialisation order.
Hooks& Registered() {
    static Hooks hooks;
    return hooks;
}

// The display the command line asks for (console, JSON, CSV), noting each run's time.
class TimingReporter : public benchmark::BenchmarkReporter {
public:
    TimingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override {
        display_->SetOutputStream(&GetOutputStream());
        display_->SetErrorStream(&GetErrorStream());
        return display_->ReportContext(context);
    }
    // With repetitions the median stands for the benchmark; the aggregates follow the runs.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            } else if (r.aggregate_name == "median") {
                // run_name lacks the aggregate suffix, so the median lands on the key its
                // repetitions used and replaces their last time.
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
            }
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    const RunTimes& Times() const { return times_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    RunTimes times_;
};

}  // namespace

bool AtStart(void (*step)()) {
    Registered().starts.push_back(step);
    return true;
}

bool AtEnd(void (*summary)(const RunTimes&)) {
    Registered().ends.push_back(summary);
    return true;
}

double TimeOf(const RunTimes& times, const std::string& prefix) {
    // The map is sorted, so the first match is by name, not run order; prefix "A/1" also matches
    // "A/10".
    for (const auto& [name, t] : times)
        if (name.rfind(prefix, 0) == 0) return t;
    return -1;
}

}  // namespace benchmain

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (auto step : benchmain::Registered().starts) step();
    // Built after Initialize because the default display is chosen from the parsed flags.
    benchmain::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (auto summary : benchmain::Registered().ends) summary(reporter.Times());
    benchmark::Shutdown();
    return 0;
}
