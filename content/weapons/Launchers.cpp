/*
 * Builds two shoulder and hand launchers, the projectiles they fire and what those leave behind,
 * all from generated meshes and number tables. RegisterTemplates ties each template name to a
 * builder; the builders refer to one another by name, from launcher to projectile to explosion,
 * smoke or gas. Tube, Child, Drawn, Haze, FlameTrail and Body are the shared building steps.
 * AddToSlots then copies the finished launchers into a weapon holder. Meshes and projectiles point
 * along +z, and trails, muzzles and colliders rely on that.
 */
#include "content/weapons/Launchers.h"

#include <string>
#include <vector>

#include "content/audio/WeaponSounds.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "content/effects/ExplosionContent.h"
#include "content/effects/HitEffectsContent.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/BaseParticlesVFX.h"
#include "game/combat/DamageOverTimeArea.h"
#include "game/combat/Projectile.h"
#include "game/combat/RangeWeaponProjectile.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameLayers.h"

namespace Content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Weapons::RangeWeaponProjectile;

namespace {

constexpr int32_t kSides = 12;
// The hand pose of the guns: the barrel (+z) along the hand's -y, the top along its +z.
const Quaternion kInHand = Quaternion::Euler(90, 0, 0);
// Measured in the hand's axes: 7 cm along the barrel's direction and 1 cm below. The rocket
// launcher's muzzle at (0, 0.06, 0.8) in the grip thus ends up at (0, -0.87, 0.05) in the weapon
// root.
const Vector3 kGripInHand(0, -0.07f, -0.01f);

// A cylinder along +z from z0 to z1 around the line through (x, y).
void Tube(MeshBuilder& m, int32_t submesh, float x, float y, float z0, float z1, float radius) {
    // The scratch builder needs submesh + 1 slots for the index to exist, and Append then keeps
    // the part in the same submesh of m.
    MeshBuilder c(submesh + 1);
    c.Cylinder(submesh, Vector3::Zero(), radius, z1 - z0, kSides);
    // The quarter turn about x lays the upright cylinder along +z, and the shift puts its base at
    // z0. The muzzle ring, 0.68 to 0.76, is made 0.08 long and moved to 0.68.
    m.Append(c, engine::Matrix4x4::TRS(Vector3(x, y, z0), Quaternion::Euler(90, 0, 0), Vector3::One()));
}

GameObject* Child(engine::Transform* parent, const char* name, const Vector3& at = Vector3::Zero()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

// Materials go by submesh: the first draws submesh 0, the second submesh 1. The list must follow
// the numbering used in the mesh function.
GameObject* Drawn(engine::Transform* parent, const char* name, const MeshBuilder& mesh,
                  std::vector<std::shared_ptr<engine::Material>> materials) {
    GameObject* go = Child(parent, name);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.ToMesh(name));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return go;
}

// Olive tube over the shoulder with grips and a sight; the rocket leaves 0.75 m ahead of the hand.
MeshBuilder RocketLauncherMesh() {
    // Submesh 0 takes the body colour and submesh 1 the dark trim, as BuildLauncher lists its
    // materials.
    MeshBuilder m(2);
    Tube(m, 0, 0, 0.06f, -0.45f, 0.75f, 0.055f);
    Tube(m, 1, 0, 0.06f, 0.68f, 0.76f, 0.065f);   // muzzle ring
    Tube(m, 1, 0, 0.06f, -0.47f, -0.4f, 0.065f);  // back ring
    m.Box(1, {-0.015f, -0.1f, -0.02f}, {0.015f, 0.0f, 0.03f}, 1, false);  // grip
    m.Box(1, {-0.015f, -0.09f, 0.25f}, {0.015f, 0.0f, 0.3f}, 1, false);   // front grip
    m.Box(1, {0.05f, 0.1f, 0.05f}, {0.08f, 0.15f, 0.14f}, 1, false);      // sight
    return m;
}

// A stubby wide barrel over a revolving drum.
MeshBuilder GrenadeLauncherMesh() {
    MeshBuilder m(2);
    Tube(m, 0, 0, 0.03f, 0.1f, 0.5f, 0.035f);
    Tube(m, 1, 0, -0.01f, -0.02f, 0.14f, 0.075f);  // drum
    m.Box(1, {-0.02f, -0.11f, -0.06f}, {0.02f, -0.01f, 0.0f}, 1, false);  // grip
    m.Box(0, {-0.025f, -0.04f, -0.38f}, {0.025f, 0.05f, -0.06f}, 1, false);  // stock
    return m;
}

// Nose towards +z with the origin near the middle, so the body's back end at -0.25 is where
// FlameTrail attaches.
MeshBuilder RocketMesh() {
    MeshBuilder m(2);
    Tube(m, 0, 0, 0, -0.25f, 0.15f, 0.045f);
    m.Ellipsoid(1, {0, 0, 0.16f}, {0.045f, 0.045f, 0.1f}, 10, 6);  // warhead
    // One fin box above the body is turned by 0, 90, 180 and 270 degrees about the flight axis. It
    // starts at 0.04, inside the body's 0.045 radius, so no gap shows even at the middle of the
    // tube's flat sides.
    for (int32_t i = 0; i < 4; ++i) {
        MeshBuilder fin(2);
        fin.Box(0, {-0.004f, 0.04f, -0.25f}, {0.004f, 0.09f, -0.15f}, 1, false);
        m.Append(fin, engine::Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(0, 0, 90.0f * float(i)), Vector3::One()));
    }
    return m;
}

