// The game screen's vehicle buttons: a face per vehicle kind, handed to the scene's vehicle
// entry, pressed by a click or by the get-in/get-out key.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/VehicleButtonsContent.h"
#include "engine/backend/InputModule.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/input/Controls.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/game/hud/GameScreenFixture.h"
#include "tests/support/GameKeyBindings.h"
#include "tests/support/UiClick.h"

namespace {

using Game::Character::PlayerInteractionsManager;
using Game::Vehicle::VehicleType;

class VehicleButtons : public hudtest::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        E().AddModule(std::make_unique<engine::InputModule>());
        testsupport::ApplyGameKeyBindings();
        BuildScreen();
        manager = engine::GameObject::Create("PlayerInteractionsManager")->AddComponent<PlayerInteractionsManager>();
        // Its own choosing of a vehicle would hide the buttons the tests show.
        manager->SetEnabled(false);
        engine::GameObject::Create("PlayerControls")->AddComponent<Game::Character::PlayerControls>();
        getIn = Game::UI::AddVehicleButtons(Part("Game"), *manager);
        Frames(15);  // the loading cover lifts
    }
    // Counts the clicks of the button on go.
    static std::shared_ptr<int> Count(engine::GameObject* go) {
        auto n = std::make_shared<int>(0);
        go->GetComponent<engine::Button>()->OnClick().AddListener([n] { ++*n; });
        return n;
    }
    void PressKey() {
        engine::Input::InjectKey(engine::KeyCode::Y, true);
        Frames(2);
        engine::Input::InjectKey(engine::KeyCode::Y, false);
        Frames(2);
    }

    PlayerInteractionsManager* manager = nullptr;
    engine::GameObject* getIn = nullptr;
};

// Share of the face's pixels where two faces differ clearly.
float Difference(const engine::Sprite& a, const engine::Sprite& b) {
    const auto pa = a.GetTexture()->GetPixels(), pb = b.GetTexture()->GetPixels();
    if (pa.size() != pb.size()) return 1;
    int differ = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        if (std::fabs(pa[i].r * pa[i].a - pb[i].r * pb[i].a) > 0.3f) ++differ;
    return float(differ) / float(pa.size());
}

TEST_F(VehicleButtons, EachKindHasAFaceOfItsOwnAndTheButtonStartsWithTheCars) {
    const auto& s = manager->GetInSprites;
    const std::vector<std::pair<VehicleType, engine::Sprite*>> faces = {
        {VehicleType::Car, s.Car.get()},     {VehicleType::Motorbike, s.Motorbike.get()},
        {VehicleType::Bicycle, s.Bicycle.get()}, {VehicleType::Tank, s.Tank.get()},
        {VehicleType::Copter, s.Copter.get()}, {VehicleType::Mech, s.Mech.get()},
        {VehicleType::Boat, s.Boat.get()}};
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(int(faces[i].first));
        ASSERT_NE(faces[i].second, nullptr);
        // A light picture on the dark disc, not an empty disc.
        int light = 0;
        for (const engine::Color& c : faces[i].second->GetTexture()->GetPixels()) light += c.r > 0.5f && c.a > 0.9f;
        EXPECT_GT(light, 400);
        for (size_t j = 0; j < i; ++j) EXPECT_GT(Difference(*faces[i].second, *faces[j].second), 0.03f) << int(faces[j].first);
    }
    ASSERT_EQ(manager->GetInVehicleButton.Get(), getIn);
    EXPECT_FALSE(getIn->ActiveSelf());
    const engine::Image* image = getIn->GetComponent<engine::Image>();
    EXPECT_EQ(image->GetSprite(), s.Car);
    // The manager shows the face of the vehicle's kind; kinds without one keep the last face.
    for (const auto& [kind, face] : faces) {
        manager->SwitchSpriteOnGetInButton(kind);
        EXPECT_EQ(image->GetSprite().get(), face) << int(kind);
    }
    for (VehicleType other : {VehicleType::Any, VehicleType::Plane, VehicleType::None}) {
        manager->SwitchSpriteOnGetInButton(other);
        EXPECT_EQ(image->GetSprite(), s.Boat) << int(other);
    }
    ASSERT_NE(manager->GetOutVehicleButton.Get(), nullptr);
    EXPECT_EQ(manager->GetOutVehicleButton.Get(), Part("Game/Controls/Car/GetOutButton"));
}

