#include "content/weapons/MeleeWeapons.h"

#include <map>

#include "content/animation/CombatClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "game/combat/MeleeDamageTrigger.h"
#include "game/combat/MeleeWeapon.h"
#include "game/core/GameLayers.h"

namespace Content {

using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;

namespace {

// A disarmed sensor on the limb: a kinematic body of its own so it reports what it touches
// while the animation carries it.
MeleeDamageTrigger* LimbTrigger(engine::Transform& bone) {
    engine::GameObject* go = engine::GameObject::Create(MeleeWeapons::kLimbTriggerName);
    go->SetLayer(Game::GameLayers::CollisionSensor);
    go->GetTransform()->SetParent(&bone, false);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(MeleeWeapons::kLimbTriggerRadius);
    sphere->SetIsTrigger(true);
    sphere->SetEnabled(false);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* trigger = go->AddComponent<MeleeDamageTrigger>();
    trigger->DamageTrigger = sphere;
    return trigger;
}

}  // namespace

MeleeWeapon* MeleeWeapons::BuildFists(engine::GameObject& body, engine::Transform& placeholder) {
    engine::GameObject* go = engine::GameObject::Create(kFistsName);
    go->GetTransform()->SetParent(&placeholder, false);
    auto* fists = go->AddComponent<MeleeWeapon>();
    fists->Name = kFistsName;
    fists->Type = Game::Weapons::WeaponTypes::Melee;
    fists->MeleeType = Game::Weapons::MeleeWeaponType::Hand;
    fists->WeaponDamageType = Game::Character::DamageType::MeleeHit;
    fists->Damage = kFistsDamage;
    fists->AttackDelay = kFistsDelay;

    std::map<BipedBone, MeleeDamageTrigger*> triggers;
    for (const MeleeStrike& strike : CombatClips::MeleeStrikes()) {
        if (!strike.unarmed) continue;
        MeleeDamageTrigger*& trigger = triggers[strike.limb];
        if (!trigger) {
            engine::Transform* bone = body.GetTransform()->Find(HumanoidSkeleton::Path(strike.limb));
            if (!bone) {
                engine::Log::Errorf("{}: no bone for the strike {}", body.Name(), strike.name);
                continue;
            }
            trigger = LimbTrigger(*bone);
        }
        MeleeWeapon::MeleeAnim entry;
        entry.AnimationState = Game::Weapons::MeleeAttackState(strike.value);
        entry.AnimationLength = strike.length;
        entry.DamageTrigger = trigger;
        fists->MeleeAnimations.push_back(entry);
    }
    go->SetActive(false);
    return fists;
}

}  // namespace Content
