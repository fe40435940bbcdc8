/*
 * Turns a table of gun data into template objects, and those into weapon slots. RegisterTemplates
 * registers builders that run BuildGun on one table row, which makes the mesh, the fitting weapon
 * component, the muzzle, the icon and the tracer. AddToSlots instantiates the templates under the
 * hand or the head, so they have to be registered first; a gun whose template is not found gets no
 * slot. AddAmmoManager works apart from the templates and builds the reserves from AmmoItems,
 * whose kinds match the ammo column of the table. Meshes, muzzle points and left-hand grips share
 * one gun space with the barrel along +z.
 */
#include "content/weapons/RangedWeapons.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/animation/HumanoidSkeleton.h"
#include "content/audio/WeaponSounds.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/LaserTracer.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/RangedWeaponVariants.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/ShopManager.h"
#include "game/player/IKPointOnGun.h"

namespace Content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Weapons::AmmoTypes;
using Game::Weapons::RangedWeapon;
using Game::Weapons::RangedWeaponType;
using Game::Weapons::ShotSFXType;
using Game::Weapons::WeaponSlotTypes;
using Game::Weapons::WeaponTypes;
using Gun = RangedWeapons::Gun;

namespace {

// Submesh numbers and also positions in the vector that Materials returns; reordering one without
// the other would put parts in the wrong material.
constexpr int32_t kDark = 0, kSecond = 1, kGlow = 2;
constexpr int32_t kSides = 10;
// A new profile's first reserve of each bullet kind, in stacks.
constexpr int32_t kStarterStacks = 3;
// Used both to register the beam and to look it up in BuildGun, so the two cannot disagree.
constexpr const char* kEyeBeamTemplate = "Prefab/Weapons/EyeBeam";

// Everything a gun's data differs in.
struct GunData {
    // Becomes the name of the copy in the slot and the stem of the icon's name, as in PistolIcon.
    const char* name;
    const char* templateName;
    WeaponSlotTypes slot;
    WeaponTypes type;
    RangedWeaponType rangedType;
    AmmoTypes ammo;
    // Also decides the tracer in BuildGun: Gun uses the muzzle object, other kinds get a laser
    // tracer with a beam.
    ShotSFXType sfx;
    // The rows fill these by position. The pistol's 20, 0.35, 120, 1.5, 1.5, 1.2 are damage 20,
    // delay 0.35, distance 120, scatter 1.5, kick 1.5 and reload 1.2.
    float damage, delay, distance, scatter, kick, reload;
    int32_t capacity;
    // For the guns held in the hand this is the front end of the barrel their mesh draws: the
    // rifle's barrel ends at z 0.62 at height 0.015, and so does its muzzle. A change to one has
    // to be made in the other too.
    Vector3 muzzle;
    Color second;
    // Black on guns that draw nothing in the glow submesh. For the laser gun and the eye beams it
    // also colours the beam.
    Color glow;
};

// Indexed by the value of Gun, so the rows must stand in the enum's order. The size follows
// kGunCount: a gun added to the enum without a row here still compiles, but its row has null
// names.
const GunData kGuns[RangedWeapons::kGunCount] = {
    {"Pistol", "Prefab/Weapons/Pistol", WeaponSlotTypes::Additional, WeaponTypes::Pistol, RangedWeaponType::Pistol,
     AmmoTypes::手枪子弹, ShotSFXType::Gun, 20, 0.35f, 120, 1.5f, 1.5f, 1.2f, 12, {0, 0.02f, 0.165f},
     Color(0.55f, 0.56f, 0.58f), Color::Black()},
    {"AssaultRifle", "Prefab/Weapons/AssaultRifle", WeaponSlotTypes::Main, WeaponTypes::Rifle,
     RangedWeaponType::AssaultRifle, AmmoTypes::北约制式子弹, ShotSFXType::Gun, 14, 0.11f, 150, 2.5f, 1, 1.8f, 30,
     {0, 0.015f, 0.62f}, Color(0.55f, 0.56f, 0.58f), Color::Black()},
    {"Shotgun", "Prefab/Weapons/Shotgun", WeaponSlotTypes::Main, WeaponTypes::Shotgun, RangedWeaponType::Shotgun,
     AmmoTypes::霰弹枪子弹, ShotSFXType::Gun, 12, 0.9f, 40, 6, 4, 2.2f, 6, {0, 0.025f, 0.72f},
     Color(0.42f, 0.25f, 0.12f), Color::Black()},
    {"Minigun", "Prefab/Weapons/Minigun", WeaponSlotTypes::Heavy, WeaponTypes::Heavy, RangedWeaponType::Minigun,
     AmmoTypes::步枪子弹, ShotSFXType::Gun, 10, 0.06f, 120, 3.5f, 0.5f, 3, 100, {0, 0, 0.79f},
     Color(0.55f, 0.56f, 0.58f), Color::Black()},
    {"LaserGun", "Prefab/Weapons/LaserGun", WeaponSlotTypes::Universal, WeaponTypes::Rifle, RangedWeaponType::Lasergun,
     AmmoTypes::电池, ShotSFXType::AlternativeLaser, 25, 0.3f, 150, 0, 0.5f, 1, 1, {0, 0.01f, 0.53f},
     Color(0.85f, 0.87f, 0.9f), Color(0.3f, 0.7f, 1.0f)},
    {"FireEyes", "Prefab/Weapons/FireEyes", WeaponSlotTypes::Universal, WeaponTypes::Heavy, RangedWeaponType::FireEyes,
     AmmoTypes::None, ShotSFXType::Laser, 30, 0.25f, 150, 0, 0, 1, 1, {0.035f, 0, 0.03f}, Color(1, 0.3f, 0.2f),
     Color(1.0f, 0.25f, 0.15f)},
};

// Gun::Count has no row, so callers must pass a real gun.
const GunData& Data(Gun gun) { return kGuns[size_t(gun)]; }

// The pose of a gun in the right hand: the hand points along its -y when the arm is raised,
// its back (+z) up, so the barrel (+z) goes along the hand's -y and the gun's top along its +z.
const Quaternion kInHand = Quaternion::Euler(90, 0, 0);
const Vector3 kGripInHand(0, -0.07f, -0.01f);
// A heavy gun hangs lower, under the forearm.
const Vector3 kHeavyGripInHand(0, -0.07f, -0.1f);
// The eyes in the head bone's space.
const Vector3 kEyesInHead(0, 0.13f, 0.1f);

// A cylinder along +z from z0 to z1 around the line through (x, y).
void Barrel(MeshBuilder& m, int32_t submesh, float x, float y, float z0, float z1, float radius) {
    // Just large enough for the index: submesh + 1 submeshes run from 0 to submesh.
    MeshBuilder c(submesh + 1);
    c.Cylinder(submesh, Vector3::Zero(), radius, z1 - z0, kSides);
    // The cylinder is built along +y from the origin. The quarter turn about x lays +y onto +z,
    // and the shift then puts its base at z0.
    m.Append(c, engine::Matrix4x4::TRS(Vector3(x, y, z0), Quaternion::Euler(90, 0, 0), Vector3::One()));
}

void Box(MeshBuilder& m, int32_t submesh, const Vector3& min, const Vector3& max) { m.Box(submesh, min, max, 1, false); }

// A box tilted about x around its top centre (magazines, grips).
void TiltedBox(MeshBuilder& m, int32_t submesh, const Vector3& min, const Vector3& max, float degrees) {
    MeshBuilder b(submesh + 1);
    // The box is built with this point as its origin, so the turn leaves the centre of its top in
    // place and a grip stays joined to the frame. For the pistol's grip the pivot is (0, -0.014,
    // -0.025).
    const Vector3 pivot((min.x + max.x) / 2, max.y, (min.z + max.z) / 2);
    b.Box(submesh, min - pivot, max - pivot, 1, false);
    m.Append(b, engine::Matrix4x4::TRS(pivot, Quaternion::Euler(degrees, 0, 0), Vector3::One()));
}

MeshBuilder PistolMesh() {
    // Three submeshes are set up even though nothing here glows, so the mesh matches the three
    // materials each gun is given.
    MeshBuilder m(3);
    Box(m, kDark, {-0.016f, 0.0f, -0.04f}, {0.016f, 0.036f, 0.15f});      // slide
    Box(m, kDark, {-0.014f, -0.014f, -0.03f}, {0.014f, 0.0f, 0.13f});     // frame
    TiltedBox(m, kDark, {-0.015f, -0.11f, -0.05f}, {0.015f, -0.014f, 0.0f}, -12);  // grip
    Box(m, kDark, {-0.005f, -0.04f, 0.0f}, {0.005f, -0.034f, 0.055f});    // trigger guard
    Box(m, kDark, {-0.004f, 0.036f, 0.13f}, {0.004f, 0.044f, 0.14f});     // front sight
    Barrel(m, kSecond, 0, 0.02f, 0.15f, 0.165f, 0.008f);                  // barrel tip
    return m;
}

MeshBuilder RifleMesh() {
    MeshBuilder m(3);
    Box(m, kDark, {-0.025f, -0.02f, -0.1f}, {0.025f, 0.05f, 0.25f});      // receiver
    Box(m, kDark, {-0.03f, -0.025f, 0.25f}, {0.03f, 0.04f, 0.46f});       // handguard
    Barrel(m, kSecond, 0, 0.015f, 0.46f, 0.62f, 0.011f);                  // barrel
    // Wider than the barrel and laid over its last 0.04, so both end level at the muzzle point.
    Barrel(m, kDark, 0, 0.015f, 0.58f, 0.62f, 0.016f);                    // flash hider
    TiltedBox(m, kDark, {-0.014f, -0.2f, 0.1f}, {0.014f, -0.02f, 0.17f}, 18);  // curved magazine
    TiltedBox(m, kDark, {-0.015f, -0.1f, -0.05f}, {0.015f, -0.02f, 0.0f}, -15);  // grip
    Box(m, kDark, {-0.02f, -0.06f, -0.3f}, {0.02f, 0.04f, -0.1f});        // stock
    Box(m, kSecond, {-0.008f, 0.05f, -0.02f}, {0.008f, 0.08f, 0.12f});    // sight rail
    Box(m, kDark, {-0.004f, 0.04f, 0.42f}, {0.004f, 0.08f, 0.44f});       // front sight post
    return m;
}

MeshBuilder ShotgunMesh() {
    MeshBuilder m(3);
    Box(m, kDark, {-0.025f, -0.02f, -0.08f}, {0.025f, 0.045f, 0.16f});    // receiver
    Barrel(m, kDark, 0, 0.025f, 0.16f, 0.72f, 0.014f);                    // barrel
    // Runs under the barrel and stops at 0.62, 0.1 short of the barrel's end, which is where the
    // muzzle point lies.
    Barrel(m, kDark, 0, -0.008f, 0.16f, 0.62f, 0.012f);                   // tube magazine
    Box(m, kSecond, {-0.03f, -0.032f, 0.18f}, {0.03f, 0.018f, 0.38f});     // pump
    TiltedBox(m, kSecond, {-0.016f, -0.1f, -0.07f}, {0.016f, -0.02f, 0.0f}, -20);  // grip
    Box(m, kSecond, {-0.022f, -0.09f, -0.31f}, {0.022f, 0.035f, -0.08f}); // stock
    return m;
}

// Only the part that stays still. The barrels are a mesh of their own because BuildGun puts them
// on a separate object to be turned. Both use the same origin, so they line up without an offset.
MeshBuilder MinigunHousing() {
    MeshBuilder m(3);
    Box(m, kDark, {-0.08f, -0.08f, -0.28f}, {0.08f, 0.08f, 0.15f});       // motor housing
    Box(m, kDark, {-0.015f, 0.08f, -0.12f}, {0.015f, 0.14f, 0.04f});      // carry handle
    Box(m, kSecond, {0.08f, -0.12f, -0.22f}, {0.2f, 0.05f, 0.02f});       // ammunition box
    TiltedBox(m, kDark, {-0.016f, -0.2f, -0.2f}, {0.016f, -0.08f, -0.15f}, -10);  // grip
    return m;
}

// Six barrels around the spin axis (the z axis), held by two clamps; they turn together.
MeshBuilder MinigunBarrels() {
    MeshBuilder m(3);
    constexpr float kRing = 0.045f;
    for (int32_t i = 0; i < 6; ++i) {
        // Steps of 60 degrees: barrel 0 lies at (0.045, 0) and barrel 1 at about (0.0225, 0.039).
        const float a = float(i) * std::numbers::pi_v<float> / 3;
        Barrel(m, kSecond, kRing * std::cos(a), kRing * std::sin(a), 0.15f, 0.79f, 0.012f);
    }
    // The shaft in the middle has a radius of 0.015 and stays clear of the barrels, whose inner
    // edge is 0.045 - 0.012 = 0.033 from the axis.
    Barrel(m, kDark, 0, 0, 0.15f, 0.79f, 0.015f);
    // The clamps reach 0.065 from the axis and so enclose the barrels, whose outer edge is at
    // 0.045 + 0.012 = 0.057.
    Box(m, kDark, {-0.065f, -0.065f, 0.4f}, {0.065f, 0.065f, 0.43f});
    Box(m, kDark, {-0.065f, -0.065f, 0.72f}, {0.065f, 0.065f, 0.75f});
    return m;
}

MeshBuilder LaserMesh() {
    MeshBuilder m(3);
    Box(m, kSecond, {-0.03f, -0.03f, -0.14f}, {0.03f, 0.05f, 0.3f});      // body
    Barrel(m, kDark, 0, 0.01f, 0.3f, 0.53f, 0.018f);                      // emitter
    // The first coil runs from 0.33 to 0.348. Its radius of 0.025 exceeds the emitter's 0.018, so
    // it shows as a ring around it.
    for (float z : {0.33f, 0.39f, 0.45f}) Barrel(m, kGlow, 0, 0.01f, z, z + 0.018f, 0.025f);  // coils
    Box(m, kGlow, {-0.008f, 0.05f, -0.06f}, {0.008f, 0.06f, 0.26f});      // charge strip
    TiltedBox(m, kDark, {-0.015f, -0.11f, -0.05f}, {0.015f, -0.03f, 0.0f}, -15);  // grip
    Box(m, kDark, {-0.025f, -0.06f, -0.3f}, {0.025f, 0.03f, -0.14f});     // stock
    return m;
}

MeshBuilder EyesMesh() {
    MeshBuilder m(3);
    const Vector3 glow(0.018f, 0.012f, 0.008f);
    // The two eyes sit at x 0.035 and -0.035, matching the muzzle in the gun table and the
    // mirrored second one BuildGun adds.
    m.Ellipsoid(kGlow, {0.035f, 0, 0.01f}, glow, 10, 6);
    m.Ellipsoid(kGlow, {-0.035f, 0, 0.01f}, glow, 10, 6);
    return m;
}

std::vector<std::shared_ptr<engine::Material>> Materials(const GunData& d) {
    auto glow = CityMaterials::Plain("Glow", d.glow, 0.8f);
    glow->EnableKeyword("_EMISSION");
    // Twice the base colour, so the glow stands out; on a gun whose glow is black this stays
    // black.
    glow->SetColor("_EmissionColor", d.glow * 2.0f);
    return {CityMaterials::Plain("GunMetal", Color(0.1f, 0.1f, 0.11f), 0.5f),
            CityMaterials::Plain("GunTrim", d.second, 0.4f), glow};
}

GameObject* Drawn(const char* name, engine::Transform* parent, const MeshBuilder& mesh,
                  const std::vector<std::shared_ptr<engine::Material>>& materials) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.ToMesh(name));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
    return go;
}

