/*
 * Assembles inactive melee weapon objects from a weapon component, damage sensors and a list of
 * strikes. Each builder first calls NewMeleeWeapon, which fixes the type, then makes its sensors
 * and runs AddStrikes, which looks up the clips for that type and pairs them with sensors chosen
 * by a callback. The type's number doubles as the number of the clip set, so the asserts below
 * stop the build if the two drift apart. The sensors start with their colliders off, and the
 * weapon object is switched off as the last step before it is returned.
 */
#include "content/weapons/MeleeWeapons.h"

#include <cmath>
#include <map>
#include <vector>

#include "content/animation/CombatClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/city/CityMaterials.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MeleeDamageTrigger.h"
#include "game/combat/MeleeWeapon.h"
#include "game/core/GameLayers.h"

namespace Content {

using engine::Vector3;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::MeleeWeaponType;

// The animator reads the weapon's type and picks among the strikes of that set.
static_assert(CombatClips::kFistsSet == int32_t(MeleeWeaponType::Hand));
static_assert(CombatClips::kKnifeSet == int32_t(MeleeWeaponType::Knife));
static_assert(CombatClips::kTwoHandedSet == int32_t(MeleeWeaponType::DoubleHand));
static_assert(CombatClips::kBattleAxeSet == int32_t(MeleeWeaponType::BattleAxe));
static_assert(CombatClips::kAnySet == int32_t(MeleeWeaponType::All));

namespace {

// The false drops the world pose, so the new object sits at the parent's origin and follows it.
engine::GameObject* Child(engine::Transform& parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(&parent, false);
    return go;
}

// A disarmed sensor: a kinematic body of its own so it reports what it touches while the
// animation carries it.
MeleeDamageTrigger* Sensor(engine::GameObject* go, engine::Collider* shape) {
    go->SetLayer(Game::GameLayers::CollisionSensor);
    shape->SetIsTrigger(true);
    // Off until a strike needs it; left on, it would report touches while the weapon is merely
    // carried.
    shape->SetEnabled(false);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* trigger = go->AddComponent<MeleeDamageTrigger>();
    trigger->DamageTrigger = shape;
    return trigger;
}

// The sphere is centred on the bone's origin, since neither it nor its object is given an offset.
MeleeDamageTrigger* LimbTrigger(engine::Transform& bone) {
    engine::GameObject* go = Child(bone, MeleeWeapons::kLimbTriggerName);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(MeleeWeapons::kLimbTriggerRadius);
    return Sensor(go, sphere);
}

// Fills in what the builders share. The caller still adds WeaponNameInList, an image where there
// is one, and the strikes. MeleeType has to be set here, because AddStrikes picks the clips by it.
MeleeWeapon* NewMeleeWeapon(engine::Transform& placeholder, const char* name, MeleeWeaponType type, float damage,
                            float delay) {
    engine::GameObject* go = Child(placeholder, name);
    auto* weapon = go->AddComponent<MeleeWeapon>();
    weapon->Name = name;
    weapon->Type = Game::Weapons::WeaponTypes::Melee;
    weapon->MeleeType = type;
    weapon->WeaponDamageType = Game::Character::DamageType::MeleeHit;
    weapon->Damage = damage;
    weapon->AttackDelay = delay;
    return weapon;
}

// One entry per strike of the weapon's set, each arming the trigger it is given.
template <typename TriggerFor>
void AddStrikes(MeleeWeapon& weapon, TriggerFor triggerFor) {
    for (const MeleeStrike& strike : CombatClips::StrikesOf(int32_t(weapon.MeleeType))) {
        MeleeDamageTrigger* trigger = triggerFor(strike);
        // A strike without a sensor is left out, so the entries added here have a non-null
        // trigger; the remaining strikes still go in.
        if (!trigger) continue;
        MeleeWeapon::MeleeAnim entry;
        // The strike's number is cast straight to the attack state, so the values in the clip
        // table have to agree with MeleeAttackState.
        entry.AnimationState = Game::Weapons::MeleeAttackState(strike.value);
        entry.AnimationLength = strike.length;
        entry.DamageTrigger = trigger;
        weapon.MeleeAnimations.push_back(entry);
    }
}

// A turned shape along +z: rings of (z, radius), each band of rings in its own submesh,
// closed at both ends.
struct Ring {
    float z, radius;
    // Chooses the submesh of the band that ends at this ring; on the first ring it only chooses
    // that of the back cap.
    int32_t submesh;
};

// Needs at least one ring, z that does not fall, and submesh indices below submeshes. Bands share
// no vertices, so the shading can break at a ring. The bat's 11 rings with 14 sides give 10 bands
// of 2 x 15 vertices and two caps of 16, 332 in all.
std::shared_ptr<engine::Mesh> Lathe(const char* name, const std::vector<Ring>& rings, int32_t sides,
                                    int32_t submeshes) {
    std::vector<Vector3> v, n;
    std::vector<std::vector<int32_t>> tris(static_cast<size_t>(submeshes));
    auto around = [&](float z, float r, float slope) {
        const int32_t first = int32_t(v.size());
        // The seam point is written twice, at i = 0 and i = sides, so the last quad can use i + 1
        // without wrapping round.
        for (int32_t i = 0; i <= sides; ++i) {
            const float a = 2 * engine::Mathf::PI * float(i) / float(sides);
            v.emplace_back(r * std::cos(a), r * std::sin(a), z);
            // Where the radius grows along z the normal leans back toward -z. Between the bat's
            // rings at 0.40 and 0.55 the slope is 0.010 / 0.15, about 0.067, so z is -0.067 before
            // normalising.
            n.push_back(Vector3(std::cos(a), std::sin(a), -slope).Normalized());
        }
        return first;
    };
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        const Ring& a = rings[k];
        const Ring& b = rings[k + 1];
        // Two rings at the same z would divide by zero; they get slope 0 and normals pointing
        // straight out.
        const float slope = b.z > a.z ? (b.radius - a.radius) / (b.z - a.z) : 0;
        const int32_t i0 = around(a.z, a.radius, slope), i1 = around(b.z, b.radius, slope);
        // The far ring decides: the band from the last tape ring at 0.24 to the first wood ring at
        // 0.25 is drawn in wood.
        auto& t = tris[size_t(b.submesh)];
        for (int32_t i = 0; i < sides; ++i) t.insert(t.end(), {i0 + i, i1 + i, i1 + i + 1, i0 + i, i1 + i + 1, i0 + i + 1});
    }
    // Flat caps facing out of each end.
    for (bool back : {true, false}) {
        const Ring& r = back ? rings.front() : rings.back();
        const int32_t centre = int32_t(v.size());
        v.emplace_back(0, 0, r.z);
        n.emplace_back(0, 0, back ? -1.f : 1.f);
        // The rim is repeated for the cap because its normals point along z, while those of the
        // bands point outward.
        const int32_t first = int32_t(v.size());
        for (int32_t i = 0; i <= sides; ++i) {
            const float a = 2 * engine::Mathf::PI * float(i) / float(sides);
            v.emplace_back(r.radius * std::cos(a), r.radius * std::sin(a), r.z);
            n.emplace_back(0, 0, back ? -1.f : 1.f);
        }
        auto& t = tris[size_t(r.submesh)];
        for (int32_t i = 0; i < sides; ++i) {
            if (back) t.insert(t.end(), {centre, first + i + 1, first + i});
            else t.insert(t.end(), {centre, first + i, first + i + 1});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetSubMeshCount(submeshes);
    for (int32_t s = 0; s < submeshes; ++s) mesh->SetTriangles(tris[size_t(s)], s, false);
    mesh->RecalculateBounds();
    return mesh;
}

// A wooden bat with a taped grip and a knob: thin handle, long taper, fat rounded barrel.
void AddBatLooks(engine::GameObject& bat) {
    // These are also the positions in the materials vector below, so both must keep the same
    // order.
    constexpr int32_t kWood = 0, kTape = 1;
    const float L = MeleeWeapons::kBatLength;
    // The last three rings are measured from L, so a longer bat stretches the straight barrel
    // between 0.65 and L - 0.03. L has to stay above 0.68 for z to keep rising.
    const std::vector<Ring> rings = {
        {0.00f, 0.020f, kTape}, {0.012f, 0.024f, kTape}, {0.022f, 0.016f, kTape}, {0.24f, 0.016f, kTape},
        {0.25f, 0.016f, kWood}, {0.40f, 0.020f, kWood},  {0.55f, 0.030f, kWood},  {0.65f, 0.034f, kWood},
        {L - 0.03f, 0.034f, kWood}, {L - 0.01f, 0.030f, kWood}, {L, 0.022f, kWood},
    };
    const std::vector<std::shared_ptr<engine::Material>> materials = {
        CityMaterials::Plain("BatWood", engine::Color(0.78f, 0.58f, 0.34f), 0.35f),
        CityMaterials::Plain("BatTape", engine::Color(0.08f, 0.08f, 0.09f), 0.1f)};
    engine::GameObject* look = Child(*bat.GetTransform(), "BatModel");
    look->AddComponent<engine::MeshFilter>()->SetSharedMesh(Lathe("Bat", rings, 14, 2));
    auto* renderer = look->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials(materials);
}

}  // namespace

MeleeWeapon* MeleeWeapons::BuildFists(engine::GameObject& body, engine::Transform& placeholder) {
    MeleeWeapon* fists = NewMeleeWeapon(placeholder, kFistsName, MeleeWeaponType::Hand, kFistsDamage, kFistsDelay);
    fists->WeaponNameInList = Game::Shop::WeaponNameList::Fists;
    fists->image = WeaponIcons::Fists();
    // Keyed by limb, so strikes landed by the same hand or foot share one trigger instead of
    // stacking spheres on the bone.
    std::map<BipedBone, MeleeDamageTrigger*> triggers;
    AddStrikes(*fists, [&](const MeleeStrike& strike) {
        // A reference into the map, so the assignment at the end of the lambda is remembered for
        // later strikes. With no bone the entry stays null, and the next strike of that limb
        // searches and logs again.
        MeleeDamageTrigger*& trigger = triggers[strike.limb];
        if (trigger) return trigger;
        engine::Transform* bone = body.GetTransform()->Find(HumanoidSkeleton::Path(strike.limb));
        if (!bone) {
            engine::Log::Errorf("{}: no bone for the strike {}", body.Name(), strike.name);
            // The cast gives this return the same type as the others, as the lambda's deduced
            // return type requires.
            return static_cast<MeleeDamageTrigger*>(nullptr);
        }
        return trigger = LimbTrigger(*bone);
    });
    // This does not reach the triggers, which hang on the bones; their disabled colliders keep
    // them quiet.
    fists->GetGameObject()->SetActive(false);
    return fists;
}

MeleeWeapon* MeleeWeapons::BuildHandFists(engine::Transform& placeholder) {
    MeleeWeapon* fists = NewMeleeWeapon(placeholder, kFistsName, MeleeWeaponType::Hand, kFistsDamage, kFistsDelay);
    fists->WeaponNameInList = Game::Shop::WeaponNameList::Fists;
    // This sensor is a child of the fists object and goes inactive with it, unlike those
    // BuildFists puts on the bones.
    MeleeDamageTrigger* trigger = LimbTrigger(*fists->GetTransform());
    AddStrikes(*fists, [trigger](const MeleeStrike&) { return trigger; });
    fists->GetGameObject()->SetActive(false);
    return fists;
}

MeleeWeapon* MeleeWeapons::BuildBat(engine::Transform& placeholder) {
    MeleeWeapon* bat = NewMeleeWeapon(placeholder, kBatName, MeleeWeaponType::DoubleHand, kBatDamage, kBatDelay);
    bat->WeaponNameInList = Game::Shop::WeaponNameList::Bat;
    bat->image = WeaponIcons::Bat();
    engine::GameObject* go = bat->GetGameObject();
    // Held in the fist: the grip through the palm, the bat pointing where the fingers close.
    go->GetTransform()->SetLocalPosition({0, -0.06f, -0.05f});
    AddBatLooks(*go);
    // The barrel strikes; the handle in the hands does not.
    engine::GameObject* barrel = Child(*go->GetTransform(), kLimbTriggerName);
    auto* capsule = barrel->AddComponent<engine::CapsuleCollider>();
    // Direction 2 is the z axis, along which the bat is built.
    capsule->SetDirection(2);
    capsule->SetRadius(0.07f);
    capsule->SetHeight(0.5f);
    // Centred half the capsule's height behind the tip: 0.84 - 0.25 = 0.59, which covers z from
    // 0.34 to 0.84.
    capsule->SetCenter({0, 0, kBatLength - 0.25f});
    MeleeDamageTrigger* trigger = Sensor(barrel, capsule);
    AddStrikes(*bat, [trigger](const MeleeStrike&) { return trigger; });
    go->SetActive(false);
    return bat;
}

}  // namespace Content
