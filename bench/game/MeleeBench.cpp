// Melee triggers in a crowd: 20 fists swinging through 100 standing bodies, each step with
// the triggers armed beside the same step with them all off (budget 0.5 ms for the step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "game/combat/MeleeDamageTrigger.h"
#include "game/combat/MeleeWeapon.h"
#include "game/core/Singletons.h"
#include "game/player/HitEntity.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::HitEntity;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;

namespace {

// Times one engine step of a scene in which 20 hand triggers circle among 100 kinematic bodies,
// with the triggers armed and again with them off. A single Crowd is built on first use and shared
// by both benchmarks. Step rewinds its frame counter, settles the arm state and then times Swing,
// which moves the hands and steps the engine. Hits come back through the weapon's event into a
// global counter, which Summary prints beside the two times.
constexpr int kBodies = 100;
constexpr int kTriggers = 20;
constexpr double kBudgetMs = 0.5;
constexpr float kSpacing = 1.5f;

// Runs on through the untimed warm-up steps and both benchmarks without a reset, so the printed
// figure is a total, not hits per step.
int64_t hitsReported = 0;

class Body : public HitEntity {};

Rigidbody* Kinematic(GameObject* go, float radius, bool trigger) {
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
    auto* rb = go->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the bodies keep their grid places and the hands stay where
    // Swing puts them, so each round meets the same layout.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    return rb;
}

struct Crowd {
    std::unique_ptr<Engine> engine;
    std::vector<MeleeDamageTrigger*> triggers;
    std::vector<Vector3> homes;
    int frame = 0;

    Crowd() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = GameObject::Create("Body");
            go->GetTransform()->SetPosition(Vector3(float(i % 10) * kSpacing, 0, float(i / 10) * kSpacing));
            go->AddComponent<Body>();
            Kinematic(go, 0.4f, false);
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject* attacker = GameObject::Create("Attacker");
            attacker->AddComponent<Body>();
            GameObject* w = GameObject::Create("Fists");
            w->GetTransform()->SetParent(attacker->GetTransform(), false);
            auto* weapon = w->AddComponent<MeleeWeapon>();
            weapon->InflictDamageEvent = [](Game::Weapons::Weapon*, HitEntity*, HitEntity*, const Vector3&,
                                            const Vector3&, float) { ++hitsReported; };
            GameObject* hand = GameObject::Create("Hand");
            hand->GetTransform()->SetParent(w->GetTransform(), false);
            Kinematic(hand, 0.15f, true);
            auto* trigger = hand->AddComponent<MeleeDamageTrigger>();
            MeleeWeapon::MeleeAnim strike;
            strike.AnimationLength = 0.5f;
            strike.DamageTrigger = trigger;
            weapon->MeleeAnimations.push_back(strike);
            triggers.push_back(trigger);
            // Homes lie 3 apart and 0.7 off a grid point: trigger 6 gets (3.7, 0, 3.7), near the
            // middle of the cell between bodies at 3 and 4.5. A circle of radius 0.8 around it
            // comes within touching distance (0.4 + 0.15) of all four corner bodies.
            homes.push_back(Vector3(float(i % 5) * 2 * kSpacing + 0.7f, 0, float(i / 5) * 2 * kSpacing + 0.7f));
        }
        engine->Step(1.0 / 50.0);
        Swing(false);
    }
    // The hands sweep a circle through the bodies next to them; a new window every 25 steps.
    void Swing(bool armed) {
        // 25 steps turn the angle by 6.25 rad, just short of a full circle, so one window covers
        // nearly one whole sweep.
        const float a = float(frame) * 0.25f;
        for (size_t i = 0; i < triggers.size(); ++i) {
            triggers[i]->GetTransform()->SetPosition(homes[i] + Vector3(std::cos(a), 0, std::sin(a)) * 0.8f);
            if (frame % 25 == 0) triggers[i]->SetAttackStatus(armed);
        }
        ++frame;
        engine->Step(1.0 / 50.0);
    }
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void Step(benchmark::State& state, bool armed) {
    Crowd& crowd = TheCrowd();
    // Frame 0 passes the window check in Swing, so the requested state is set on the first step
    // instead of up to 24 steps later. The 30 warm-up steps cover the windows at 0 and 25; timing
    // starts inside the second one.
    crowd.frame = 0;
    for (int i = 0; i < 30; ++i) crowd.Swing(armed);  // the window state settled
    for (auto _ : state) crowd.Swing(armed);
}
void StepArmed20(benchmark::State& state) { Step(state, true); }
void StepDisarmed(benchmark::State& state) { Step(state, false); }
BENCHMARK(StepArmed20)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepDisarmed)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double armed = benchmain::TimeOf(times, "StepArmed20");
    const double off = benchmain::TimeOf(times, "StepDisarmed");
    if (armed < 0 || off < 0) return;
    // Times are taken as microseconds, so the 0.5 ms budget is compared as 500.
    std::printf("step with %d armed melee triggers among %d bodies %8.2f us (budget %.0f us, %s)   all off %8.2f us"
                "   hits reported %lld\n",
                kTriggers, kBodies, armed, kBudgetMs * 1000, armed <= kBudgetMs * 1000 ? "within" : "OVER", off,
                static_cast<long long>(hitsReported));
}

const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