// The position is set after parenting and counts from the parent's origin, in the parent's axes.
GameObject* Child(engine::Transform* parent, const char* name, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(at);
    return go;
}

// Builds the beam's prefab. Its points are in world space, so a drawn beam does not swing along
// with the object that carries it.
void BuildBeam(GameObject& root, const Color& colour) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetWidth(0.05f, 0.03f);
    line->SetColors(colour, colour);
    auto m = engine::Material::Create("Particles/Additive");
    m->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    line->SetSharedMaterial(m);
    // No points yet, so nothing is drawn until a user of the beam sets them.
    line->SetPositionCount(0);
}

// W is RangedWeapon or a variant that has the same fields. The shared data is copied here, and
// BuildGun then sets what only the variant has, such as the energy cost.
template <class W>
W* AddWeapon(GameObject& root, const GunData& d) {
    W* w = root.AddComponent<W>();
    w->Name = d.name;
    w->Type = d.type;
    w->RangedWeaponType = d.rangedType;
    w->AmmoType = d.ammo;
    w->ShotSfx = d.sfx;
    w->Damage = d.damage;
    w->AttackDelay = d.delay;
    w->AttackDistance = d.distance;
    w->ScatterAngle = d.scatter;
    w->FireKickPower = d.kick;
    w->RechargeDelay = d.reload;
    w->AmmoCartridgeCapacity = d.capacity;
    return w;
}

