/*
 * Runs a creation load test in physics steps. Init must come first: it derives the starting delay
 * and the number of creations per step, and FixedUpdate does nothing until it has run. Each step
 * then calls CreateOne, which lowers Result on failure, until the number of attempts reaches the
 * target and EndTesting reports the score.
 */
#include "game/core/InstantiateTest.h"

#include <stdexcept>
#include <string>

#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

void InstantiateTest::Init() {
    IsEnd = false;
    running_ = true;
    timer = InstantiateObjectsCount > 0 ? DetectingTime / InstantiateObjectsCount : 0;
    Counter = 1;
    count = 0;
    const float step = engine::Time::FixedDeltaTime();
    // When the interval is shorter than a physics step, several objects are made per step. An
    // interval of 0.01 with a step of 0.025 gives 2.5, which FixedUpdate cuts to 2.
    if (timer > 0 && timer < step) Counter = step / timer;
    if (InstantiateObjects.empty() || InstantiatePoints.empty())
        engine::Log::Errorf("InstantiateTest {}: no templates or no points to create objects at",
                            GetGameObject()->Name());
}

void InstantiateTest::CreateOne() {
    // A failed creation still counts toward the target, so a broken template list ends the
    // test with a low score instead of holding the detection forever.
    const int32_t index = count++;
    if (InstantiateObjects.empty() || InstantiatePoints.empty()) {
        Result -= FailedCreationCost;  // already reported by Init
        return;
    }
    try {
        const auto& original =
            InstantiateObjects[size_t(engine::Random::Range(0, int32_t(InstantiateObjects.size())))];
        engine::Transform* point =
            InstantiatePoints[size_t(engine::Random::Range(0, int32_t(InstantiatePoints.size())))].Get();
        // Thrown so that a missing template or point takes the same path as a failing engine call:
        // one penalty, one log line, and the test goes on.
        if (!original.Get() || !point) throw std::runtime_error("missing template or point");
        engine::GameObject* go = engine::Instantiate(original.Get(), point->Position(), point->Rotation());
        if (!go) throw std::runtime_error("the copy was not made");
        go->SetName(std::to_string(index));
        ObjectsInScene.push_back(go->GetHandle());
        // The list is in creation order, so the front is the oldest copy. With a limit of 50, the
        // 51st copy removes the first.
        if (float(ObjectsInScene.size()) > MaxObjectOnScene) {
            engine::Destroy(ObjectsInScene.front());
            ObjectsInScene.erase(ObjectsInScene.begin());
        }
    } catch (const std::exception& e) {
        Result -= FailedCreationCost;
        engine::Log::Errorf("InstantiateTest {}: creation {} failed: {}", GetGameObject()->Name(), index, e.what());
    }
}

void InstantiateTest::FixedUpdate() {
    if (!running_ || IsEnd) return;
    // The timer is not rearmed after it runs out, so from then on every step creates objects.
    if (timer <= 0) {
        const int32_t n = static_cast<int32_t>(Counter);
        for (int32_t i = 0; i < n; ++i) CreateOne();
    }
    timer -= engine::Time::FixedDeltaTime();
    // At least, not exactly: several creations a step can pass the target.
    if (float(count) >= InstantiateObjectsCount) EndTesting();
}

void InstantiateTest::EndTesting() {
    running_ = false;
    engine::Log::Infof("{} {}", GetGameObject()->Name(), Result);
    CallEndTestingEvent(Result, this);
}

}  // namespace Game::GlobalComponent
