#pragma once
// A headless engine with input, the ImGui layer and the UI module, an 800 x 600 screen and
// helpers that build canvases and rectangles in a few lines and press, move and lift touches.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Objects.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace uitest {

// Applies the injected events each frame, as the engine's input module does.
class InputPump final : public engine::EngineModule {
public:
    const char* ModuleName() const override { return "TestInput"; }
    void OnPhase(engine::FramePhase p) override {
        if (p == engine::FramePhase::Input) engine::Input::BeginFrame(1.0f / 60.0f);
    }
};

class UITest : public ::testing::Test {
protected:
    static constexpr float kW = 800.0f, kH = 600.0f;

    void SetUp() override {
        engine::Input::ResetAll();
        engine::Screen::SetSize(int32_t(kW), int32_t(kH));
        // Touch device: the mouse does not hover as pointer 0 unless a test asks for it.
        engine::Input::SetTouchSupported(true);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine_->AddModule(std::make_unique<InputPump>());
        layer_ = engine_->AddModule(std::make_unique<engine::ImGuiLayer>());
        ui_ = engine_->AddModule(std::make_unique<engine::UIModule>());
        eventSystem_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        engine_.reset();
        engine::Input::ResetAll();
    }

    void Frame() { engine_->Step(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    engine::GameObject* MakeCanvas(const std::string& name, int32_t sortOrder = 0, bool raycaster = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->SetSortingOrder(sortOrder);
        if (raycaster) go->AddComponent<engine::GraphicRaycaster>();
        ui_->UpdateCanvases();
        return go;
    }
    // A child rectangle placed by its bottom-left corner in screen pixels (unscaled canvas).
    engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                                 float h) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        // Anchored at the parent's bottom-left corner, pivot bottom-left.
        std::array<engine::Vector3, 4> pc;
        engine::RectTransform::Of(parent)->GetWorldCorners(pc);
        engine::RectTransform::Of(go)->Set({0, 0}, {0, 0}, {0, 0}, {x - pc[0].x, y - pc[0].y}, {w, h});
        return go;
    }
    engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                                  float h) {
        engine::GameObject* go = MakeRect(name, parent, x, y, w, h);
        go->AddComponent<engine::Image>();
        return go;
    }

    // Screen bounds of an object's rectangle.
    static engine::Rect Bounds(engine::GameObject* go) {
        std::array<engine::Vector3, 4> c;
        engine::RectTransform::Of(go)->GetWorldCorners(c);
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }

    static void Press(int32_t id, float x, float y) { engine::Input::InjectTouch(id, engine::TouchPhase::Began, x, y); }
    static void Move(int32_t id, float x, float y) { engine::Input::InjectTouch(id, engine::TouchPhase::Moved, x, y); }
    static void Lift(int32_t id, float x, float y) { engine::Input::InjectTouch(id, engine::TouchPhase::Ended, x, y); }
    // Press, a frame, lift, a frame.
    void Tap(int32_t id, float x, float y) {
        Press(id, x, y);
        Frame();
        Lift(id, x, y);
        Frame();
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::ImGuiLayer* layer_ = nullptr;
    engine::UIModule* ui_ = nullptr;
    engine::EventSystem* eventSystem_ = nullptr;
};

}  // namespace uitest
