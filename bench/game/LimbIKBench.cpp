// The two-bone limb solve of MyCustomIK, per limb: 64 arms under one component, each with a
// target that moves every round (within and out of reach), solved as the late-frame pass
// does. Reported per limb, and as a share of a 16.7 ms frame.
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/player/MyCustomIK.h"

using namespace engine;
using Game::Character::MyCustomIK;

namespace {

constexpr int kLimbs = 64;

Transform* Node(const char* name, Transform* parent, const Vector3& at) {
    Transform* t = GameObject::Create(name)->GetTransform();
    if (parent) t->SetParent(parent, false);
    t->SetPosition(at);
    return t;
}

void MyCustomIKPerLimb(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine(EngineOptions{true});
    Transform* root = Node("Rigs", nullptr, Vector3::Zero());
    auto* ik = root->GetGameObject()->AddComponent<MyCustomIK>();
    std::vector<Transform*> targets;
    for (int i = 0; i < kLimbs; ++i) {
        const Vector3 shoulder(float(i % 8), 1.5f, float(i / 8));
        Transform* holder = Node("Arm", root, Vector3::Zero());
        MyCustomIK::Limb limb;
        limb.LimbName = "Arm" + std::to_string(i);
        limb.upperArm = Node("Upper", holder, shoulder);
        limb.forearm = Node("Fore", limb.upperArm.Get(), shoulder + Vector3(0, -0.3f, 0));
        limb.hand = Node("Hand", limb.forearm.Get(), shoulder + Vector3(0, -0.55f, 0));
        limb.target = Node("Target", nullptr, shoulder + Vector3(0.2f, -0.2f, 0.2f));
        limb.elbowTarget = Node("Elbow", nullptr, shoulder + Vector3(0, -0.3f, -0.5f));
        targets.push_back(limb.target.Get());
        ik->Limbs.push_back(limb);
    }
    engine.Step(1.0 / 60.0);  // Start: the axis chains
    int64_t round = 0;
    for (auto _ : state) {
        const float a = float(round++ % 64) * 0.1f;
        for (int i = 0; i < kLimbs; ++i) {
            const Vector3 s(float(i % 8), 1.5f, float(i / 8));
            const float reach = 0.1f + 0.6f * (0.5f + 0.5f * std::sin(a + float(i)));
            targets[size_t(i)]->SetPosition(s + Vector3(std::cos(a) * reach, -0.2f, std::sin(a) * reach));
        }
        ik->LateUpdate();
        benchmark::ClobberMemory();
    }
    const double limbs = double(state.iterations()) * kLimbs;
    const auto perLimb = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["us_per_limb"] = benchmark::Counter(limbs * 1e-6, perLimb);
    // One limb's share of a 16.7 ms frame, in per cent.
    state.counters["frame_pct_per_limb"] = benchmark::Counter(limbs * 0.0167 / 100, perLimb);
}
BENCHMARK(MyCustomIKPerLimb)->Unit(benchmark::kMicrosecond);

}  // namespace
