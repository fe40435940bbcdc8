/*
 * Builds the scene in which a player can take, drive and leave a car, on top of the plain player
 * scene. SetUp lets the base make its world, registers the car templates and wires the buttons,
 * radio, control panels, message feed and quest manager. A test then places the player and a car
 * with CarBeside, seats him with SitIn and reads the outcome from the shared pointers. Those
 * pointers belong to the current scene, so a test that calls TearDown and SetUp for another case
 * must fetch its car again.
 */
#pragma once
// The player's model on the street beside the shared test car, with vehicle entry's two buttons,
// the radio and its panel, the on-screen control panels (character and car), the message feed
// and the quest manager.
#include <string>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/PoolManager.h"
#include "game/core/RadioManager.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/InGameLogManager.h"
#include "game/input/ControlPanels.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/game/vehicles/CarFixture.h"

namespace entrytest {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::Player;
using Game::Character::PlayerInteractionsManager;
using Game::Vehicle::DrivableCar;
using Game::Vehicle::DrivableVehicle;
namespace Input = Game::Character::Input;

// The shared car's templates, reachable without its engine set-up.
struct CarParts : cartest::CarTest {
    using CarTest::CarTemplate;
    using CarTest::RegisterCarTemplates;
};

class VehicleEntryTest : public playertest::PlayerTest {
protected:
    // The base goes first because the objects made here live in its scene. The car templates must
    // be registered before Car is called. Both buttons start hidden, so a visible one later was
    // switched on by the code under test.
    void SetUp() override {
        PlayerTest::SetUp();
        CarParts::RegisterCarTemplates();
        pim = PlayerInteractionsManager::Instance();
        getIn = GameObject::Create("GetInButton");
        getOut = GameObject::Create("GetOutButton");
        getIn->SetActive(false);
        getOut->SetActive(false);
        pim->GetInVehicleButton = getIn;
        pim->GetOutVehicleButton = getOut;
        Radio();
        Panels();
        Feed();
        quests = GameObject::Create("GameEventManager")->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
    }
    // Undoes SetUp in reverse: the car templates go before the base scene. Tests with several
    // cases call this pair themselves at the head of a loop, and the framework's own final call
    // closes the last case.
    void TearDown() override {
        for (const char* n : {cartest::kCar, cartest::kCarController, cartest::kCarSpecific})
            engine::Templates::Unregister(n);
        PlayerTest::TearDown();
    }

    DrivableCar* Car(const Vector3& at, const Quaternion& rotation = Quaternion::Identity()) {
        return Game::GlobalComponent::PoolManager::Instance().GetFromPool<DrivableCar>(CarParts::CarTemplate(), at,
                                                                                         rotation);
    }
    // The player beside the car's left door, the car chosen for the buttons.
    DrivableCar* CarBeside(const Vector3& at = Vector3(1.5f, 0, 0)) {
        Spawn();
        DrivableCar* car = Car(at);
        // Two frames let player and car settle in the scene before the car is named directly,
        // which leaves the sensor's own choice out of the set-up.
        Frames(2);
        pim->LastDrivableVehicle = car;
        return car;
    }
    // Entered at the door and seated once the seat blending is done.
    void SitIn(DrivableCar* car) {
        pim->LastDrivableVehicle = car;
        pim->InteractionWithVehicle();
        ASSERT_TRUE(pim->inVehicle);
        // Being in the vehicle comes at once, being seated later; waiting for both conditions
        // means a test may ask him to leave straight after this returns.
        ASSERT_TRUE(Until([&] { return pim->sitInVehicle && pim->IsPossibleGetOut(); }, 300));
    }
    // A fresh scene with him seated in the car beside him, the car rolling at the speed.
    DrivableCar* AfreshAtTheWheel(float speed) {
        // The framework has already run SetUp, so the standing scene is taken down first. The
        // speed is set last, after the seating, so that neither the entry nor its waiting time
        // changes it.
        TearDown();
        SetUp();
        DrivableCar* car = CarBeside();
        SitIn(car);
        SetSpeed(car, speed);
        return car;
    }
    // Fifty frames make a second, rounded to the nearest frame: 0.08 s is 4 frames and 0.25 s is
    // 13.
    void Seconds(float s) { Frames(int(s * 50 + 0.5f)); }
    // Replaces the whole velocity, so sideways and vertical motion is lost too; a speed of 0 stops
    // the car's travel.
    static void SetSpeed(DrivableVehicle* car, float speed) {
        car->MainRigidbody()->SetVelocity(car->GetTransform()->Forward() * speed);
    }
    AnimationController* Controller() const { return player->GetComponent<AnimationController>(); }
    // The control panel open now.
    Input::ControlsType OpenPanel() const {
        const Input::ControlPanel* p = panels->ActivePanel();
        return p ? p->ControlsType : Input::ControlsType::None;
    }
    // Two frames pass first so that a message just sent can reach the screen. An empty feed gives
    // an empty string, which also keeps n - 1 from wrapping below zero.
    std::string LastFeedLine() {
        Frames(2);
        const size_t n = feed->ShownCount();
        return n ? feed->ShownLine(n - 1)->GetComponent<engine::Text>()->GetText() : std::string();
    }