// The band is a little wider than the shell, 0.041 against 0.04, so it stays visible around the
// narrowing back end.
MeshBuilder GrenadeMesh() {
    MeshBuilder m(2);
    m.Ellipsoid(0, Vector3::Zero(), {0.04f, 0.04f, 0.055f}, 10, 6);
    Tube(m, 1, 0, 0, -0.06f, -0.03f, 0.041f);  // band
    return m;
}

// A looping emitter in world space whose puffs stay where they were made, fading and growing.
engine::ParticleSystem* Haze(GameObject& go, const Look& look, int32_t maxParticles, float rate, float radius,
                             float growTo) {
    auto* ps = go.AddComponent<engine::ParticleSystem>();
    auto& main = ps->Main();
    main.loop = true;
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    // Keep the cap above rate times the longest lifetime, or emission stalls. Smoke needs 90 x 2.2
    // = 198 of its 300, gas 60 x 1.8 = 108 of its 200.
    main.maxParticles = maxParticles;
    main.startLifetime = look.lifetime;
    main.startSpeed = look.speed;
    main.startSize = look.size;
    main.startColorMin = look.from;
    main.startColorMax = look.to;
    main.gravityModifier = look.gravity;
    ps->Emission().rateOverTime = rate;
    ps->Shape().shape = engine::ParticleShape::Sphere;
    ps->Shape().radius = radius;
    // White fading to clear only scales the start colour, so the look's own tint and opacity are
    // kept and fade to nothing.
    ps->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    // Factors on the start size: a smoke puff of 0.45 begins at 0.27 and ends at 0.99 with growTo
    // 2.2.
    ps->SizeOverLifetimeModule() = {true, 0.6f, growTo};
    return ps;
}

// Grey smoke puffs left in the air along the flight.
void BuildSmokeTrail(GameObject& root) {
    engine::ParticleSystem* ps = Haze(root,
                                      {{1.2f, 2.2f}, {0.1f, 0.5f}, {0.25f, 0.45f}, Color(0.55f, 0.55f, 0.55f, 0.6f),
                                       Color(0.8f, 0.8f, 0.78f, 0.7f), -0.05f},
                                      300, 90, 0.05f, 2.2f);
    ps->Main().playOnAwake = false;
}

