#pragma once
// Named stopwatches of the developer tools. The active camera mode prints their results
// in its GUI pass.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/Stopwatch.h"

namespace Game::Character::Utils {

class Profiler {
public:
    // Restarts the named stopwatch from 0, or creates and starts a new one.
    static void Start(std::string_view key);
    // Stops the named stopwatch; an unknown name changes nothing.
    static void Stop(std::string_view key);
    // One line per stopwatch, in the order the names were first started:
    // name + " " + whole milliseconds + " [ms] | " + microseconds + " [us]".
    static std::vector<std::string> GetResults();
    // The same lines into a list kept by the caller; reuses its strings, so a steady caller
    // does not allocate.
    static void GetResults(std::vector<std::string>& lines);
    static bool Empty();
    // Forgets every stopwatch.
    static void Clear();
    // Monotonic nanoseconds for the stopwatches (tests); an empty source restores the clock.
    static void SetTimeSource(engine::Stopwatch::TimeSource source);

private:
    static std::vector<std::pair<std::string, engine::Stopwatch>>& Segments();
};

}  // namespace Game::Character::Utils
