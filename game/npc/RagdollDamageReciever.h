#pragma once
// The damage receiver on one ragdoll bone: hits go to the ragdoll's status scaled by the
// bone's multiplier and push the whole ragdoll; hard bumps hurt it.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/HitEntity.h"

namespace engine {
class Transform;
}

namespace Game::NPC {

class RagdollStatus;

class RagdollDamageReciever : public Character::HitEntity {
public:
    static constexpr float AppliedForceReducer = 20;
    static constexpr float CollisionThreshold = 6;
    static constexpr float MaxVelocityCounter = 15;

    engine::Handle<RagdollStatus> RdStatus;
    engine::Handle<engine::GameObject> RecieverSensor;
    engine::Handle<engine::Transform> rootParent;
    bool collisionDamage = true;
    float DamageMultiplier = 1;

    engine::Rigidbody* BodyPartRigidbody();
    // The bone's speed.
    float Magnitude();

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
    void OnDie() override {}
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Layers resolved from their names the first time a receiver is made.
    static void ResolveLayers();

private:
    engine::Handle<engine::Rigidbody> rigidBody;
    static int32_t terrainLayerNumber;
    static int32_t floorLayerNumber;
    static int32_t complexStaticObjectLayerNumber;
    static int32_t staticObjectLayerNumber;
    static int32_t WaterLayerNumber;
    static int32_t WallLayerNumber;
};

}  // namespace Game::NPC
