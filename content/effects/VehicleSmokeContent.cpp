/*
 * Registers templates for a car's light smoke, heavy smoke, flames and explosion, each a builder
 * that fills an empty root when the template is made. The smoke and flame builders call Stream,
 * which turns the one-shot burst of the hit effects into an endless rising stream, and then adjust
 * the system it returns. The explosion is left to ExplosionContent, given this class's range,
 * damage and force. RegisterTemplates has to run before one of the names is asked for.
 */
#include "content/effects/VehicleSmokeContent.h"

#include <string>

#include "content/effects/ExplosionContent.h"
#include "content/effects/HitEffectsContent.h"
#include "engine/math/Color.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace Content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

// A stream that keeps rising from the point while the effect is on, left behind in the world
// as the car moves.
ParticleSystem* Stream(GameObject& parent, const char* name, float rate, const Look& look) {
    // The count of 1 has no lasting effect: the cap it sets and the burst itself are both replaced
    // below.
    ParticleSystem* ps = AddBurst(&parent, name, 1, look);
    auto& main = ps->Main();
    // Unlike a burst, a stream starts by itself when its object becomes active and runs until that
    // is switched off.
    main.playOnAwake = true;
    main.loop = true;
    main.duration = 1.0f;
    // A steady stream holds about rate times lifetime particles, so the cap uses the longest
    // lifetime plus 8 spare. Light smoke: 8 * 1.8 = 14.4, cut to 14, gives 22. A lower cap would
    // leave gaps in the stream.
    main.maxParticles = int32_t(rate * look.lifetime.max) + 8;
    // Any angle in a full turn, in radians, so the puffs don't all show the texture the same way
    // up.
    main.startRotation = {0.0f, 6.2831853f};
    ps->Emission().rateOverTime = rate;
    ps->Emission().bursts.clear();
    // The cone's axis is the object's forward: turned to point up.
    ps->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
    ps->Shape().shape = engine::ParticleShape::Cone;
    ps->Shape().angle = 12.0f;
    ps->Shape().radius = 0.2f;
    ps->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    // Soft round puffs, blended over what is behind them.
    ps->SetSharedMaterial(ParticleSystem::DefaultMaterial());
    return ps;
}

void BuildLowSmoke(GameObject& root) {
    // Negative gravity lifts the smoke, so it gathers speed as it rises while each puff swells to
    // 2.6 times its size.
    ParticleSystem* s = Stream(root, "Smoke", 8,
                               {{1.2f, 1.8f}, {0.8f, 1.4f}, {0.25f, 0.45f}, Color(0.62f, 0.62f, 0.62f, 0.4f),
                                Color(0.78f, 0.78f, 0.78f, 0.3f), -0.05f});
    s->SizeOverLifetimeModule() = {true, 0.8f, 2.6f};
}

// Twice the rate of the light smoke, with darker, larger and longer-lived puffs.
void BuildMediumSmoke(GameObject& root) {
    ParticleSystem* s = Stream(root, "Smoke", 16,
                               {{1.6f, 2.4f}, {1.0f, 1.8f}, {0.35f, 0.6f}, Color(0.18f, 0.17f, 0.16f, 0.7f),
                                Color(0.32f, 0.31f, 0.3f, 0.6f), -0.08f});
    s->SizeOverLifetimeModule() = {true, 0.8f, 3.0f};
}

void BuildFlames(GameObject& root) {
    // Tongues of flame licking up from the bonnet, yellow at the root and red at the tips.
    ParticleSystem* fire = Stream(root, "Flames", 30,
                                  {{0.35f, 0.6f}, {1.0f, 2.0f}, {0.35f, 0.6f}, Color(1.0f, 0.85f, 0.35f, 1),
                                   Color(1.0f, 0.5f, 0.1f, 1), -0.2f});
    // Wider than Stream's 0.2, so the fire covers an area and not a single point.
    fire->Shape().radius = 0.45f;
    fire->ColorOverLifetimeModule() = {true, Color::White(), Color(0.9f, 0.15f, 0.02f, 0)};
    fire->SizeOverLifetimeModule() = {true, 1.0f, 0.3f};
    // Replaces the blended material from Stream: flames add light, while the smoke above them must
    // keep blending or its dark colours would hardly show.
    fire->SetSharedMaterial(AdditiveParticles());
    ParticleSystem* smoke = Stream(root, "Smoke", 14,
                                   {{1.8f, 2.6f}, {1.4f, 2.2f}, {0.5f, 0.8f}, Color(0.08f, 0.075f, 0.07f, 0.8f),
                                    Color(0.2f, 0.19f, 0.18f, 0.7f), -0.1f});
    // Raised half a unit, so the smoke starts above the base of the flames and doesn't hide it.
    smoke->GetTransform()->SetLocalPosition({0, 0.5f, 0});
    smoke->SizeOverLifetimeModule() = {true, 0.8f, 3.2f};
}

void BuildCarExplosion(GameObject& root) {
    ExplosionContent::BuildBlast(root, VehicleSmokeContent::kCarExplosionRange, VehicleSmokeContent::kCarExplosionDamage,
                                 VehicleSmokeContent::kCarExplosionForce);
}

}  // namespace

void VehicleSmokeContent::RegisterTemplates() {
    // One check stands for all four, because this name is registered last: if it is there, so are
    // the others. Keep it last when adding a template.
    if (engine::Templates::IsRegistered(kCarExplosion)) return;
    engine::Templates::Register(std::string(kLowSmoke), BuildLowSmoke);
    engine::Templates::Register(std::string(kMediumSmoke), BuildMediumSmoke);
    engine::Templates::Register(std::string(kFlames), BuildFlames);
    engine::Templates::Register(std::string(kCarExplosion), BuildCarExplosion);
}

}  // namespace Content
