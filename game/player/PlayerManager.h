#pragma once
// The scene's way to the player character: the active model with its weapon holder and
// movement controller, the default model the scene starts with, the ragdoll that replaces the
// body, the switch to another model and back, what enemies aim at, the sight line NPC
// shooters ask about and the first-person aiming setting.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace engine {
class Transform;
}

namespace Game::Weapons {
class WeaponController;
}

namespace Game::Shop {
class StuffHelper;
}

namespace Game::Character {

namespace Camera {
class CameraMode;
}

class AnimationController;
class HitEntity;
class Player;
class PlayerSetuperHelper;

class PlayerManager : public engine::Behaviour {
public:
    static constexpr const char* FPSCamKey = "UseFPSCamera";

    int32_t PlayerSignlineMask = 0;
    float PlayerSignlineRadius = 50;
    // The active body (a plain humanoid in scenes without a player model).
    engine::Handle<HitEntity> Player;
    engine::Handle<Weapons::WeaponController> WeaponController;
    engine::Handle<Character::AnimationController> AnimationController;
    engine::Handle<Character::Player> DefaulPlayer;
    engine::Handle<Weapons::WeaponController> DefaultWeaponController;
    engine::Handle<Character::AnimationController> DefaulAnimationController;
    engine::Handle<engine::GameObject> defaultPlayerInstance;
    engine::Handle<engine::GameObject> currPlayerInstance;
    // The ragdoll of the default model and of the active one (the same until models switch).
    engine::Handle<engine::GameObject> defaultRagdollInstance;
    engine::Handle<engine::GameObject> playerRagdollInstance;
    engine::Handle<PlayerSetuperHelper> defaultHelper;
    // What worn items are drawn on: the default model, its ragdoll, and the active model.
    engine::Handle<Shop::StuffHelper> DefaultStuffHelper;
    engine::Handle<Shop::StuffHelper> DefaultRagdollStuffHelper;
    engine::Handle<Shop::StuffHelper> CurrentStuffHelper;
    engine::Handle<Camera::CameraMode> defaulCameraMode;
    engine::Delegate<void()> PlayerDataUpdateEvent;

    // The scene's manager, or none.
    static PlayerManager* Instance();

    // The active player model, when the body is one.
    Character::Player* ActivePlayer() const;
    // What enemies aim at: the driver's seat proxy in a vehicle, the ragdoll's damage model
    // while one stands for the body, else the player.
    HitEntity* PlayerAsTarget() const;
    bool PlayerIsDefault() const;
    bool IsOriginalPlayer() const { return currPlayerInstance.Get() == defaultPlayerInstance.Get(); }
    bool IsGettingInOrOut() const;
    bool IsInCar() const;
    // The active weapon holder's current weapon is a ranged one that reloads.
    bool WeaponIsRecharging() const;

    // Whether nothing on PlayerSignlineMask lies between the player's aim point and the
    // target's, within maxDistance (PlayerSignlineRadius without one). True without a player.
    bool OnPlayerSignline(const HitEntity* target, float maxDistance) const;
    bool OnPlayerSignline(const HitEntity* target) const { return OnPlayerSignline(target, PlayerSignlineRadius); }
    // The same toward a transform's position, without a range limit.
    bool OnPlayerSignline(const engine::Transform* target) const;

    // The active player's ragdoll; made from the body's ragdoll template on first need.
    engine::GameObject* PlayerRagdoll();

    // The saved first-person aiming setting (true when never stored); writing it reaches the
    // active player and raises PlayerDataUpdateEvent.
    bool UseFPSCamera() const;
    void SetUseFPSCamera(bool use);

    // Makes a copy of the template the active model. A template without a complete set-up
    // helper is refused (logged) before anything changes.
    bool SwitchPlayer(engine::GameObject* playerTemplate);
    // Back to the default model, where the switched one stood; nothing while it is active.
    void ResetPlayer();
    PlayerSetuperHelper* GetDefaultHelper();
    // The default model's set-up, once; for managers that start before this one does.
    void EnsureDefaultSetUp() { SetDefualtPlayer(); }

    void Awake() override;
    // The default model is set up before play begins.
    void Start() override;
    void OnDestroy() override;

private:
    void SetDefualtPlayer();
    void ClearVehicleAndRagdoll();
    void UseModel(PlayerSetuperHelper* helper);
    engine::GameObject* MakeRagdoll();
    static GlobalComponent::SceneSlot<PlayerManager> instance;
    bool defaultSetUp = false;
};

}  // namespace Game::Character
