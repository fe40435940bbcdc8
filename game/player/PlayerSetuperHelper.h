#pragma once
// Lists the parts of one player model: each player template carries one, and the player
// manager reads a model's parts from it when it switches to that model.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/camera/CameraModeType.h"

namespace Game::Weapons {
class WeaponController;
}

namespace Game::Character {

class AnimationController;
class Player;
class PlayerInitializer;
class SurfaceSensor;

class PlayerSetuperHelper : public engine::Behaviour {
public:
    engine::Handle<Player> PlayerScript;
    engine::Handle<Weapons::WeaponController> WeaponController;
    engine::Handle<Character::AnimationController> AnimationController;
    engine::Handle<PlayerInitializer> Initializer;
    // The camera mode the model plays with.
    Camera::Type CameraModeType = Camera::Type::ThirdPerson;
    std::string CollisionConfigName = "Default";
    bool Rope = false;
    bool SuperFly = false;
    bool SuperKick = false;

    // Whether the model can be made active: helper, initialiser and player all present.
    bool IsComplete() const;
};

// Initialises a model's parts in a fixed order.
class PlayerInitializer : public engine::Behaviour {
public:
    engine::Handle<Character::AnimationController> PlayerAm;
    engine::Handle<Weapons::WeaponController> PlayerWc;
    engine::Handle<Player> PlayerStatus;
    engine::Handle<SurfaceSensor> WaterSensor;

    // Fills the empty parts from its own object (the sensor from its children), then the
    // controller, the weapon holder, the player and the sensor.
    void Initialaize();
};

// Binds a freshly made model to the camera and the on-screen widgets of the default one.
class PlayerSetuper {
public:
    static constexpr const char* MainPanel = "Canvas/Game/Main/";
    static constexpr const char* CharacterControls = "Canvas/Game/Controls/Character/";

    static void SetUpManagers(PlayerSetuperHelper* helper, engine::GameObject* UIGO);
    static void SetUpUI(PlayerSetuperHelper* helper, PlayerSetuperHelper* defaultHelper, engine::GameObject* UIGO);
};

}  // namespace Game::Character
