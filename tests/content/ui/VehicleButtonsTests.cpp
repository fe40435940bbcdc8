// The game screen's vehicle buttons: a face per vehicle kind, handed to the scene's vehicle
// entry, pressed by a click or by the get-in/get-out key.
#include <cmath>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/VehicleButtonsContent.h"
#include "engine/backend/InputModule.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/input/Controls.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/game/hud/GameScreenFixture.h"
#include "tests/support/UiClick.h"

namespace {

using Game::Character::PlayerInteractionsManager;
using Game::Vehicle::VehicleType;

class VehicleButtons : public hudtest::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        E().AddModule(std::make_unique<engine::InputModule>());
        const auto file = std::filesystem::path(__FILE__).parent_path() / "../../../data/Config/KeyBindings.json";
        std::ifstream in(file);
        auto bindings = engine::KeyBindings::Parse(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(bindings.has_value()) << file;
        bindings->Apply();
        BuildScreen();
        manager = engine::GameObject::Create("PlayerInteractionsManager")->AddComponent<PlayerInteractionsManager>();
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
    EXPECT_EQ(getIn->GetComponent<engine::Image>()->GetSprite(), s.Car);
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

}  // namespace
