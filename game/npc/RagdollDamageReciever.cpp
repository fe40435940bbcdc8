/*
 * Passes damage on a single bone to the ragdoll's shared status, from two sources: hits delivered
 * by other code and physical collisions. A hit is scaled, applied to the status and then turned
 * into a push; a collision is filtered by what was struck and how hard before it counts. Without a
 * status both do nothing. The layer numbers are static, shared by the receivers and looked up
 * once.
 */
#include "game/npc/RagdollDamageReciever.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/LayerMask.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"

namespace Game::NPC {

using engine::Vector3;

int32_t RagdollDamageReciever::terrainLayerNumber = -1;
int32_t RagdollDamageReciever::floorLayerNumber = -1;
int32_t RagdollDamageReciever::complexStaticObjectLayerNumber = -1;
int32_t RagdollDamageReciever::staticObjectLayerNumber = -1;
int32_t RagdollDamageReciever::WaterLayerNumber = -1;
int32_t RagdollDamageReciever::WallLayerNumber = -1;

void RagdollDamageReciever::ResolveLayers() {
    // The floor number doubles as the marker that the lookup was done; -1 means not yet.
    if (floorLayerNumber != -1) return;
    // The street is "Terrain"; "Floor" is only the ground below street level.
    terrainLayerNumber = engine::LayerMask::NameToLayer("Terrain");
    floorLayerNumber = engine::LayerMask::NameToLayer("Floor");
    complexStaticObjectLayerNumber = engine::LayerMask::NameToLayer("ComplexStaticObject");
    staticObjectLayerNumber = engine::LayerMask::NameToLayer("SimpleStaticObject");
    WaterLayerNumber = engine::LayerMask::NameToLayer("Water");
    WallLayerNumber = engine::LayerMask::NameToLayer("Walls");
}

void RagdollDamageReciever::Awake() { ResolveLayers(); }

engine::Rigidbody* RagdollDamageReciever::BodyPartRigidbody() {
    // Looked up on first use and again whenever the handle no longer resolves.
    if (!rigidBody.Get()) rigidBody = engine::Handle<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    return rigidBody.Get();
}

float RagdollDamageReciever::Magnitude() {
    engine::Rigidbody* body = BodyPartRigidbody();
    return body ? body->Velocity().Magnitude() : 0;
}

void RagdollDamageReciever::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                                  const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    RagdollStatus* status = RdStatus.Get();
    if (!status) return;
    status->OnHit(damageType, owner, damage * DamageMultiplier, hitPos, hitVector, defenceReduction);
    // The hit may have ended the ragdoll and removed this receiver.
    if (!RdStatus.Get()) return;
    // The push uses the unscaled damage, capped at 15 and divided by 20: damage 10 gives 0.5,
    // damage 40 gives 0.75. Normalising makes the length of hitVector irrelevant.
    if (engine::Rigidbody* body = BodyPartRigidbody())
        status->ApplyForce(body, hitVector.Normalized() * (std::min(damage, MaxVelocityCounter) / AppliedForceReducer));
    SpecifficEffect(hitPos);
}

void RagdollDamageReciever::OnCollisionEnter(const engine::Collision& collision) {
    RagdollStatus* status = RdStatus.Get();
    if (!status || !collisionDamage || collision.ContactCount() == 0) return;
    const engine::Collider* other = collision.GetCollider();
    const engine::Transform* root = rootParent.Get();
    // Bones of the same ragdoll knock against each other constantly as it falls; those contacts
    // must not count as damage.
    if (!other || (root && other->GetTransform()->IsChildOf(root))) return;
    const int32_t layer = other->GetGameObject()->Layer();
    const bool ground = layer == terrainLayerNumber || layer == floorLayerNumber ||
                        layer == staticObjectLayerNumber || layer == complexStaticObjectLayerNumber ||
                        layer == WallLayerNumber;
    // World geometry hurts only a ragdoll that has a wake-up component and is in the Ragdolled
    // state. One without the component, or one blending back to animation, takes nothing from it.
    if (ground) {
        const RagdollWakeUper* wake = status->wakeUper.Get();
        if (!wake || wake->CurrentState != RagdollState::Ragdolled) return;
    }
    const engine::ContactPoint& contact = collision.GetContact(0);
    // Only the speed along the first contact's normal counts, so sliding along a surface is
    // harmless. A relative speed of 10 at 60 degrees to the normal gives 5, below the threshold of
    // 6.
    const float d = Vector3::Dot(collision.RelativeVelocity(), contact.normal);
    if (std::fabs(d) < CollisionThreshold) return;
    if (status->Faction == GlobalComponent::Faction::Player && layer == 13) return;
    // Goes straight to the status, so neither the bone's multiplier nor the push in OnHit applies.
    // There is no owner to blame.
    status->OnHit(Character::DamageType::Collision, nullptr, d, contact.point, contact.normal.Normalized(), 0);
}

}  // namespace Game::NPC
