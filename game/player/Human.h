#pragma once
// The damage model of a humanoid body that walks, swims and drowns, is knocked over by
// impacts and is replaced by a physical ragdoll when it falls or dies, and stands up again
// from it. Pooled: Init when taken, DeInit when returned.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RendererComponent.h"
#include "game/combat/AttackState.h"
#include "game/combat/WeaponArchetype.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/combat/WeaponController.h"
#include "game/npc/RagdollDrowning.h"
#include "game/player/AnimationController.h"
#include "game/player/BipPath.h"
#include "game/player/HitEntity.h"
#include "game/player/SurfaceSensor.h"
#include "game/vehicles/Transformer.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Transform;
}  // namespace engine


namespace Game::Character {


class Human : public HitEntity, public GlobalComponent::IInitable {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float OnCollisionDamageCounter = 1;
    static constexpr float VelocityReduction = 5;
    static constexpr float VelocityTreshold = 35;
    static constexpr float AlarmShoutRange = 20;
    static constexpr float MinVelocityToFall = 22;
    static constexpr float CheckSpeedTime = 2;
    static constexpr float lowInputMultiplier = 4;
    static constexpr float MinPlayerHealthToHealthPack = 50;
    // The spine bone under a model: the camera's and the wake-up component's anchor.
    static constexpr const char* kHipsPath = BipPath::MiddleSpine;
    static constexpr const char* kRagdollRootBone = "metarig/Bip001";

    Human();

    // The body's own drawn parts cast its shadow: hiding it turns their shadow casting off.
    static constexpr const char* kDrawnPartsName = "Model";

    bool ProjectorShadow = true;
    // The object whose renderers cast the body's shadow: "Model" under the body, else the body.
    engine::Handle<engine::GameObject> shadowTargetObj;
    // The casting mode the drawn parts get back when the shadow is shown.
    engine::ShadowCastingMode custShaowMask = engine::ShadowCastingMode::On;
    engine::Handle<engine::AudioSource> AudioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> footsteps;
    bool IsSwiming = false;
    bool IsDrowning = false;
    std::vector<std::shared_ptr<engine::AudioClip>> SwimSplashes;
    float SwimOffset = -1.6f;
    float SwimLerpMult = 5;
    float DamagePerDrow = 10;
    float CollisionDamage = 1;
    engine::Handle<engine::ParticleSystem> WaterEffect;
    // The ragdoll template the player manager copies for this body.
    engine::Handle<engine::GameObject> Ragdoll;
    engine::Handle<engine::GameObject> RagdollWakeUper;
    float DestroyTime = 0;
    int32_t LayerNumber = 12;
    engine::Handle<engine::GameObject> PickupPrefab;
    engine::Handle<engine::GameObject> rootModel;
    bool IsTransformer = false;
    engine::Handle<Vehicle::Transformer> Transformer;
    float OnCollisionKnockingTreshold = 10;
    engine::Handle<engine::GameObject> currentRagdoll;
    engine::Handle<NPC::RagdollDrowning> ragdollDrowning;
    float DestroyRagdollTime = 0;
    engine::Handle<AnimationController> animController;
    engine::Handle<Weapons::WeaponController> weaponController;
    // Until the movement controller holds it, the body reaches its surface sensor itself.
    engine::Handle<SurfaceSensor> surfaceSensor;
    bool Remote = false;

    // IInitable.
    void Init() override;
    void DeInit() override;

    void Initialization(bool setUpHealth = true) override;
    void InitializationWithoutHPAndAnimator();
    void SetRootModel(engine::GameObject* model) { rootModel = engine::Handle<engine::GameObject>(model); }

    void Drowning(float waterHeight, float drowningDamageCounter) override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction = 0) override;
    void OnDie() override;

