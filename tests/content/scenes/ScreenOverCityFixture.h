#pragma once
// The game screen drawn over the city at 960 x 540 (offscreen OpenGL), entered and past its
// cover; skips when no OpenGL context can be made.
#include <string>

#include <gtest/gtest.h>

#include "tests/content/city/GameSceneShotFixture.h"

namespace screenshot {

constexpr int32_t kW = 960, kH = 540;
// The canvas scales its 1280 x 720 reference to the picture.
constexpr float kScale = float(kW) / 1280.0f;

inline int Brightness(const testsupport::Rgb& c) { return c.r + c.g + c.b; }
// A point of the 1280 x 720 reference, on the picture.
inline engine::Vector3 Ref(float x, float y) { return engine::Vector3(x * kScale, y * kScale, 0); }

class ScreenOverCity : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        EnterGameScene();
    }
    testsupport::Picture Shoot(const std::string& name) { return GameSceneDrawing::Shoot(name, kW, kH); }
};

}  // namespace screenshot