// Where the left hand holds a two-handed gun (the fore-end, within reach of the shouldered
// hold), and the elbow's side below it.
void AddLeftHandGrip(engine::Transform& model, Gun gun) {
    Vector3 at;
    switch (gun) {
        case Gun::AssaultRifle: at = {0, -0.03f, 0.27f}; break;
        case Gun::Shotgun: at = {0, -0.04f, 0.27f}; break;
        case Gun::LaserGun: at = {0, -0.035f, 0.2f}; break;
        case Gun::Minigun: at = {-0.09f, 0.02f, 0.05f}; break;
        default: return;  // held in one hand
    }
    GameObject* point = Child(&model, "LeftHandGrip", at);
    auto* grip = point->AddComponent<Game::IKanimations::IKPointOnGun>();
    // The hint is a child of the model and not of the grip point, so the grip's position is added
    // to the offset: for the rifle it ends up at (-0.3, -0.28, 0.07).
    grip->LeftHandHintOnWeapon = Child(&model, "LeftHandHint", at + Vector3(-0.3f, -0.25f, -0.2f))->GetTransform();
}

// The variable model carries the gun space through the steps. It starts as the root and becomes
// the turned grip node for a gun held in the hand, so the muzzle and the left-hand grip added near
// the end land in the space of the mesh in both cases.
void BuildGun(GameObject& root, Gun gun) {
    const GunData& d = Data(gun);
    const auto materials = Materials(d);
    RangedWeapon* weapon = nullptr;
    engine::Transform* model = root.GetTransform();
    if (gun == Gun::FireEyes) {
        auto* eyes = AddWeapon<Game::Weapons::FireEyes>(root, d);
        // Counted in the hero's stamina.
        eyes->EnergyCost = 4;
        // Its table row names no ammunition kind, and AmmoItems holds no reserve for it.
        eyes->IsFiniteAmmo = false;
        Drawn("Eyes", model, EyesMesh(), materials);
        // The first muzzle mirrored across x, at -0.035, for the other eye.
        eyes->SecondMuzzle = Child(model, RangedWeapons::kSecondMuzzleName, {-d.muzzle.x, d.muzzle.y, d.muzzle.z})->GetTransform();
        weapon = eyes;
    } else {
        // The hand pose lives on a child, so a holder placing the gun at the slot's origin keeps it.
        GameObject* grip = Child(model, "Grip", gun == Gun::Minigun ? kHeavyGripInHand : kGripInHand);
        grip->GetTransform()->SetLocalRotation(kInHand);
        model = grip->GetTransform();
        switch (gun) {
            case Gun::Pistol: Drawn("Model", model, PistolMesh(), materials); break;
            case Gun::AssaultRifle: Drawn("Model", model, RifleMesh(), materials); break;
            case Gun::Shotgun: Drawn("Model", model, ShotgunMesh(), materials); break;
            case Gun::LaserGun: Drawn("Model", model, LaserMesh(), materials); break;
            // Only the minigun arrives here, as the eye beams took the other branch. It draws the
            // housing alone; the barrels follow as their own object.
            default: Drawn("Model", model, MinigunHousing(), materials); break;
        }
        if (gun == Gun::Minigun) {
            auto* minigun = AddWeapon<Game::Weapons::MinigunRangedWeapon>(root, d);
            minigun->BigGun = true;
            minigun->CrankingCounter = 20;
            GameObject* barrels = Drawn("Barrels", model, MinigunBarrels(), materials);
            minigun->RotatedObject = barrels;
            // A child of the model and not of the barrels, so the axis stays put while they turn.
            GameObject* axis = Child(model, "SpinAxis", Vector3::Zero());
            axis->GetTransform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // its up along the barrels
            minigun->RotationAxisY = axis->GetTransform();
            // The grip node holds the housing, the barrels and the axis, so this one entry covers
            // the whole visible gun.
            minigun->WeaponObjects = {engine::Handle<GameObject>(grip)};
            weapon = minigun;
        } else if (gun == Gun::LaserGun) {
            auto* laser = AddWeapon<Game::Weapons::EnergyAmmoRangedWeapon>(root, d);
            laser->EnergyPerShot = 5;
            weapon = laser;
        } else {
            weapon = AddWeapon<RangedWeapon>(root, d);
        }
    }
    GameObject* muzzle = Child(model, RangedWeapons::kMuzzleName, d.muzzle);
    AddLeftHandGrip(*model, gun);
    weapon->Muzzle = muzzle->GetTransform();
    // The synthesised shot, hit and reload of its kind.
    WeaponSounds::Apply(*weapon);
    // The icon comes from the complete mesh: RangedWeapons::Mesh joins the minigun's housing and
    // barrels, which were drawn as two objects above. The eye beams have no gun profile and use an
    // icon of their own.
    weapon->image = gun == Gun::FireEyes ? WeaponIcons::EyeBeams()
                                         : WeaponIcons::Profile(std::string(d.name) + "Icon", RangedWeapons::Mesh(gun));
    if (d.sfx == ShotSFXType::Gun) {
        weapon->Tracer = muzzle;
    } else {
        Game::Weapons::LaserTracer* tracer = gun == Gun::FireEyes ? root.AddComponent<Game::Weapons::FireEyesTracer>()
                                                                  : root.AddComponent<Game::Weapons::LaserTracer>();
        const char* beam = gun == Gun::FireEyes ? kEyeBeamTemplate : RangedWeapons::kLaserBeamTemplate;
        // The beam template has to be registered by now. If it is not found, LaserPrefab is left
        // unset and nothing here reports it.
        if (GameObject* t = engine::Templates::Get(beam).Get()) tracer->LaserPrefab = t->GetComponent<engine::LineRenderer>();
    }
}

}  // namespace

