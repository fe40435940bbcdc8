#pragma once
// Processor test: every physics step one timed pass strips the bundled DNA text of its
// headers and line breaks count x 0.27 times and hands each copy to a background task for
// the five IUB replacements; the score is 100 - 2 x the mean pass in milliseconds.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Stopwatch.h"
#include "game/core/PerformanceTest.h"

namespace Game::GlobalComponent {

class CPUTest : public PerformanceTest {
public:
    // Background replacements started and not yet finished, at most; a round that finds the
    // bound reached starts none.
    static constexpr int32_t MaxTasksInFlight = 4;

    float count = 100;
    int64_t time = 0;  // clock nanoseconds at the pass start
    double t = 0;      // milliseconds of the last pass
    double absLeadTime = 0, minLeadTime = 10000, maxLeadTime = 0;
    bool isInit = false;
    float timer = 0;
    std::vector<double> results;
    float s = 0;
    // Monotonic nanoseconds the passes are timed with; empty: the steady clock.
    engine::Stopwatch::TimeSource Clock;

    void Init() override;
    void EndTesting() override;
    void FixedUpdate() override;

    int32_t TasksInFlight() const { return inFlight_ ? inFlight_->load() : 0; }
    int32_t TasksStarted() const { return tasksStarted_; }

    // The text with ">.*\n|\n" replaced by nothing.
    static std::string StripHeadersAndLineBreaks(const std::string& text);
    // The five replacements in order; returns the resulting length.
    static size_t ReplaceIub(std::string text);

private:
    int64_t Now() const;
    void Pass();

    std::string input_;
    std::shared_ptr<std::atomic<int32_t>> inFlight_;
    int32_t tasksStarted_ = 0;
};

}  // namespace Game::GlobalComponent
