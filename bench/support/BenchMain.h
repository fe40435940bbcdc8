#pragma once
// One main for every bench program. A bench file that needs set-up before the benchmarks
// (type registrars, a printed preamble) or a summary after them registers it here, at
// namespace scope: `const bool registered = benchmain::AtStart(&Prepare);`.
#include <map>
#include <string>

namespace benchmain {

// Real time per iteration of each benchmark run (the median of its repetitions, when
// repeated), by benchmark name, in its display unit.
using RunTimes = std::map<std::string, double>;

bool AtStart(void (*step)());
bool AtEnd(void (*summary)(const RunTimes& times));
// The time of the first run whose name starts with the prefix, or -1 when none ran.
double TimeOf(const RunTimes& times, const std::string& prefix);

}  // namespace benchmain