    PlayerInteractionsManager* pim = nullptr;
    GameObject* getIn = nullptr;
    GameObject* getOut = nullptr;
    Game::GlobalComponent::RadioManager* radio = nullptr;
    GameObject* radioPanel = nullptr;
    Input::ControlsPanelManager* panels = nullptr;
    Game::GlobalComponent::InGameLogManager* feed = nullptr;
    Game::GlobalComponent::Qwest::GameEventManager* quests = nullptr;

private:
    void Radio() {
        Game::GlobalComponent::BackgroundMusic::GetOrCreate();
        radio = GameObject::Create("RadioManager")->AddComponent<Game::GlobalComponent::RadioManager>();
        radioPanel = GameObject::Create("RadioPanel");
        radioPanel->SetActive(false);
        radio->RadioPanel = radioPanel;
        Game::GlobalComponent::RadioManager::RadioStation station;
        station.Name = "Street";
        station.AudioClips.push_back(engine::AudioClip::Create("Street0", 2000, 1, 100));
        radio->Stations = {station};
    }
    // The character panel (on foot, in flight) and the car panel.
    void Panels() {
        GameObject* root = GameObject::Create("Controls");
        // The root stays inactive until the panels are attached and FirstOpen is set, so nothing
        // below it is active in the hierarchy while half built.
        root->SetActive(false);
        auto* menu = root->AddComponent<Game::GlobalComponent::MenuPanelManager>();
        panels = root->AddComponent<Input::ControlsPanelManager>();
        auto panel = [&](const char* name, GameObject* parent) {
            GameObject* go = GameObject::Create(name);
            go->GetTransform()->SetParent(parent->GetTransform(), false);
            go->SetActive(false);
            return go;
        };
        GameObject* character = panel("Character", root);
        auto* sub = character->AddComponent<Input::SubPanelsController>();
        sub->ControlsType = Input::ControlsType::Character;
        // Both sub-panels report the Character type, so OpenPanel gives the same answer on foot
        // and in flight.
        for (const char* name : {"OnGroundControls", "FlyControls"}) {
            GameObject* go = panel(name, character);
            go->AddComponent<Input::SubCharacterPanel>()->ControlsType = Input::ControlsType::Character;
            sub->ControlPanels.emplace_back(go);
        }
        sub->ControlPanels.front().Get()->SetActive(true);
        character->SetActive(true);
        // The car panel is left inactive; a test that finds it open knows that getting in opened
        // it.
        panel("Car", root)->AddComponent<Input::CarControlPanel>()->ControlsType = Input::ControlsType::Car;
        menu->FirstOpen = character;
        root->SetActive(true);
    }
    void Feed() {
        GameObject* log = GameObject::Create("Feed");
        feed = log->AddComponent<Game::GlobalComponent::InGameLogManager>();
        GameObject* sample = GameObject::Create("Line");
        // The sample is a pattern for feed lines and stays hidden, so it is not itself seen as a
        // message.
        sample->SetActive(false);
        feed->TextSample = sample->AddComponent<engine::Text>();
        feed->InGameLogPanel = log;
        feed->StartTextPosition = GameObject::Create("Start")->AddComponent<engine::RectTransform>();
        feed->StartedShowTime = 0;
    }
};

}  // namespace entrytest
