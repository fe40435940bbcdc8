/*
 * Supplies what weapons have in common: default tuning values, the owner lookup, the cooldown test
 * and sound playback. Start repairs unset numbers once, while Init looks up the owner anew
 * whenever a holder makes the weapon current.
 */
#include "game/combat/Weapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/core/PointSoundManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/player/HitEntity.h"

namespace Game::Weapons {

Character::HitEntity* Weapon::WeaponOwner() const { return weaponOwner.Get(); }

void Weapon::SetWeaponOwner(Character::HitEntity* owner) { weaponOwner = owner; }

void Weapon::Start() {
    if (AttackDistance <= 0) {
        if (Archetype == WeaponArchetype::Melee) {
            AttackDistance = 1;
        } else {
            // Reach falls back to what the game camera can see, or to kFallbackFarClip when there
            // is no camera.
            const Character::Camera::CameraManager* cameras = Character::Camera::CameraManager::Instance();
            const engine::Camera* camera = cameras ? cameras->NexilCamera() : nullptr;
            AttackDistance = camera ? camera->FarClipPlane() : kFallbackFarClip;
        }
    }
    if (Damage <= 0) Damage = 1;
    if (AttackDelay <= 0) AttackDelay = 1;
}

void Weapon::Init() {
    Character::HitEntity* owner = GetComponentInParent<Character::HitEntity>();
    // The cast of a null owner gives null, so a weapon without a combatant above it simply ends up
    // with no owner.
    if (auto* part = dynamic_cast<NPC::BodyPartDamageReciever*>(owner)) owner = part->RerouteEntity.Get();
    weaponOwner = owner;
}

// The end is exclusive: with lastAttackTime 10 and AttackDelay 0.5 the weapon is ready again at
// exactly 10.5.
bool Weapon::IsOnCooldown() const { return engine::Time::GetTime() - lastAttackTime < AttackDelay; }

void Weapon::PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip || !source || !source->Enabled() || !source->GetGameObject()->ActiveInHierarchy()) return;
    source->PlayOneShot(clip);
}

void Weapon::PlayHitSound(const engine::Vector3& position) const {
    if (!SoundHit) return;
    if (GlobalComponent::PointSoundManager* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->Play3DSoundOnPoint(position, SoundHit);
}

}  // namespace Game::Weapons
