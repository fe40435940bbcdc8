#pragma once
// A headless engine with the drawing modules, or (GlRenderTest) the same with an offscreen
// OpenGL context; GL tests skip when no context can be made (under CI they fail instead).
#include <memory>

#include <gtest/gtest.h>

#include "engine/backend/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "support/Offscreen.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Start(false); }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
        engine::Input::ResetAll();
    }
    // gl: an offscreen context first; false when none could be made.
    bool Start(bool gl, int32_t width = 320, int32_t height = 240) {
        engine::Input::ResetAll();
        engine::QualitySettings::Reset();
        if (gl) {
            backend_ = testsupport::OffscreenBackend(width, height);
            if (!backend_) return false;
        }
        engine::Screen::SetSize(width, height);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        render_ = testsupport::AddDrawingModules(*engine_);
        // Culling, lists and visibility are what these tests look at, on the null renderer too.
        render_->SetPrepareWithoutDrawing(true);
        return !gl || !render_->GetRenderer().IsNull();
    }
    void Frame(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A camera at a position looking along +Z (or at a target).
    engine::Camera* MakeCamera(const engine::Vector3& position, const engine::Vector3* lookAt = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->GetTransform()->SetPosition(position);
        if (lookAt) go->GetTransform()->LookAt(*lookAt);
        return go->AddComponent<engine::Camera>();
    }

    std::unique_ptr<engine::SdlBackend> backend_;
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderModule* render_ = nullptr;
};

}  // namespace rendertest
