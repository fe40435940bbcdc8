// One physics step's movement work of 50 humanoid bodies on a street: the movement
// controller's Move followed by the physics-mode animator (whose root-motion and look-at
// callbacks reach the controller), beside the animator alone on the same bodies with the
// controller switched off, and Move on its own. Prints microseconds per body and the share of
// a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/animation/ControllerGenerator.h"
#include "content/character/HumanoidBody.h"
#include "engine/animation/Animator.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerManager.h"
#include "bench/game/BenchStreet.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::AnimationController;

namespace {

constexpr int kBodies = 50;
constexpr float kStep = 0.02f;
constexpr double kFrameUs = 16667;

struct Street : benchstreet::BenchStreet {
    std::vector<AnimationController*> controllers;
    std::vector<Animator*> animators;
    std::vector<AnimationController::Input> inputs;

    explicit Street(bool withController) : BenchStreet("move-bench", 200) {
        for (int i = 0; i < kBodies; ++i) {
            const Vector3 at(float(i % 10) * 4 - 18, 0, float(i / 10) * 4 - 8);
            GameObject* body = Content::HumanoidBody::Place(at, Quaternion::Euler(0, float(i) * 37, 0));
            auto* c = body->GetComponent<AnimationController>();
            c->SetEnabled(withController);
            controllers.push_back(c);
            animators.push_back(body->GetComponent<Animator>());
            // Every fifth stands, the others run, some sprinting, each its own way.
            AnimationController::Input in;
            const Vector3 way = Quaternion::Euler(0, float(i) * 53, 0) * Vector3::Forward();
            const float stick = i % 5 == 0 ? 0.f : 1.f;
            in.camMove = way * stick;
            in.inputMove = Vector3(0, stick, 0);
            in.lookPos = at + way * 30 + Vector3(0, 1.5f, 0);
            in.sprint = i % 3 == 0;
            inputs.push_back(in);
        }
        Time::SetFixedDeltaTime(kStep);
        for (int i = 0; i < 50; ++i) engine->Step(kStep);
        for (int i = 0; i < 50; ++i) Once(withController);
    }
    // What one physics step does for the bodies before the simulation.
    void Once(bool withController) {
        if (withController)
            for (size_t i = 0; i < controllers.size(); ++i) controllers[i]->Move(inputs[i]);
        for (Animator* a : animators) a->Evaluate(kStep);
    }
};

void MoveWithAnimator50(benchmark::State& state) {
    Street s(true);
    for (auto _ : state) s.Once(true);
}
BENCHMARK(MoveWithAnimator50)->Unit(benchmark::kMicrosecond);

// Move without the animator's evaluation: the controller's own share.
void MoveAlone50(benchmark::State& state) {
    Street s(true);
    for (auto _ : state)
        for (size_t i = 0; i < s.controllers.size(); ++i) s.controllers[i]->Move(s.inputs[i]);
}
BENCHMARK(MoveAlone50)->Unit(benchmark::kMicrosecond);

void AnimatorAlone50(benchmark::State& state) {
    Street s(false);
    for (auto _ : state) s.Once(false);
}
BENCHMARK(AnimatorAlone50)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double both = benchmain::TimeOf(times, "MoveWithAnimator50");
    const double move = benchmain::TimeOf(times, "MoveAlone50");
    const double alone = benchmain::TimeOf(times, "AnimatorAlone50");
    if (both < 0 || alone <= 0) return;
    std::printf("%d bodies per physics step: Move + animator %.2f us/body (%.1f%% of 16.7 ms); animator alone "
                "%.2f us/body (%.1f%%)",
                kBodies, both / kBodies, 100 * both / kFrameUs, alone / kBodies, 100 * alone / kFrameUs);
    if (move >= 0) std::printf("; Move alone %.2f us/body", move / kBodies);
    std::printf("\n");
}

const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
