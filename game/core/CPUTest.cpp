// g++ 12 reports false maybe-uninitialized warnings inside <regex> when optimising with the
// sanitizers on; the warning's location lies in the library headers pulled in below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "game/core/CPUTest.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <regex>
#include <utility>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TaskPool.h"
#include "game/core/Variants.h"

namespace Game::GlobalComponent {

namespace {

// Lowers the count of tasks in flight however the task ends.
struct InFlightRelease {
    // The counter is held by shared_ptr so that a task still running after the component is gone
    // lowers a live counter.
    std::shared_ptr<std::atomic<int32_t>> counter;
    ~InFlightRelease() { counter->fetch_sub(1); }
};

}  // namespace

std::string CPUTest::StripHeadersAndLineBreaks(const std::string& text) {
    // The dot stops at a line end, so the first alternative removes a header with its newline and
    // the second joins the sequence lines: ">ONE x\nGGC\nAT\n" becomes "GGCAT". A header with no
    // newline after it stays in the text.
    static const std::regex headers(">.*\n|\n");
    return std::regex_replace(text, headers, "");
}

size_t CPUTest::ReplaceIub(std::string text) {
    // Built inside the task: a task touches nothing it does not own.
    static constexpr std::pair<const char*, const char*> kReplacements[] = {
        {"tHa[Nt]", "<4>"}, {"aND|caN|Ha[DS]|WaS", "<3>"}, {"a[NSt]|BY", "<2>"}, {"<[^>]*>", "|"}, {"\\|[^|][^|]*\\|", "-"}};
    // The order matters, because each pattern works on the output of the one before: "tHaNggtHat"
    // becomes "<4>gg<4>", the fourth pattern makes that "|gg|", and the fifth leaves "-", so the
    // result is 1.
    for (const auto& [pattern, replacement] : kReplacements) text = std::regex_replace(text, std::regex(pattern), replacement);
    return text.size();
}

int64_t CPUTest::Now() const {
    if (Clock) return Clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CPUTest::Init() {
    s = 0;
    t = 0;
    absLeadTime = 0;
    minLeadTime = 10000;
    maxLeadTime = 0;
    timer = DetectingTime;
    isInit = true;
    results.clear();
    // The counter survives a second Init, so tasks left over from an earlier run still count
    // towards MaxTasksInFlight.
    if (!inFlight_) inFlight_ = std::make_shared<std::atomic<int32_t>>(0);
    input_ = engine::Platform::ReadStandardInput();
    if (input_.empty())
        engine::Log::Warning("CPUTest: the bundled text \"StandardInput\" is missing or empty; timing the passes without it");
}

void CPUTest::Pass() {
    // The product is truncated: a count of 100 gives 27 rounds, and a count below about 3.7 gives
    // none.
    const int32_t rounds = static_cast<int32_t>(count * 0.27);
    for (int32_t i = 0; i < rounds; ++i) {
        std::string sequence = StripHeadersAndLineBreaks(input_);
        // The load and the later add need not be one atomic step: this method is the one place
        // that raises the counter and tasks can only lower it, so the bound holds. The text is
        // stripped before the test, which keeps that cost in every round whether or not a task
        // starts.
        if (!sequence.empty() && inFlight_->load() < MaxTasksInFlight) {
            inFlight_->fetch_add(1);
            ++tasksStarted_;
            // The task owns its text and its counter; nothing waits for it or reads its length.
            engine::Platform::BackgroundTasks().Submit(
                [text = std::move(sequence), counter = inFlight_]() mutable {
                    // Constructed before the work, so the slot is given back even when a regex
                    // throws.
                    const InFlightRelease release{counter};
                    ReplaceIub(std::move(text));
                });
        }
        (void)Variants::variantsCopy();
    }
}

void CPUTest::FixedUpdate() {
    if (IsEnd || !isInit) return;
    time = Now();
    Pass();
    // Nanoseconds to milliseconds: 12,500,000 becomes 12.5. The replacements run elsewhere, so
    // only stripping, handing over and variantsCopy are timed directly.
    t = double(Now() - time) / 1e6;
    results.push_back(t);
    if (results.size() == 1) {
        absLeadTime = t;
        minLeadTime = t;
        maxLeadTime = t;
    }
    maxLeadTime = std::max(maxLeadTime, t);
    minLeadTime = std::min(minLeadTime, t);
    absLeadTime = std::accumulate(results.begin(), results.end(), 0.0) / double(results.size());

    // The countdown uses fixed steps, not the measured time, so a slow processor still gets the
    // same number of passes.
    timer -= engine::Time::FixedDeltaTime();
    if (timer <= 0) {
        // Cleared before EndTesting, so that an Init called from the end event stays in force.
        isInit = false;
        EndTesting();
    }
}

void CPUTest::EndTesting() {
    // A mean of 12.5 ms scores 75 and one above 50 ms scores below zero, as the result is not
    // clamped.
    Result = static_cast<float>(100.0 - 2.0 * absLeadTime);
    engine::Log::Infof("{} {}", GetGameObject()->Name(), Result);
    CallEndTestingEvent(Result, this);
    t = s;
}

}  // namespace Game::GlobalComponent
