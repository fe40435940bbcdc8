// The crosshatch image effect: one width for every instance, its clock and what it hands the
// shader, and a plain copy without the shader.
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/Objects.h"
#include "engine/render/RenderTexture.h"
#include "game/camera/PostEffectDrawingCrosshatch.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using Game::PostEffect::PostEffectDrawingCrosshatch;

class CrosshatchTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();
    }
};

TEST_F(CrosshatchTest, OneWidthForAllTheClockWrapsAndTheShaderGetsTheSourceSize) {
    auto* a = GameObject::Create("CameraA")->AddComponent<PostEffectDrawingCrosshatch>();
    auto* b = GameObject::Create("CameraB")->AddComponent<PostEffectDrawingCrosshatch>();
    a->Width = 3;
    b->Width = 3;
    Frame();
    ASSERT_NE(a->ScShader, nullptr);
    EXPECT_EQ(PostEffectDrawingCrosshatch::ChangeWidth, 3);
    PostEffectDrawingCrosshatch::ChangeWidth = 5;
    Frame();
    EXPECT_EQ(a->Width, 5);
    EXPECT_EQ(b->Width, 5);

    engine::RenderTexture source(64, 32), destination(64, 32);
    a->timeX = 99.97f;
    a->OnRenderImage(&source, &destination);
    engine::Material* m = a->ScMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(&m->GetShader(), a->ScShader);
    EXPECT_NEAR(m->GetFloat("_TimeX"), 99.97f + 1.0f / 60, 1e-4f);
    a->OnRenderImage(&source, &destination);
    EXPECT_EQ(a->timeX, 0);  // past 100: back to the start
    EXPECT_EQ(m->GetFloat("_TimeX"), 0);
    EXPECT_EQ(m->GetFloat("_Distortion"), 5);
    EXPECT_EQ(m->GetVector("_ScreenResolution"), engine::Vector4(64, 32, 0, 0));
    EXPECT_EQ(a->ScMaterial(), m);  // made once

    // Switched off, the material goes; a later one starts fresh.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_FLOAT_EQ(a->ScMaterial()->GetFloat("_TimeX"), 1);

    // Without the shader the image is only copied: no material, no clock.
    b->ScShader = nullptr;
    b->OnRenderImage(&source, &destination);
    EXPECT_EQ(b->ScMaterial(), nullptr);
    EXPECT_EQ(b->timeX, 1);
}

}  // namespace
