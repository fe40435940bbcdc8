#pragma once
// Turns the on-screen crosshair into world rays: the crosshair image and its colour, the
// auto-aim target under it (probed twice a second), the smoothed point the rope aims at, and
// every hitscan question of the game, answered in one reused result record.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/core/Singletons.h"
#include "game/economy/WeaponNameList.h"

namespace Game::Weapons {
class RangedWeapon;
}

namespace Game::Character {

class HitEntity;

enum class TargetType : int32_t { Enemy = 0, Default = 1, UseObject = 2, None = 3 };

// A hit on an entity is one whose TargetType is Enemy with HitEntity set.
struct CastResult {
    engine::Handle<engine::GameObject> TargetObject;
    engine::Vector3 HitPosition;
    Character::TargetType TargetType = Character::TargetType::None;
    engine::Handle<Character::HitEntity> HitEntity;
    engine::Vector3 HitVector;
    float RayLength = 0;
};

class TargetManager : public engine::Behaviour {
public:
    static constexpr float VehiclePierceRange = 4;
    static constexpr const char* AutoAimKey = "AutoAim";

    int32_t AimingLayerMask = engine::Physics::kDefaultRaycastLayers;
    int32_t ShootingLayerMask = engine::Physics::kDefaultRaycastLayers;
    // Set in the scene; the aiming code does not read it.
    Shop::WeaponNameList weaponsWithoutAim = Shop::WeaponNameList::None;
    // Set by the movement controller while a melee strike plays.
    bool HideCrosshair = false;
    engine::Handle<engine::Image> CrosshairImage;
    engine::Color CrosshairColor = engine::Color::White();
    engine::Handle<engine::RectTransform> CrosshairStart;
    float autoAimPositioningSpeed = 1;
    float aimingUpdateRate = 0.5f;
    engine::Vector3 crosshairImagePosition;
    bool UseAutoAim = false;
    engine::Handle<engine::Toggle> AutoAimToggle;
    bool MoveCrosshair = true;
    bool ColorCrosshair = true;
    engine::Handle<engine::Transform> AutoAimTarget;
    engine::Vector3 autoAimOffset;
    engine::Handle<engine::Camera> Camera;
    engine::Vector3 HumanoidWeaponHoldPosition{0, 1, 0};
    engine::Vector3 ropeAimPosition;
    engine::Handle<HitEntity> player;

    // The scene's manager, or none.
    static TargetManager* Instance();
    // The number of the "Character" layer.
    static int32_t CharacterLayerNumber() { return chatacterLayerNumber; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The hit test of one ray; maxDistance <= 0 means the camera's far clip distance.
    CastResult& CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance);
    // A shot through the crosshair: the hit test runs along the (scattered) camera ray, the
    // returned direction is the muzzle's, for the tracer.
    CastResult& ShootFromCamera(HitEntity* owner, const engine::Vector3& scatterVector,
                                engine::Vector3& shotDirVector, float maxShotDistance,
                                Weapons::RangedWeapon* customWeapon, bool humanoidShoot);
    CastResult& ShootFromCamera(HitEntity* owner, const engine::Vector3& scatterVector,
                                Weapons::RangedWeapon* customWeapon);
    CastResult& ShootAt(HitEntity* owner, const engine::Vector3& direction, float maxShootDistance);
    CastResult& ShootFromAt(HitEntity* owner, const engine::Vector3& fromPos, const engine::Vector3& direction,
                            float maxShootDistance);
    engine::Ray GetCameraScreenPointToRay() const;

    engine::Vector3 TargetLocalOffset() const;
    const engine::Vector3& RopeAimPosition() const { return ropeAimPosition; }
    engine::Vector3 CurrCrosshairPosition() const;
    const CastResult& LastCast() const { return castResult; }

    void ChangeAutoAim();
    void SaveAutoAim() const;
    void LoadAutoAim();
    // The auto-aim probe.
    void SlowUpdate();

private:
    float FarClip() const;
    engine::Vector3 CrosshairStartPosition() const;
    void UpdateCrosshair();
    static bool Protected(const engine::GameObject& hit);

    CastResult castResult;
    static inline int32_t chatacterLayerNumber = -1;
    static GlobalComponent::SceneSlot<TargetManager> instance;
};

}  // namespace Game::Character
