// Animator update cost: 100 humanoids playing the player's and the NPCs' controllers with
// locomotion blending, transitions, the shooting layer, events and IK each frame.
#include <vector>

#include <benchmark/benchmark.h>

#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Sets its goals anew on each IK callback, as offsets from the body's own position, so copies at
// different grid places reach for the same relative points.
struct Aiming : Behaviour {
    void OnAnimatorIK(int32_t) override {
        auto* a = GetComponent<Animator>();
        a->SetLookAtPosition(GetTransform()->Position() + Vector3(3, 1.6f, 5));
        a->SetLookAtWeight(1, 0.2f, 1, 0, 0.5f);
        a->SetIKPosition(AvatarIKGoal::LeftHand, GetTransform()->Position() + Vector3(-0.2f, 1.3f, 0.4f));
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    }
};

// Measures driving the parameters and updating 100 animators. Setup and warm-up run before the
// timed loop.
void AnimatorUpdate100Humanoids(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    engine.AddModule(std::make_unique<AnimationModule>());
    Content::HumanoidClips::Register();
    Content::HumanoidSkeleton::RegisterTemplate();
    // The game's behaviours are not part of this program; do-nothing ones stand in.
    for (const std::string& n : Content::ControllerGenerator::BehaviourNames())
        if (!StateMachineBehaviourRegistry::IsRegistered(n)) StateMachineBehaviourRegistry::Register<StateMachineBehaviour>(n);
    std::string error;
    auto player = AnimatorController::Parse(Content::ControllerGenerator::Build("Player"), "Player", error);
    auto npc = AnimatorController::Parse(Content::ControllerGenerator::Build("SmartHumanoid"), "SmartHumanoid", error);
    Handle<GameObject> model = Templates::Get(Content::HumanoidSkeleton::kTemplateName);
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        // Ten by ten, two units apart: number 37 stands at x 14, z 6.
        GameObject* body = Instantiate(model.Get(), Vector3(float(i % 10) * 2, 0, float(i / 10) * 2), Quaternion::Identity());
        // Every fourth body aims, 25 in all. Their numbers are even, so they all use the player's
        // controller; the odd ones get the other.
        if (i % 4 == 0) body->AddComponent<Aiming>();
        auto* a = body->GetComponent<Animator>();
        a->SetController(i % 2 ? npc : player);
        animators.push_back(a);
    }
    const int32_t forward = Animator::StringToHash("Forward"), turn = Animator::StringToHash("Turn");
    const int32_t strafe = Animator::StringToHash("Strafe"), shoot = Animator::StringToHash("RangedWeaponShoot");
    const int32_t type = Animator::StringToHash("RangedWeaponType");
    int frame = 0;
    // Shared by the warm-up and the timed loop, so the parameters run on without a jump between
    // them.
    auto drive = [&] {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i];
            // A ramp of 240 frames, shifted by 7 frames per animator so they do not all change
            // state together. At frame 60 number 0 has phase 0.25, number 10 has 130/240.
            const float phase = float((frame + int(i) * 7) % 240) / 240.f;
            // A triangle from 0 up to 1 and back: phase 0.25 gives 0.5, and so does 0.75.
            a->SetFloat(forward, phase < 0.5f ? phase * 2 : 2 - phase * 2, 0.1f, 1.f / 60);
            a->SetFloat(turn, phase - 0.5f, 0.1f, 1.f / 60);
            // Only every third animator takes part. Shooting starts later than strafing, so phase
            // 0.65 strafes only and 0.75 does both.
            a->SetBool(strafe, i % 3 == 0 && phase > 0.6f);
            a->SetBool(shoot, i % 3 == 0 && phase > 0.7f);
            a->SetInteger(type, int32_t(i % 10));
        }
        ++frame;
    };
    // Two simulated seconds untimed, half a ramp, so the measurement starts with states and blends
    // under way.
    for (int i = 0; i < 120; ++i) {
        drive();
        engine.Step(1.0 / 60.0);
    }
    for (auto _ : state) {
        drive();
        // Called directly instead of through engine.Step, which keeps the rest of the frame out of
        // the figure.
        for (Animator* a : animators) a->Update(1.f / 60);
    }
    // An inverted rate is time per item: 10 iterations of 5 ms over 100 animators show 50
    // microseconds each.
    state.counters["per_animator"] = benchmark::Counter(double(state.iterations()) * double(animators.size()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The benchmark library may call this function several times to settle its iteration count,
    // and each call registers the template again.
    Templates::Unregister(Content::HumanoidSkeleton::kTemplateName);
}

}  // namespace

BENCHMARK(AnimatorUpdate100Humanoids)->Unit(benchmark::kMicrosecond);
