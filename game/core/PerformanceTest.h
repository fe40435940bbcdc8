#pragma once
// Base of the first-run performance tests: a test runs for its time once Init is called,
// then reports its score (near 100 on a fast device) to its listeners once.
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"

namespace Game::GlobalComponent {

class PerformanceTest : public engine::Behaviour {
public:
    using CalcOfResults = engine::Delegate<void(float result, PerformanceTest* test)>;

    CalcOfResults EndTestingEvent;
    bool IsEnd = false;
    // The test runs and ends, but its score is left out of the average.
    bool IsNotReturnResults = false;
    float DetectingTime = 0;  // seconds
    float Result = 0;

    virtual void Init() = 0;
    virtual float GetResult() { return Result; }
    virtual void EndTesting() = 0;

protected:
    // Marks the test ended and tells the listeners.
    void CallEndTestingEvent(float result, PerformanceTest* test);
};

}  // namespace Game::GlobalComponent