std::string_view RangedWeapons::Name(Gun gun) { return Data(gun).name; }
std::string_view RangedWeapons::TemplateName(Gun gun) { return Data(gun).templateName; }
WeaponSlotTypes RangedWeapons::SlotType(Gun gun) { return Data(gun).slot; }

// Each ammunition kind in the gun table has one entry, so a gun with a new kind needs another
// entry and a larger array size. The list is built on the first call and the reference stays valid
// until the program ends.
const std::array<RangedWeapons::AmmoItem, 5>& RangedWeapons::AmmoItems() {
    static const std::array<AmmoItem, 5> items = {{{401, AmmoTypes::手枪子弹, 24, false},
                                                   {402, AmmoTypes::北约制式子弹, 60, false},
                                                   {403, AmmoTypes::步枪子弹, 100, false},
                                                   {404, AmmoTypes::霰弹枪子弹, 16, false},
                                                   {405, AmmoTypes::电池, 1, true}}};
    return items;
}

// Builds the mesh anew on each call, in one piece even for the minigun.
MeshBuilder RangedWeapons::Mesh(Gun gun) {
    switch (gun) {
        case Gun::Pistol: return PistolMesh();
        case Gun::AssaultRifle: return RifleMesh();
        case Gun::Shotgun: return ShotgunMesh();
        case Gun::Minigun: {
            MeshBuilder m = MinigunHousing();
            // Housing and barrels are modelled around the same origin, so they join without any
            // shift or turn.
            m.Append(MinigunBarrels(), engine::Matrix4x4::TRS(Vector3::Zero(), Quaternion::Identity(), Vector3::One()));
            return m;
        }
        case Gun::LaserGun: return LaserMesh();
        case Gun::FireEyes: return EyesMesh();
        case Gun::Count: break;
    }
    // Count, or a number outside the enum, ends here with an empty mesh that still has three
    // submeshes.
    return MeshBuilder(3);
}

