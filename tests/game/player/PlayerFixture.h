#pragma once
// The player's model on the flat street of the body fixture, with the input slot table filled
// by hand (no preset refills it), a camera manager whose modes record the parameter sets they
// are told, and the camera effects.
#include <string>
#include <vector>

#include "content/character/PlayerBody.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/camera/EffectManager.h"
#include "game/economy/CharacterStatDisplay.h"
#include "game/economy/StatsManager.h"
#include "game/input/InputManager.h"
#include "game/player/Player.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SuperKick.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace playertest {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Game::Character::Player;
using Game::Character::Input::InputType;
using Game::Character::Input::InputValue;
using MoveState = Game::Character::PlayerMoveState;
namespace Cam = Game::Character::Camera;

// A camera mode that keeps the parameter sets it is told.
template <Cam::Type kType>
struct RecordingMode : Cam::CameraMode {
    std::vector<std::string> configs;
    int resets = 0;
    Cam::Type GetType() const override { return kType; }
    void SetCameraConfigMode(std::string_view name) override { configs.emplace_back(name); }
    void Reset() override { ++resets; }
};
using PlayMode = RecordingMode<Cam::Type::ThirdPerson>;
using DeadMode = RecordingMode<Cam::Type::Dead>;

// A gauge display that keeps the changes it is told to show.
struct RecordingDisplay : Game::Character::Stats::CharacterStatDisplay {
    std::vector<float> changes;
    void OnChanged(float amount) override { changes.push_back(amount); }
};

class PlayerTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Character::PlayerInteractionsManager>();
        input = GameObject::Create("CameraInput")->AddComponent<Game::Character::Input::InputManager>();
        GameObject* rig = GameObject::Create("GameCamera");
        auto mode = [&](const char* name) {
            GameObject* go = GameObject::Create(name);
            go->GetTransform()->SetParent(rig->GetTransform(), false);
            return go;
        };
        play = mode("Play")->AddComponent<PlayMode>();
        dead = mode("Dead")->AddComponent<DeadMode>();
        GameObject* camera = mode("Camera");
        cameras = camera->AddComponent<Cam::CameraManager>();
        cameras->ActivateModeOnStart = play;
        cameras->SetMode(play);
        mode("Effects")->AddComponent<Game::Character::CameraEffects::EffectManager>();
    }
    // The default model standing on the street, set up by the player manager, with the powers
    // that the shop's items grant in the game switched on.
    Player* Spawn(const Vector3& at = Vector3(0, 0.05f, 0)) {
        GameObject* body = Content::PlayerBody::Place(at, engine::Quaternion::Identity());
        player = body->GetComponent<Player>();
        PowersOn(*body);
        Frames(3);
        return player;
    }
    static void PowersOn(GameObject& body) {
        auto* c = body.GetComponent<Game::Character::AnimationController>();
        c->UseSuperFly = c->EnableClimbWalls = c->useRope = true;
        body.GetComponentInChildren<Game::Character::SuperKick>(true)->SetEnabled(true);
    }
    void Slot(InputType type, InputValue value) {
        auto& s = input->GetInputMutable(type);
        s.Valid = true;
        s.Value = value;
    }
    void Release(InputType type) { input->GetInputMutable(type).Valid = false; }
    void ReleaseAll() { input->ResetInputArray(); }
    Game::Character::Stats::CharacterStat& Stamina() { return player->stats.Get()->stamina; }
    const Game::Character::AnimationController::Input& Record() const {
        return player->GetComponent<Game::Character::AnimationController>()->LastInput();
    }

    Game::Character::Input::InputManager* input = nullptr;
    Cam::CameraManager* cameras = nullptr;
    PlayMode* play = nullptr;
    DeadMode* dead = nullptr;
    Player* player = nullptr;
};

}  // namespace playertest