    virtual engine::Rigidbody* MainRigidbody();
    virtual void Footsteps();
    virtual void Swim();
    virtual void OnDieSpecific();
    virtual void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning = false);
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector, bool isDrowning = false);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll, bool isDrowning = false);
    virtual void DropPickup();
    virtual void OnCollisionSpecific(const engine::Collision& collision);
    virtual void VelocityCheck();
    // Keeps the speed test's last position current while the test is skipped, so that the next
    // test measures from now, not from where the skipping began.
    void KeepSpeedCheckPosition();

    engine::Transform* GetHips();
    static engine::Transform* GetHipsTransform(engine::GameObject* model);
    engine::Transform* GetRagdollHips() const;
    engine::Transform* GetMetarig();
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.Get(); }
    engine::GameObject* GetCurrentRagdoll() const { return currentRagdoll.Get(); }
    // Hides (or returns) the ragdoll that stands for the body and forgets it.
    void ClearCurrentRagdoll();

    // Counted: each true adds one, each false takes one (never below 0); on while above 0.
    bool RDCollInvul() const { return rdCollInvul; }
    void SetRDCollInvul(bool on) { Count(rdCollInvulCount, rdCollInvul, on); }
    bool RDExpInvul() const { return rdExpInvul; }
    void SetRDExpInvul(bool on) { Count(rdExpInvulCount, rdExpInvul, on); }
    bool RDFullInvul() const { return rdCollInvul && rdExpInvul; }
    void SetRDFullInvul(bool on) {
        SetRDCollInvul(on);
        SetRDExpInvul(on);
    }

    // Weapon pass-through.
    void Aim(bool aim);
    void Attack();
    void Attack(HitEntity* target);
    void Attack(const engine::Vector3& direction);
    Weapons::WeaponArchetype GetWeaponType() const;
    Weapons::RangedWeaponType GetRangedWeaponType() const;
    void ChangeTypeOfWeapon(Weapons::WeaponArchetype archetype);
    bool CheckWeaponAmmoExist() const;
    void CheckReloadOnWakeUp();
    // The attack part of the controller's input, from the current weapon.
    const Weapons::AttackState& UpdateAttackState(bool attack);
    const Weapons::AttackState& CurrentAttackState() const { return attackState; }

    // Finds the drawn parts again (they may have been rebuilt) and gives them the current state.
    void ResetProjectorShadow();
    void ShowCustomShadow(bool show);
    bool CustomShadowShown() const { return shadowShown; }

    // The pose of the model onto the ragdoll part by part (same names); parts on LayerNumber,
    // bodies given velocityDamage.
    void CopyTransformRecurse(engine::Transform* source, engine::Transform* ragdoll);

    // The player's body: the player class, or the body the scene's player manager names.
    bool IsPlayer() const;

    // Read-outs for tests and tools.
    const engine::Vector3& VelocityDamage() const { return velocityDamage; }
    float CheckSpeedTimer() const { return checkSpeedTimer; }
    int32_t FootstepClipIndex() const { return footstepIndex; }
    int32_t SplashClipIndex() const { return SplashIndex; }

    void Awake() override;
    void OnEnable() override;
    // A body placed in a scene (not taken from a pool) initialises itself once.
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    // The surface the body stands on, through its sensor (none: on dry ground).
    bool SensorAboveGround() const;
    bool SensorInWater() const;
    float SensorWaterHeight() const;

    bool rdCollInvul = false;
    int32_t rdCollInvulCount = 0;
    float timeToClipEnd = 0;
    int32_t footstepIndex = 0;
    int32_t SplashIndex = 0;
    GlobalComponent::SlowUpdateProc slowUpdateProc;
    engine::Vector3 lastPosition;
    engine::Vector3 velocityDamage;
    float checkSpeedTimer = 0;
    engine::Handle<engine::Rigidbody> mainRigidbody;
    engine::Handle<engine::Transform> metarig;
    engine::Handle<engine::Transform> hips;
    Weapons::AttackState attackState;
    bool rdExpInvul = false;
    int32_t rdExpInvulCount = 0;
    engine::Handle<engine::GameObject> specificRagdoll;
    bool shadowShown = true;
    bool initialized = false;

private:
    static void Count(int32_t& count, bool& flag, bool on);
    void PlayerRagdollCamera(engine::GameObject* ragdoll, bool canWakeUp);
    engine::GameObject* ShadowTarget();
    static int32_t chatacterLayerNumber;
    static int32_t bigDynamicLayerNumber;
};

}  // namespace Game::Character
