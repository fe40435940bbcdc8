/*
 * Turns a freshly built bat into plasma blades: the strikes and reach stay, while the name,
 * damage, model and icon are replaced. A combo controller on the same object then receives three
 * effects, each registered under its own combo threshold and tied to a glow hung below the weapon.
 * A glow has to exist before its effect, because the effect keeps a handle to it. The finished
 * weapon is left inactive and is either returned or stored in a new melee slot of the holder.
 */
#include "content/weapons/SpecialWeapons.h"

#include <memory>

#include "content/effects/HitEffectsContent.h"
#include "content/weapons/MeleeWeapons.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/math/Color.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/combat/BaseParticlesVFX.h"
#include "game/combat/ComboEffects.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/SpecialWeaponComboController.h"
#include "game/combat/WeaponController.h"

namespace Content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using Game::Weapons::ComboManager;

GameObject* Child(engine::Transform& parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(&parent, false);
    return go;
}

// A thin glowing blade along the hand's forward axis, over a dark hilt.
void AddBladeLooks(GameObject& weapon) {
    GameObject* look = Child(*weapon.GetTransform(), "BladesModel");
    // The size is in the cylinder's own axes, before the quarter turn, so its y runs along the
    // blade and x and z lie across it. The blade's {0.035, 0.36, 0.012} is therefore long on y and
    // thin on the other two, while the position is in the weapon's axes with z forward.
    auto addPart = [&](const char* name, const Vector3& at, const Vector3& size, const Color& c, const char* shader) {
        GameObject* part = Child(*look->GetTransform(), name);
        part->GetTransform()->SetLocalPosition(at);
        // The cylinder's axis is its up: lay it along the blade.
        part->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
        part->GetTransform()->SetLocalScale(size);
        part->AddComponent<engine::MeshFilter>()->SetSharedMesh(
            engine::PrimitiveMesh::Shared(engine::PrimitiveType::Cylinder));
        // The mesh is shared between the parts, but the colour sits on the material, so each part
        // needs its own.
        auto material = engine::Material::Create(shader);
        material->SetName(name);
        material->SetMainColor(c);
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    };
    addPart("Hilt", {0, 0, 0.08f}, {0.045f, 0.09f, 0.045f}, Color(0.12f, 0.12f, 0.14f), "Standard");
    addPart("Guard", {0, 0, 0.18f}, {0.12f, 0.012f, 0.05f}, Color(0.55f, 0.58f, 0.62f), "Standard");
    addPart("Blade", {0, 0, 0.55f}, {0.035f, 0.36f, 0.012f}, Color(0.35f, 0.95f, 1.0f), "Unlit/Color");
}

// A glow that hangs about the blade while the effect runs, and a flash as it starts.
Game::Effects::BaseComboVFX* AddGlow(GameObject& weapon, const char* name, const Color& a, const Color& b) {
    GameObject* go = Child(*weapon.GetTransform(), name);
    go->GetTransform()->SetLocalPosition({0, 0, 0.5f});
    auto* vfx = go->AddComponent<Game::Effects::BaseComboVFX>();

    GameObject* auraGo = Child(*go->GetTransform(), "Aura");
    auto* aura = auraGo->AddComponent<engine::ParticleSystem>();
    auto& main = aura->Main();
    // The aura loops, so if it started by itself the blades would glow without any combo.
    main.playOnAwake = false;
    main.loop = true;
    main.duration = 1.0f;
    // In world space the particles stay where they were emitted, so a swing leaves a trail instead
    // of dragging the cloud along.
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    // At 40 particles a second, each living 0.6 seconds at most, about 24 are alive at once, well
    // below this cap.
    main.maxParticles = 64;
    main.startLifetime = {0.3f, 0.6f};
    main.startSpeed = {0.1f, 0.4f};
    main.startSize = {0.04f, 0.09f};
    main.startColorMin = a;
    main.startColorMax = b;
    aura->Emission().rateOverTime = 40.0f;
    aura->Shape().shape = engine::ParticleShape::Sphere;
    aura->Shape().radius = 0.3f;
    // White keeps the start colour as it is; only the alpha falls to zero, so particles fade out
    // rather than vanish.
    aura->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    vfx->ParticleEffects.push_back(engine::Handle<engine::ParticleSystem>(aura));

    engine::ParticleSystem* flash = AddBurst(go, "Flash", 24, {{0.25f, 0.45f}, {1.0f, 2.5f}, {0.05f, 0.1f}, a, b, 0.0f});
    vfx->OneshotParticles.push_back(engine::Handle<engine::ParticleSystem>(flash));
    return vfx;
}