TEST_F(VehicleButtons, AClickOrTheKeyPressesTheShownButton) {
    auto in = Count(getIn);
    engine::GameObject* out = manager->GetOutVehicleButton.Get();
    ASSERT_NE(out, nullptr);
    auto outs = Count(out);
    // The manager's own choice of vehicle (it hides both buttons with no vehicle near) stays out of it.
    manager->inVehicle = true;
    // On foot beside a vehicle: the get-in button.
    getIn->SetActive(true);
    testsupport::ClickMiddle(E(), getIn);
    EXPECT_EQ(*in, 1);
    PressKey();
    EXPECT_EQ(*in, 2);
    EXPECT_EQ(*outs, 0);
    // At the wheel: the car panel with its get-out button.
    getIn->SetActive(false);
    Game::Character::Input::Controls::SetControlsByVehicle(VehicleType::Car);
    out->SetActive(true);
    Frame();
    testsupport::ClickMiddle(E(), out);
    EXPECT_EQ(*outs, 1);
    PressKey();
    EXPECT_EQ(*outs, 2);
    EXPECT_EQ(*in, 2);
}

// Holds the mouse down at `at` from the middle of go and drags it by `by` over a few frames;
// how far the virtual axis moved, at its farthest in the drag.
float DragMoves(engine::Engine& e, engine::GameObject* go, engine::Vector2 at, engine::Vector2 by, const char* axis) {
    using Game::Character::Input::Controls;
    std::array<engine::Vector3, 4> c;
    engine::RectTransform::Of(go)->GetWorldCorners(c);
    const engine::Vector2 from = engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f) + at;
    engine::Input::InjectMouseMove(from.x, from.y);
    e.Step(1.0 / 60.0);
    const float before = Controls::GetAxis(axis);
    engine::Input::InjectMouseButton(0, true);
    e.Step(1.0 / 60.0);
    constexpr int kSteps = 6;
    float moved = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const engine::Vector2 p = from + by * (float(i) / kSteps);
        engine::Input::InjectMouseMove(p.x, p.y);
        e.Step(1.0 / 60.0);
        const float m = Controls::GetAxis(axis) - before;
        if (std::fabs(m) > std::fabs(moved)) moved = m;
    }
    engine::Input::InjectMouseButton(0, false);
    e.Step(1.0 / 60.0);
    return moved;
}

TEST_F(VehicleButtons, TheCarPanelSteersGivesThrottleAndBrakeAndLooksRoundTheCar) {
    Game::Character::Input::Controls::SetControlsByVehicle(VehicleType::Car);
    Frames(2);
    struct Case {
        const char* widget;
        engine::Vector2 at, drag;
        const char* axis;
        float least;  // signed: the axis reaches at least this far
    };
    // The wheel turned clockwise from its top steers right; the look pad gives a share of the
    // screen per frame.
    for (const Case k : {Case{"Wheel", {0, 120}, {110, -50}, "Horizontal", 0.05f},
                         Case{"Wheel", {0, 120}, {-110, -50}, "Horizontal", -0.05f},
                         Case{"ThrottleStick", {0, 0}, {0, 120}, "Vertical", 0.3f},
                         Case{"ThrottleStick", {0, 0}, {0, -120}, "Vertical", -0.3f},
                         Case{"LookArea", {0, 0}, {80, 0}, "Horizontal_R", 0.005f}}) {
        SCOPED_TRACE(testing::Message() << k.widget << " " << k.drag.x << " " << k.drag.y);
        const float v = DragMoves(E(), Part(std::string("Game/Controls/Car/") + k.widget), k.at, k.drag, k.axis);
        if (k.least > 0) EXPECT_GT(v, k.least);
        else EXPECT_LT(v, k.least);
    }
}

}  // namespace
