/*
 * Sets IsEnd before telling the listeners, because PerformanceDetecting::EndTest reads it to see
 * whether the group is done.
 */
#include "game/core/PerformanceTest.h"

namespace Game::GlobalComponent {

void PerformanceTest::CallEndTestingEvent(float result, PerformanceTest* test) {
    IsEnd = true;
    if (!EndTestingEvent.Empty()) EndTestingEvent.Invoke(result, test);
}

}  // namespace Game::GlobalComponent