void RangedWeapons::RegisterTemplates() {
    // One name stands for the whole set, since the beams and the guns are registered together
    // below.
    if (engine::Templates::IsRegistered(kLaserBeamTemplate)) return;
    // The beams go first because BuildGun looks them up by name; they are then in place whenever a
    // gun's builder runs.
    engine::Templates::Register(kLaserBeamTemplate, [](GameObject& root) { BuildBeam(root, Data(Gun::LaserGun).glow); });
    engine::Templates::Register(kEyeBeamTemplate, [](GameObject& root) { BuildBeam(root, Data(Gun::FireEyes).glow); });
    for (int32_t i = 0; i < kGunCount; ++i) {
        const Gun gun = Gun(i);
        // The gun is captured by value, because the builder can be called after this pass of the
        // loop has ended.
        engine::Templates::Register(Data(gun).templateName, [gun](GameObject& root) { BuildGun(root, gun); });
    }
}

// Appends to the holder's slots without looking at what they contain. The order of calls therefore
// sets the order of slots, and a second call on the same holder would add a second set of guns.
void RangedWeapons::AddToSlots(GameObject& body, engine::Transform& handPlaceholder,
                               Game::Weapons::WeaponController& holder) {
    // Stays null without a head bone; the eye beams are then skipped while the guns for the hand
    // still get their slots.
    engine::Transform* eyes = nullptr;
    if (engine::Transform* head = body.GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::Head))) {
        eyes = Child(head, kEyesPlaceholder, kEyesInHead)->GetTransform();
    } else {
        engine::Log::Errorf("{}: no head bone for the eye beams", body.Name());
    }
    for (int32_t i = 0; i < kGunCount; ++i) {
        const Gun gun = Gun(i);
        engine::Transform* placeholder = gun == Gun::FireEyes ? eyes : &handPlaceholder;
        if (!placeholder) continue;
        const GameObject* original = engine::Templates::Get(Data(gun).templateName).Get();
        auto* prefab = original ? original->GetComponent<Game::Weapons::Weapon>() : nullptr;
        // A gun without a template or weapon component leaves no empty slot behind, so the guns
        // after it move down one index. Code that needs a certain gun should not count on its
        // position.
        if (!prefab) continue;
        auto* copy = engine::Instantiate(prefab, placeholder, false);
        copy->GetGameObject()->SetName(std::string(Data(gun).name));
        // The guns other than the eye beams share the hand's placeholder, so left active they
        // would all show there at once.
        copy->GetGameObject()->SetActive(false);
        Game::Weapons::WeaponSlot slot;
        slot.WeaponSlotType = Data(gun).slot;
        slot.Placeholder = placeholder;
        // The prefab is the component on the template, shared by all users of it; the instance is
        // this body's own copy.
        slot.WeaponPrefab = prefab;
        slot.WeaponInstance = copy;
        holder.WeaponSet.Slots.push_back(slot);
    }
}