// A short additive streak that narrows and cools from the hot colour to clear orange. Its length
// follows the speed: at 45 m/s, 0.12 s of trail is about 5.4 m.
GameObject* FlameTrail(GameObject& root, float width, const Color& hot) {
    GameObject* trail = Child(root.GetTransform(), "Trail", {0, 0, -0.25f});
    auto* line = trail->AddComponent<engine::TrailRenderer>();
    line->SetTime(0.12f);
    line->SetStartWidth(width);
    line->SetEndWidth(0.02f);
    line->SetStartColor(hot);
    line->SetEndColor(Color(1.0f, 0.3f, 0.05f, 0));
    auto m = engine::Material::Create("Particles/Additive");
    m->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    line->SetSharedMaterial(m);
    // Handed over switched off, so no streak is drawn until the object is activated through the
    // projectile's Trail.
    trail->SetActive(false);
    return trail;
}

// Continuous detection matters at these speeds: at 45 m/s a 20 ms step covers 0.9 m, twice the
// rocket's collider length, and a thin wall could be skipped between two steps.
void Body(GameObject& root, float mass, bool gravity) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
}

// The rocket flies without gravity and takes its blast values from ExplosionContent, unlike the
// grenade, which sets its own range and damage.
void BuildRocket(GameObject& root) {
    root.SetLayer(Game::GameLayers::SmallDynamic);
    Drawn(root.GetTransform(), "Model", RocketMesh(),
          {CityMaterials::Plain("RocketBody", Color(0.3f, 0.34f, 0.22f), 0.3f),
           CityMaterials::Plain("Warhead", Color(0.2f, 0.2f, 0.2f), 0.5f)});
    auto* shape = root.AddComponent<engine::CapsuleCollider>();
    shape->SetRadius(0.05f);
    shape->SetHeight(0.45f);
    // Axis 2 is z, the flight direction. The 0.45 height includes the round ends, so the capsule
    // reaches 0.225 each way, just short of the drawn nose and tail.
    shape->SetDirection(2);
    Body(root, 2, false);
    auto* rocket = root.AddComponent<Game::Weapons::BallisticProjectile>();
    rocket->Trail = FlameTrail(root, 0.12f, Color(1.0f, 0.85f, 0.4f, 1));
    rocket->ExplosionPrefab = engine::Templates::Get(ExplosionContent::kExplosionTemplate);
    rocket->ExplosionRange = ExplosionContent::kRange;
    rocket->ExplosionDamage = ExplosionContent::kDamage;
    rocket->ExplosionForce = ExplosionContent::kForce;
    rocket->ProjectileDamage = 60;
    rocket->DetachedTrail = engine::Templates::Get(Launchers::kSmokeTrailTemplate);
    // Longer than the 2.2 s the longest-lived puff lasts, which leaves the last smoke time to
    // fade.
    rocket->DetachedTrailLifeTime = 2.5f;
}

// A cloud of burning gas hugging the ground, spreading from where the grenade burst.
void BuildGasArea(GameObject& root) {
    auto* sphere = root.AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    auto* area = root.AddComponent<Game::Effects::DamageOverTimeArea>();
    area->EffectDuration = Launchers::kGasDuration;
    // Growing from 1.5 to 4 at 1 per second takes 2.5 s, leaving 3.5 s of the 6 at full size. The
    // drawn cloud is emitted from a fixed radius of 2.5, so changing these radii does not change
    // what is seen.
    area->MinRadius = 1.5f;
    area->MaxRadius = 4;
    area->GrowPerSecond = 1;
    // Over 6 s that makes about 12 tics, or some 180 damage for a target that stays inside
    // throughout.
    area->TicPeriod = 0.5f;
    area->DamagePerTic = 15;
    area->DamageType = Game::Character::DamageType::Explosion;
    using L = Game::GameLayers;
    area->AffectedLayers = L::Mask({L::Character, L::Vehicle, L::SmallDynamic, L::BigDynamic});
    GameObject* cloud = Child(root.GetTransform(), "Cloud");
    engine::ParticleSystem* ps = Haze(*cloud,
                                      {{1.0f, 1.8f}, {0.3f, 1.2f}, {0.8f, 1.6f}, Color(0.55f, 0.8f, 0.15f, 0.45f),
                                       Color(1.0f, 0.55f, 0.1f, 0.55f), -0.03f},
                                      200, 60, 2.5f, 1.6f);
    ps->Main().duration = Launchers::kGasDuration;
    // The area plays the cloud while it burns and stops it when it ends.
    ps->Main().playOnAwake = false;
    auto* fx = cloud->AddComponent<Game::Effects::BaseParticlesVFX>();
    fx->ParticleEffects.emplace_back(ps);
    area->VisualEffects = fx;
}

