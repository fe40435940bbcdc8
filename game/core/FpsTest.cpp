#include "game/core/FpsTest.h"

#include "engine/object/Time.h"

namespace Game::GlobalComponent {

void FpsTest::Init() {
    isInit = true;
    timer = DetectingTime;
}

void FpsTest::Update() {
    if (!isInit) return;
    const float dt = engine::Time::DeltaTime();
    timer -= dt;
    if (timer <= 0) {
        isInit = false;
        absFps = DetectingTime > 0 ? fpsCounter / DetectingTime : 0;
        EndTesting();
    }
    // A frame that took no time (paused, or a clock that did not move) carries no rate.
    if (dt <= 0) return;
    fps = 1.0f / dt;
    sumFps += fps;
    fpsCounter += 1;
    absFps = sumFps / fpsCounter;
}

void FpsTest::EndTesting() {
    Result = MaxFps > 0 ? absFps * (100.0f / MaxFps) : 0;
    CallEndTestingEvent(Result, this);
}

}  // namespace Game::GlobalComponent