// Builds one child per ammunition item, each with the item and the container that draws on it. The
// root is inactive from before its first component is added until the last child is complete.
GameObject* RangedWeapons::AddAmmoManager() {
    using Game::Shop::ShopManager;
    GameObject* root = GameObject::Create(kAmmoManagerName);
    root->SetActive(false);
    root->AddComponent<Game::Weapons::AmmoManager>();
    // Has to come before the loop, which asks for stored purchase values and may write new ones.
    ShopManager::LoadBI();
    for (const AmmoItem& a : AmmoItems()) {
        GameObject* child = GameObject::Create(std::string("Ammo") + std::to_string(a.id));
        child->GetTransform()->SetParent(root->GetTransform(), false);
        auto* item = child->AddComponent<Game::Items::GameItemAmmo>();
        // Filled in before BoughtAlredy is asked about this item further down.
        item->ID = a.id;
        item->AmmoType = a.kind;
        item->ShopVariables.PerStackAmount = a.stack;
        Game::Weapons::JointAmmoContainer* container = nullptr;
        // Energy gets the player's container and no starting amount; the bullet kinds take the
        // other branch.
        if (a.energy) {
            auto* energy = child->AddComponent<Game::Weapons::EnergyAmmoContainer>();
            energy->IsPlayer = true;
            container = energy;
        } else {
            container = child->AddComponent<Game::Weapons::JointAmmoContainer>();
            // A kind the profile has no record of starts with three stacks: 24 x 3 = 72 pistol
            // rounds, or 16 x 3 = 48 shells. A kind it already has keeps its stored amount.
            if (!ShopManager::BoughtAlredy(item)) ShopManager::SetBIValue(a.id, a.stack * kStarterStacks);
        }
        container->GameItemAmmo = item;
    }
    // Switched on last, when each container already has its item.
    root->SetActive(true);
    return root;
}

}  // namespace Content
