/*
 * Builds the scene's three hit effects as small trees of particle systems, and supplies the burst
 * and the additive material that the shot and car effects are made from too. AddHitEffects makes
 * each root inactive, hangs bursts from AddBurst under it, changes what differs from a plain
 * burst, adds the game component and only then activates the root. The caller gets the three roots
 * back in a HitEffectObjects.
 */
#include "content/effects/HitEffectsContent.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/HitEffects.h"

namespace Content {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

// Makes a new material on each call, so a caller that wants two systems to share one keeps the
// pointer and gives it to both, as the sparks and the flash do.
std::shared_ptr<engine::Material> AdditiveParticles() {
    auto m = engine::Material::Create("Particles/Additive");
    m->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    m->SetMainTexture(ParticleSystem::DefaultMaterial()->MainTexture());
    return m;
}

// A one-shot burst in world space: it stays where it was emitted when the effect moves on.
ParticleSystem* AddBurst(GameObject* parent, const char* name, int32_t count, const Look& look) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // A reference, so the settings below land in the system itself.
    auto& main = ps->Main();
    main.playOnAwake = false;
    main.loop = false;
    main.duration = 0.1f;
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    // Room for four whole bursts alive together, so an effect started again before its last
    // particles die still has slots: 28 droplets give a cap of 112.
    main.maxParticles = count * 4;
    main.startLifetime = look.lifetime;
    main.startSpeed = look.speed;
    main.startSize = look.size;
    main.startColorMin = look.from;
    main.startColorMax = look.to;
    main.gravityModifier = look.gravity;
    // With no steady rate, every particle comes from the one burst at time 0. Callers that want a
    // stream set a rate and clear the burst.
    ps->Emission().rateOverTime = 0.0f;
    ps->Emission().bursts = {engine::ParticleBurst{0.0f, count}};
    // A tiny ball throws particles every way; callers that need a direction replace it with a cone
    // afterwards.
    ps->Shape().shape = engine::ParticleShape::Sphere;
    ps->Shape().radius = 0.05f;
    return ps;
}

namespace {

// Droplets thrown out and falling, with a faint mist where the hit landed.
GameObject* AddBlood(GameObject* parent, const char* name, const Color& dark, const Color& bright) {
    GameObject* root = GameObject::Create(name);
    root->GetTransform()->SetParent(parent->GetTransform(), false);

    // The braces fill Look in field order: lifetime, speed, size, the two colours, gravity. So a
    // droplet lives 0.45 to 0.85 seconds and falls at 1.3 times normal gravity.
    ParticleSystem* drops =
        AddBurst(root, "Droplets", 28, {{0.45f, 0.85f}, {1.2f, 3.4f}, {0.035f, 0.085f}, dark, bright, 1.3f});
    drops->SizeOverLifetimeModule() = {true, 1.0f, 0.6f};

    // Takes the droplets' colours at 0.55 alpha, and grows from 0.7 to 1.4 times its size while it
    // fades out.
    ParticleSystem* mist = AddBurst(root, "Mist", 6,
                                    {{0.25f, 0.45f}, {0.2f, 0.7f}, {0.15f, 0.3f}, Color(dark.r, dark.g, dark.b, 0.55f),
                                     Color(bright.r, bright.g, bright.b, 0.55f), 0.15f});
    mist->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    mist->SizeOverLifetimeModule() = {true, 0.7f, 1.4f};
    return root;
}

}  // namespace

HitEffectObjects AddHitEffects() {
    HitEffectObjects out;

    // The roots are built before the component wakes, so it finds their particle systems.
    out.blood = GameObject::Create("BloodHitEffect");
    out.blood->SetActive(false);
    GameObject* red = AddBlood(out.blood, "RedBlood", Color(0.35f, 0.0f, 0.0f, 1), Color(0.75f, 0.03f, 0.02f, 1));
    GameObject* green = AddBlood(out.blood, "GreenBlood", Color(0.08f, 0.38f, 0.03f, 1), Color(0.3f, 0.85f, 0.1f, 1));
    auto* blood = out.blood->AddComponent<Game::Character::Extras::BloodHitEffect>();
    // Set while the object is still inactive, so the component wakes with both roots in place.
    blood->RedRoot = red;
    blood->GreenRoot = green;
    out.blood->SetActive(true);

    // Hot streaks that arc down and cool from yellow to red, over a short white-yellow flash.
    out.sparks = GameObject::Create("SparksHitEffect");
    out.sparks->SetActive(false);
    auto additive = AdditiveParticles();
    ParticleSystem* sparks = AddBurst(out.sparks, "Sparks", 32,
                                      {{0.2f, 0.45f}, {4.0f, 9.0f}, {0.025f, 0.045f}, Color(1.0f, 0.95f, 0.55f, 1),
                                       Color(1.0f, 0.6f, 0.12f, 1), 0.8f});
    sparks->Main().drag = 1.5f;
    sparks->Renderer().renderMode = engine::ParticleRenderMode::Stretch;
    sparks->Renderer().lengthScale = 2.0f;
    sparks->Renderer().velocityScale = 0.03f;
    sparks->ColorOverLifetimeModule() = {true, Color::White(), Color(1.0f, 0.35f, 0.05f, 0.2f)};
    sparks->SetSharedMaterial(additive);
    const Color hot(1.0f, 0.9f, 0.6f, 1);
    // One particle with no speed and no gravity, since Look's default is 0: it stays where the hit
    // landed and shrinks.
    ParticleSystem* flash = AddBurst(out.sparks, "Flash", 1, {0.08f, 0.0f, 0.45f, hot, hot});
    flash->SizeOverLifetimeModule() = {true, 1.0f, 0.4f};
    flash->SetSharedMaterial(additive);
    out.sparks->AddComponent<Game::Character::Extras::SparksHitEffect>();
    out.sparks->SetActive(true);

    // White water thrown up in a cone, falling back, over a puff of foam.
    out.waterSpray = GameObject::Create("WaterSpraySFX");
    out.waterSpray->SetActive(false);
    ParticleSystem* spray = AddBurst(out.waterSpray, "Spray", 40,
                                     {{0.6f, 1.1f}, {2.0f, 4.5f}, {0.05f, 0.12f}, Color(0.85f, 0.92f, 1.0f, 0.75f),
                                      Color(1.0f, 1.0f, 1.0f, 0.95f), 1.0f});
    // The cone's axis is the object's forward: turned to point up.
    spray->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
    // Replaces the ball that AddBurst set up, which would throw the water down and sideways too.
    spray->Shape().shape = engine::ParticleShape::Cone;
    spray->Shape().angle = 25.0f;
    spray->Shape().radius = 0.15f;
    spray->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0.2f)};
    const Color foamWhite(1, 1, 1, 0.5f);
    // Leaves gravity at 0, so the foam spreads slowly in place while the spray, at full gravity,
    // falls back through it.
    ParticleSystem* foam =
        AddBurst(out.waterSpray, "Foam", 8, {{0.5f, 0.8f}, {0.3f, 0.9f}, {0.25f, 0.45f}, foamWhite, foamWhite});
    foam->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    foam->SizeOverLifetimeModule() = {true, 0.6f, 1.5f};
    out.waterSpray->AddComponent<Game::Character::Extras::WaterSpraySFX>();
    out.waterSpray->SetActive(true);
    return out;
}

}  // namespace Content
