/*
 * Measures elapsed time as the sum of finished runs plus the current one, in nanoseconds from a
 * replaceable source. Start notes the source's reading, Stop adds the difference, and the getters
 * convert the sum without stopping the watch.
 */
#include "engine/platform/Stopwatch.h"

#include <chrono>

namespace engine {
namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Stopwatch::Stopwatch() : source_(SteadyNanoseconds) {}

// An empty function falls back to the steady clock, so source_ can always be called.
Stopwatch::Stopwatch(TimeSource source) : source_(source ? std::move(source) : TimeSource(SteadyNanoseconds)) {}

Stopwatch Stopwatch::StartNew() {
    Stopwatch w;
    w.Start();
    return w;
}

void Stopwatch::Start() {
    // A second Start is ignored, which keeps the time already running.
    if (running_) return;
    startedAt_ = source_();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += source_() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = 0;
    running_ = false;
}

void Stopwatch::Restart() {
    accumulated_ = 0;
    startedAt_ = source_();
    running_ = true;
}

int64_t Stopwatch::ElapsedNanoseconds() const {
    return running_ ? accumulated_ + (source_() - startedAt_) : accumulated_;
}

double Stopwatch::ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1e9; }

// Whole units round down: 1,999,999 ns reads as 1 ms and as 19,999 ticks.
int64_t Stopwatch::ElapsedMilliseconds() const { return ElapsedNanoseconds() / 1'000'000; }

int64_t Stopwatch::ElapsedTicks() const { return ElapsedNanoseconds() / 100; }

}  // namespace engine
