/*
 * Builds one "WeaponManager" tree holding a point light, three muzzle bursts and three trace
 * streaks, which the manager component reaches through its fields. The helpers build each child
 * inactive, add its particle systems and then its component, and switch it on. The root stays
 * inactive all the while, so nothing below it runs until AddShotEffects activates it as the final
 * step, when the manager's fields are filled.
 */
#include "content/effects/ShotEffectsContent.h"

#include "content/effects/HitEffectsContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/WeaponManager.h"

namespace Content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using Game::Weapons::GunSFX;
using Game::Weapons::TraceSFX;

// Hands back an inactive child: the caller must activate it once its components are in place, or
// it stays off even after the root wakes.
GameObject* EffectRoot(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    go->SetActive(false);
    return go;
}

// A short forward cone of hot sparks over a bright flash, both facing the muzzle's forward.
GunSFX* AddMuzzleBurst(GameObject* parent, const char* name, const Color& core, const Color& edge) {
    GameObject* root = EffectRoot(parent, name);
    auto additive = AdditiveParticles();
    // Zero speed keeps both flash particles at the muzzle while they shrink.
    ParticleSystem* flash = AddBurst(root, "Flash", 2, {{0.04f, 0.06f}, 0.0f, {0.25f, 0.4f}, core, edge});
    flash->SizeOverLifetimeModule() = {true, 1.0f, 0.5f};
    flash->SetSharedMaterial(additive);
    ParticleSystem* sparks = AddBurst(root, "Sparks", 8, {{0.05f, 0.12f}, {4.0f, 8.0f}, {0.015f, 0.03f}, core, edge});
    // Swaps AddBurst's ball for a narrow cone, so the sparks leave along the object's forward.
    sparks->Shape().shape = engine::ParticleShape::Cone;
    sparks->Shape().angle = 15.0f;
    sparks->Shape().radius = 0.02f;
    sparks->Renderer().renderMode = engine::ParticleRenderMode::Stretch;
    sparks->Renderer().velocityScale = 0.02f;
    sparks->SetSharedMaterial(additive);
    // Added after both systems, so they already exist when the component wakes.
    auto* sfx = root->AddComponent<GunSFX>();
    root->SetActive(true);
    return sfx;
}

// One fast streak straight along the shot: stretched by its speed so it reads as a line.
TraceSFX* AddTrace(GameObject* parent, const char* name, const Color& colour) {
    GameObject* root = EffectRoot(parent, name);
    // At 250 to 300 units a second for 0.06 to 0.08 seconds, a streak covers between 15 and 24
    // units before it dies.
    ParticleSystem* streak = AddBurst(root, "Streak", 1, {{0.06f, 0.08f}, {250.0f, 300.0f}, 0.04f, colour, colour});
    // With the burst gone and the rate already 0, playing the system emits nothing by itself; a
    // streak appears only when code emits one explicitly. The count of 1 still matters, as it caps
    // the live streaks at four.
    streak->Emission().bursts.clear();
    streak->Shape().shape = engine::ParticleShape::Cone;
    // No angle and no radius shrink the cone to a line: each streak starts exactly at the object's
    // origin and has no spread.
    streak->Shape().angle = 0.0f;
    streak->Shape().radius = 0.0f;
    streak->Renderer().renderMode = engine::ParticleRenderMode::Stretch;
    streak->Renderer().velocityScale = 0.02f;
    streak->Renderer().lengthScale = 1.0f;
    streak->SetSharedMaterial(AdditiveParticles());
    auto* sfx = root->AddComponent<TraceSFX>();
    root->SetActive(true);
    return sfx;
}

}  // namespace

GameObject* AddShotEffects() {
    GameObject* root = GameObject::Create("WeaponManager");
    root->SetActive(false);
    GameObject* lightGo = EffectRoot(root, "FlashLight");
    auto* light = lightGo->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Point);
    light->SetColor(Color(1.0f, 0.8f, 0.45f, 1));
    light->SetRange(6.0f);
    lightGo->SetActive(true);

    auto* manager = root->AddComponent<Game::Weapons::WeaponManager>();
    manager->FlashLight = light;
    // The first colour of a burst is its core and the second its edge. Red and blue serve twice,
    // as the edge of a laser's burst and as its trace.
    const Color fire(1.0f, 0.85f, 0.45f, 1), fireEdge(1.0f, 0.5f, 0.1f, 1);
    const Color red(1.0f, 0.25f, 0.2f, 1), blue(0.35f, 0.7f, 1.0f, 1);
    manager->GunShotSfx = AddMuzzleBurst(root, "GunShotSfx", fire, fireEdge);
    manager->LaserShotSfx = AddMuzzleBurst(root, "LaserShotSfx", Color(1, 0.6f, 0.55f, 1), red);
    manager->AlternativeLaserShotSfx = AddMuzzleBurst(root, "AlternativeLaserShotSfx", Color(0.7f, 0.9f, 1, 1), blue);
    manager->GunTraceSfx = AddTrace(root, "GunTraceSfx", Color(1.0f, 0.9f, 0.6f, 0.8f));
    manager->LaserTraceSfx = AddTrace(root, "LaserTraceSfx", red);
    manager->AlternativeLaserTraceSfx = AddTrace(root, "AlternativeLaserTraceSfx", blue);
    // Woken last, so the light it turns off at start is already set.
    root->SetActive(true);
    return root;
}

}  // namespace Content