// A light, gravity-bound shell with a smaller blast of its own; the gas area is referenced as a
// separate template. ExplosionForce is not set here, so it keeps the component's default.
void BuildGrenade(GameObject& root) {
    root.SetLayer(Game::GameLayers::SmallDynamic);
    Drawn(root.GetTransform(), "Model", GrenadeMesh(),
          {CityMaterials::Plain("GrenadeShell", Color(0.25f, 0.3f, 0.15f), 0.3f),
           CityMaterials::Plain("Band", Color(0.8f, 0.7f, 0.1f), 0.4f)});
    root.AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    Body(root, 0.5f, true);
    auto* grenade = root.AddComponent<Game::Weapons::EffectAreaProjectile>();
    grenade->Trail = FlameTrail(root, 0.05f, Color(1.0f, 0.95f, 0.7f, 0.8f));
    grenade->ExplosionPrefab = engine::Templates::Get(ExplosionContent::kExplosionTemplate);
    grenade->ExplosionRange = 4;
    grenade->ExplosionDamage = 40;
    grenade->ProjectileDamage = 20;
    grenade->AreaEffectPrefab = engine::Templates::Get(Launchers::kGasAreaTemplate);
    grenade->ReturnToPoolDelay = 2;
}

// One launcher's numbers, filled by position in the constants below. The five floats in a row
// would swap without a compile error, so a change of field order has to be made in both constants
// too.
struct LauncherData {
    const char* name;
    const char* projectile;
    Game::Weapons::RangedWeaponType rangedType;
    Game::Shop::WeaponNameList listName;
    Game::Weapons::AmmoTypes ammo;
    float damage, delay, reload, speed, curve;
    int32_t capacity, reserve;
    Vector3 muzzle;
};

// Mesh and muzzle hang under the turned grip, so d.muzzle is given in the mesh's own axes and the
// weapon root keeps the hand's. The same mesh also makes the weapon's icon.
void BuildLauncher(GameObject& root, const LauncherData& d, const MeshBuilder& mesh) {
    GameObject* grip = Child(root.GetTransform(), "Grip", kGripInHand);
    grip->GetTransform()->SetLocalRotation(kInHand);
    Drawn(grip->GetTransform(), "Model", mesh,
          {CityMaterials::Plain("LauncherBody", Color(0.28f, 0.32f, 0.2f), 0.3f),
           CityMaterials::Plain("LauncherTrim", Color(0.1f, 0.1f, 0.1f), 0.5f)});
    auto* w = root.AddComponent<RangeWeaponProjectile>();
    w->Name = d.name;
    w->Type = Game::Weapons::WeaponTypes::Heavy;
    w->RangedWeaponType = d.rangedType;
    w->WeaponNameInList = d.listName;
    w->AmmoType = d.ammo;
    w->WeaponDamageType = Game::Character::DamageType::Explosion;
    w->Damage = d.damage;
    w->AttackDelay = d.delay;
    w->RechargeDelay = d.reload;
    w->AttackDistance = 200;
    w->AmmoCartridgeCapacity = d.capacity;
    // No shared reserve of rockets or grenades (no ammunition kind): each launcher carries its own.
    w->AmmoOutOfCartridgeCount = d.reserve;
    w->FireKickPower = 3;
    w->ShootAlarmRange = 30;
    w->Projectile = engine::Templates::Get(d.projectile);
    w->ProjectileSpeedRate = d.speed;
    w->CurveRate = d.curve;
    w->Muzzle = Child(grip->GetTransform(), "Muzzle", d.muzzle)->GetTransform();
    w->image = WeaponIcons::Profile(std::string(d.name) + "Icon", mesh);
    // The synthesised shot, hit and reload of its kind.
    WeaponSounds::Apply(*w);
}

