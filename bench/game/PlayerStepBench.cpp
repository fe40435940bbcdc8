// The player's whole physics step on a street, running back and forth by the move stick,
// with the camera rig following him in its start mode: one engine step of 20 ms (the slots
// filled by the input preset, the player's step and its Move, the animator, the simulation,
// the camera mode's steps), beside the player's own step and animator alone. Prints the share
// of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/animation/ControllerGenerator.h"
#include "content/character/PlayerBody.h"
#include "engine/animation/Animator.h"
#include "engine/backend/DefaultModules.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/camera/CameraRig.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/player/Player.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "bench/game/BenchStreet.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::Player;

namespace {

constexpr float kStep = 0.02f;
constexpr double kFrameUs = 16667;
// Steps each way along the street.
constexpr int kLeg = 300;

struct Street : benchstreet::BenchStreet {
    Player* player = nullptr;
    Animator* animator = nullptr;
    int steps = 0;
    float stick = 1;

    Street() : BenchStreet("player-bench", 400) {
        GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Character::PlayerInteractionsManager>();
        GameObject* body = Content::PlayerBody::Place(Vector3(0, 0.05f, 0), Quaternion::Identity());
        player = body->GetComponent<Player>();
        animator = body->GetComponent<Animator>();
        Game::Character::Camera::CameraRigOptions rig;
        rig.viewpoint = Vector3(0, 2.3f, -4.5f);
        rig.lookAt = Vector3(0, 1.2f, 12);
        rig.target = body->GetTransform();
        Game::Character::Camera::AddCameraRig(rig);
        GameObject::Create("PlayerControls")->AddComponent<Game::Character::PlayerControls>();
        Time::SetFixedDeltaTime(kStep);
        for (int i = 0; i < 50; ++i) engine->Step(kStep);
        for (int i = 0; i < 2 * kLeg; ++i) Once();
    }
    // Back and forth, so that the run stays on the street.
    void Turn() {
        if (++steps % kLeg == 0) stick = -stick;
        VirtualInput::SetAxis("Vertical", stick);
    }
    void Once() {
        Turn();
        engine->Step(kStep);
    }
};

void PlayerWholeStep(benchmark::State& state) {
    Street s;
    for (auto _ : state) s.Once();
}
BENCHMARK(PlayerWholeStep)->Unit(benchmark::kMicrosecond);

// The player's own step (slots, stamina, the wish, the state, Move) and his animator.
void PlayerStepAndAnimator(benchmark::State& state) {
    Street s;
    for (auto _ : state) {
        s.Turn();
        s.player->FixedUpdate();
        s.animator->Evaluate(kStep);
    }
}
BENCHMARK(PlayerStepAndAnimator)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double whole = benchmain::TimeOf(times, "PlayerWholeStep");
    const double own = benchmain::TimeOf(times, "PlayerStepAndAnimator");
    if (whole < 0) return;
    std::printf("the player's physics step with the camera rig: %.1f us (%.2f%% of 16.7 ms)", whole,
                100 * whole / kFrameUs);
    if (own >= 0) std::printf("; his own step and animator %.1f us (%.2f%%)", own, 100 * own / kFrameUs);
    std::printf("\n");
}

const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
