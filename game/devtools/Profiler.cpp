/*
 * Keeps one process-wide list of named stopwatches, started and stopped by name, and formats their
 * readings as text. Each reads time through the same function, which looks up the current source
 * on every call, so a replaced source also reaches stopwatches that already exist.
 */
#include "game/devtools/Profiler.h"

#include <chrono>
#include <iterator>

#include <fmt/format.h>

namespace Game::Character::Utils {
namespace {

engine::Stopwatch::TimeSource& Source() {
    static engine::Stopwatch::TimeSource source;
    return source;
}

int64_t Now() {
    if (const auto& s = Source()) return s();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<std::pair<std::string, engine::Stopwatch>>& Profiler::Segments() {
    static std::vector<std::pair<std::string, engine::Stopwatch>> timeSegments;
    return timeSegments;
}

void Profiler::Start(std::string_view key) {
    // Names are found by a linear search, and new ones go to the end, which keeps the results in
    // first-start order.
    for (auto& [name, watch] : Segments())
        if (name == key) {
            watch.Restart();
            return;
        }
    Segments().emplace_back(std::string(key), engine::Stopwatch(&Now));
    Segments().back().second.Start();
}

void Profiler::Stop(std::string_view key) {
    for (auto& [name, watch] : Segments())
        if (name == key) {
            watch.Stop();
            return;
        }
}

std::vector<std::string> Profiler::GetResults() {
    std::vector<std::string> lines;
    GetResults(lines);
    return lines;
}

void Profiler::GetResults(std::vector<std::string>& lines) {
    const auto& segments = Segments();
    lines.resize(segments.size());
    constexpr int64_t ticksPerMicrosecond = engine::Stopwatch::TicksPerSecond / 1'000'000;
    for (size_t i = 0; i < segments.size(); ++i) {
        const engine::Stopwatch& w = segments[i].second;
        // Both figures are the whole elapsed time in different units: 2.5 ms prints as 2 [ms] and
        // 2500 [us]. The zero check covers a tick coarser than a microsecond, where the division
        // would otherwise be by zero.
        const int64_t us = ticksPerMicrosecond != 0 ? w.ElapsedTicks() / ticksPerMicrosecond : 0;
        std::string& line = lines[i];
        line.clear();
        fmt::format_to(std::back_inserter(line), "{} {} [ms] | {} [us]", segments[i].first, w.ElapsedMilliseconds(),
                       us);
    }
}

bool Profiler::Empty() { return Segments().empty(); }

void Profiler::Clear() { Segments().clear(); }

void Profiler::SetTimeSource(engine::Stopwatch::TimeSource source) { Source() = std::move(source); }

}  // namespace Game::Character::Utils