// The muzzle lies on the tube's axis at height 0.06, 0.04 beyond the ring that ends at 0.76. Move
// it along if the mesh changes.
const LauncherData kRocketLauncher{Launchers::kRocketLauncherName, Launchers::kRocketTemplate,
                                   Game::Weapons::RangedWeaponType::RocketLauncher, Game::Shop::WeaponNameList::RPG,
                                   Game::Weapons::AmmoTypes::None, 60, 1.2f, 1.5f, Launchers::kRocketSpeed, 0.02f, 1, 12,
                                   {0, 0.06f, 0.8f}};
// Here too the muzzle follows the mesh: barrel axis at 0.03, 0.05 past its end at 0.5.
const LauncherData kGrenadeLauncher{Launchers::kGrenadeLauncherName, Launchers::kGrenadeTemplate,
                                    Game::Weapons::RangedWeaponType::Launcher, Game::Shop::WeaponNameList::Launcher,
                                    Game::Weapons::AmmoTypes::None, 20, 0.8f, 2.0f, 22, 0.15f, 4, 16,
                                    {0, 0.03f, 0.55f}};

}  // namespace

void Launchers::RegisterTemplates() {
    ExplosionContent::RegisterTemplates();
    // This one name answers for the whole group registered below, so a template added here belongs
    // after this check and is registered along with the rest.
    if (engine::Templates::IsRegistered(kRocketLauncherTemplate)) return;
    // What is referred to comes before what refers to it: smoke and gas, then projectiles, then
    // launchers. The names are thus known whenever a builder asks for them.
    engine::Templates::Register(kSmokeTrailTemplate, BuildSmokeTrail);
    engine::Templates::Register(kGasAreaTemplate, BuildGasArea);
    engine::Templates::Register(kRocketTemplate, BuildRocket);
    engine::Templates::Register(kGrenadeTemplate, BuildGrenade);
    engine::Templates::Register(kRocketLauncherTemplate,
                                [](GameObject& root) { BuildLauncher(root, kRocketLauncher, RocketLauncherMesh()); });
    engine::Templates::Register(kGrenadeLauncherTemplate,
                                [](GameObject& root) { BuildLauncher(root, kGrenadeLauncher, GrenadeLauncherMesh()); });
}

// Slots are appended, rocket launcher first, so a second call on the same holder would add a
// second pair.
void Launchers::AddToSlots(engine::Transform& handPlaceholder, Game::Weapons::WeaponController& holder) {
    RegisterTemplates();
    for (const char* name : {kRocketLauncherTemplate, kGrenadeLauncherTemplate}) {
        const GameObject* original = engine::Templates::Get(name).Get();
        auto* prefab = original ? original->GetComponent<Game::Weapons::Weapon>() : nullptr;
        // A launcher whose template or weapon component is not found gets no slot; the other is
        // still added.
        if (!prefab) continue;
        auto* copy = engine::Instantiate(prefab, &handPlaceholder, false);
        copy->GetGameObject()->SetName(prefab->Name);
        // The copy stays hidden in the hand until it is activated; the slot keeps it beside the
        // prefab it came from.
        copy->GetGameObject()->SetActive(false);
        Game::Weapons::WeaponSlot slot;
        slot.WeaponSlotType = Game::Weapons::WeaponSlotTypes::Heavy;
        slot.Placeholder = &handPlaceholder;
        slot.WeaponPrefab = prefab;
        slot.WeaponInstance = copy;
        holder.WeaponSet.Slots.push_back(slot);
    }
}

}  // namespace Content
