#pragma once
// High-resolution interval timer on the monotonic clock.
#include <cstdint>
#include <functional>

namespace engine {

class Stopwatch {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;  // 100 ns ticks

    // Monotonic nanoseconds; tests pass their own source.
    using TimeSource = std::function<int64_t()>;

    Stopwatch();
    explicit Stopwatch(TimeSource source);
    static Stopwatch StartNew();

    void Start();
    void Stop();
    void Reset();    // stops and clears
    void Restart();  // clears and starts
    bool IsRunning() const { return running_; }

    double ElapsedSeconds() const;
    int64_t ElapsedMilliseconds() const;
    int64_t ElapsedTicks() const;

private:
    int64_t ElapsedNanoseconds() const;

    TimeSource source_;
    int64_t accumulated_ = 0;  // ns from finished runs
    int64_t startedAt_ = 0;
    bool running_ = false;
};

}  // namespace engine
