#include "content/effects/FlightEffectsContent.h"

#include <cmath>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/SpeedEffect.h"
#include "game/combat/TriggerableVFX.h"

namespace Content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Still particles dropped in world space at a steady rate: left behind by a moving limb they
// draw a fading streak along its path.
engine::ParticleSystem* AddTrail(engine::Transform& bone) {
    GameObject* go = GameObject::Create("FlightTrail");
    go->SetActive(false);
    go->GetTransform()->SetParent(&bone, false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    auto& main = ps->Main();
    main.playOnAwake = false;
    main.loop = true;
    main.duration = 1.0f;
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    main.startLifetime = 0.2f;
    main.startSpeed = 0.0f;
    main.startSize = engine::MinMaxFloat(0.1f, 0.12f);
    main.startColorMin = Color(0.7f, 0.88f, 1.0f, 0.85f);
    main.startColorMax = Color(0.95f, 0.98f, 1.0f, 0.85f);
    main.maxParticles = 128;
    // Dense enough that the dots of a fast flight overlap into a ribbon.
    ps->Emission().rateOverTime = 450.0f;
    ps->Shape().enabled = false;
    ps->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    ps->SizeOverLifetimeModule() = {true, 1.0f, 0.2f};
    go->SetActive(true);
    return ps;
}

}  // namespace

GameObject* FlightEffects::AddTrails(GameObject& body) {
    GameObject* root = GameObject::Create(kTrailsName);
    root->GetTransform()->SetParent(body.GetTransform(), false);
    auto* fx = root->AddComponent<Game::Effects::VFXTriggerableOnFly>();
    for (BipedBone bone : {BipedBone::LHand, BipedBone::RHand, BipedBone::LFoot, BipedBone::RFoot})
        if (engine::Transform* t = body.GetTransform()->Find(HumanoidSkeleton::Path(bone)))
            fx->ParticleSystems.emplace_back(AddTrail(*t));
    return root;
}

GameObject* FlightEffects::AddSpeedLines(engine::Camera& camera) {
    constexpr int kLines = 28;
    constexpr float kLength = 3.0f;
    GameObject* root = GameObject::Create(kSpeedLinesName);
    root->GetTransform()->SetParent(camera.GetTransform(), false);
    auto* fx = root->AddComponent<Game::Effects::SpeedEffect>();
    // Hidden behind the camera, up to just in front of it at full speed.
    fx->minZPos = -(kLength + 3.0f);
    fx->maxZPos = 0.0f;
    fx->lineLocalZPos = kLength * 0.5f + 0.5f;
    fx->deltaZ = 0.3f;
    fx->velocityForEnableEffect = kLinesFromSpeed;
    fx->velocityForMaxEffect = kLinesFullSpeed;
    root->GetTransform()->SetLocalPosition(Vector3(0, 0, fx->minZPos));
    // A ring round the line of sight: each line runs along the view, bright at its near end
    // by the screen's edge and fading toward the centre.
    engine::RandomStream r(2311u);
    for (int i = 0; i < kLines; ++i) {
        const float a = (float(i) + r.Range(-0.35f, 0.35f)) * 2.0f * engine::Mathf::PI / float(kLines);
        const float radius = r.Range(1.0f, 1.8f);
        GameObject* go = GameObject::Create("Line");
        engine::Transform* t = go->GetTransform();
        t->SetParent(root->GetTransform(), false);
        t->SetLocalPosition(Vector3(std::cos(a) * radius, std::sin(a) * radius, fx->lineLocalZPos));
        auto* line = go->AddComponent<engine::LineRenderer>();
        line->SetUseWorldSpace(false);
        const float half = kLength * r.Range(0.35f, 0.5f);
        line->SetPositionCount(2);
        line->SetPosition(0, Vector3(0, 0, -half));
        line->SetPosition(1, Vector3(0, 0, half));
        line->SetWidth(0.018f, 0.006f);
        line->SetColors(Color(1, 1, 1, 0.6f), Color(1, 1, 1, 0));
        line->SetReceiveShadows(false);
        fx->lines.emplace_back(t);
    }
    return root;
}

}  // namespace Content