// T must be a combo effect with a VFX member, since its pointer is stored in a BaseComboEffect
// handle. Each call adds one component to the controller's own object and one trigger holding just
// that effect. The pointer is returned so that the caller can set stacks and duration.
template <typename T>
T* AddEffect(Game::Weapons::SpecialWeaponComboController& controller, int32_t threshold, Game::Effects::BaseFX* vfx) {
    auto* effect = controller.GetGameObject()->AddComponent<T>();
    effect->VFX = engine::Handle<Game::Effects::BaseFX>(vfx);
    Game::Weapons::SpecialWeaponComboController::ComboEffectTrigger trigger;
    trigger.ComboTriggerMultiplier = threshold;
    trigger.ComboEffects.push_back(engine::Handle<ComboManager::BaseComboEffect>(effect));
    controller.comboEffectTriggers.push_back(trigger);
    return effect;
}

}  // namespace

Game::Weapons::MeleeWeapon* SpecialWeapons::BuildPlasmaBlades(engine::Transform& placeholder) {
    // The bat's strikes and reach, with the blades' own looks and name.
    Game::Weapons::MeleeWeapon* blades = MeleeWeapons::BuildBat(placeholder);
    GameObject* go = blades->GetGameObject();
    go->SetName(kPlasmaBladesName);
    blades->Name = kPlasmaBladesName;
    blades->WeaponNameInList = Game::Shop::WeaponNameList::PlasmaBlades;
    blades->SetDamage(kPlasmaBladesDamage);
    // Removed at once, before the new looks go in, so the two models never exist together. If no
    // child has this name, nothing is removed.
    if (engine::Transform* bat = go->GetTransform()->Find("BatModel")) engine::DestroyImmediate(bat->GetGameObject());
    AddBladeLooks(*go);
    blades->image = WeaponIcons::PlasmaBlade();

    auto* controller = go->AddComponent<Game::Weapons::SpecialWeaponComboController>();
    controller->LinkedWeapon = engine::Handle<Game::Weapons::Weapon>(blades);

    auto* heal = AddEffect<Game::Weapons::HPRegenCombo>(
        *controller, kHealFrom, AddGlow(*go, "HealVFX", Color(0.3f, 1.0f, 0.4f, 0.9f), Color(0.7f, 1.0f, 0.6f, 0.7f)));
    // The heal has no timer of its own: its glow shows for a moment.
    heal->EffectDuration = 1.0f;

    auto* damage = AddEffect<Game::Weapons::DamageBurstCombo>(
        *controller, kDamageFrom, AddGlow(*go, "DamageBurstVFX", Color(1.0f, 0.35f, 0.1f, 0.9f), Color(1.0f, 0.8f, 0.2f, 0.7f)));
    // Stack limit and percentage belong together: five stacks of 20 sum to 100 percent, against
    // three of 10, or 30 percent, for the speed effect below.
    damage->MaxStacks = 5;
    damage->DamagePercentPerStack = 20;
    damage->EffectDuration = 8;

    auto* speed = AddEffect<Game::Weapons::SpeedBurstCombo>(
        *controller, kSpeedFrom, AddGlow(*go, "SpeedVFX", Color(0.3f, 0.55f, 1.0f, 0.9f), Color(0.7f, 0.85f, 1.0f, 0.7f)));
    speed->MaxStacks = 3;
    speed->SpeedPercentPerStack = 10;
    speed->EffectDuration = 6;
    speed->StackableDuration = true;

    // Done last, once the effects and glows are in place; whoever takes the weapon has to activate
    // it.
    go->SetActive(false);
    return blades;
}

// There is no check for an earlier slot, so each call builds another set of blades and appends
// another slot.
void SpecialWeapons::AddToSlots(engine::Transform& handPlaceholder, Game::Weapons::WeaponController& holder) {
    Game::Weapons::WeaponSlot slot;
    slot.WeaponSlotType = Game::Weapons::WeaponSlotTypes::Melee;
    slot.Placeholder = &handPlaceholder;
    slot.WeaponInstance = BuildPlasmaBlades(handPlaceholder);
    holder.WeaponSet.Slots.push_back(slot);
}

}  // namespace Content
