#pragma once
// Frame-rate test: counts the frames of its time; holding MaxFps scores 100.
#include "game/core/PerformanceTest.h"

namespace Game::GlobalComponent {

class FpsTest : public PerformanceTest {
public:
    float MaxFps = 58;
    float timer = 0, sumFps = 0, fpsCounter = 0, fps = 0, absFps = 0;
    bool isInit = false;

    void Init() override;
    void EndTesting() override;
    void Update() override;
};

}  // namespace Game::GlobalComponent
