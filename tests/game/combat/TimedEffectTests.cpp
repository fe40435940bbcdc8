// Timed visual effects and buffs: when they stop, stacking, and what the kinds show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "game/combat/BaseBuff.h"
#include "game/combat/BaseFX.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using namespace Game::Effects;

// Counts what a buff kind is asked to do.
class CountingBuff : public BaseBuff {
public:
    int added = 0, cleared = 0;
    void AddStackEffect() override { ++added; }
    void ClearStacksEffects() override { ++cleared; }
};

class TimedEffectTest : public coretest::CoreTest {};

struct TimingCase {
    const char* name;
    float duration;
    bool stackable;
    std::vector<float> starts;  // seconds since the first start
    float stopsAt;              // < 0: still running at the end
};

TEST_F(TimedEffectTest, EffectsAndBuffsStopOnOneClock) {
    // Without stacking, a new start sets the stop to its own time plus the duration: 2 + 5 = 7.
    // With stacking, each start adds a full duration to the pending stop: 5 + 5 = 10, and 2 + 2 +
    // 2 = 6. A duration of 0 means that time never ends it.
    const TimingCase cases[] = {
        {"restarts", 5, false, {0, 2}, 7},
        {"stacks", 5, true, {0, 2}, 10},
        {"stacks three", 2, true, {0, 1, 1.5f}, 6},
        {"one start", 5, false, {0}, 5},
        {"no automatic end", 0, true, {0, 1}, -1},
    };
    for (const TimingCase& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE(std::string(c.name) + (kind ? " (buff)" : " (effect)"));
            GameObject* go = GameObject::Create("Timed");
            BaseFX* fx = kind ? nullptr : go->AddComponent<BaseFX>();
            CountingBuff* buff = kind ? go->AddComponent<CountingBuff>() : nullptr;
            if (fx) fx->EffectDuration = c.duration, fx->StackableDuration = c.stackable;
            if (buff) buff->EffectDuration = c.duration, buff->StackableDuration = c.stackable;
            auto active = [&] { return fx ? fx->IsActive() : buff->IsActive(); };
            // One step lets the new component start up before the clock is read.
            FixedSteps(1);
            const float t0 = engine::Time::GetTime();
            size_t next = 0;
            float stopped = -1;
            // The limit on steps ends the case that never stops, leaving stopped at -1.
            for (int step = 0; step < 1000 && stopped < 0; ++step) {
                const float now = engine::Time::GetTime() - t0;
                // The small tolerance keeps float rounding from delaying a start by a whole step.
                while (next < c.starts.size() && now >= c.starts[next] - 1e-4f) {
                    fx ? fx->StartEffect() : buff->StartEffect();
                    ++next;
                }
                FixedSteps(1);
                // A stop counts only after the last start has been given, so a stop before that
                // would not be recorded.
                if (next == c.starts.size() && !active()) stopped = engine::Time::GetTime() - t0;
            }
            if (c.stopsAt < 0) {
                EXPECT_LT(stopped, 0);
            } else {
                EXPECT_NEAR(stopped, c.stopsAt, 0.021f);
                EXPECT_EQ(fx ? fx->timeToStop : buff->timeToStop, 0);
            }
            // Removed at once, so that it takes no part in the steps of the next run.
            engine::DestroyImmediate(go);
        }
    }
}

TEST_F(TimedEffectTest, BuffStacksUpToItsMaximumAndRunsItsVisualEffect) {
    GameObject* go = GameObject::Create("Buff");
    auto* fx = go->AddComponent<BaseFX>();
    auto* buff = go->AddComponent<CountingBuff>();
    buff->MaxStacks = 3;
    buff->EffectDuration = 2;
    buff->StackableDuration = true;
    buff->VFX = fx;
    FixedSteps(1);  // the effect takes the buff's timing at its start
    EXPECT_EQ(fx->EffectDuration, 2);
    EXPECT_TRUE(fx->StackableDuration);
    // Four starts against a maximum of three: the fourth adds no stack and calls no stack effect.
    // The visual effect is started along with the buff, so both must end up with the same stop
    // time.
    for (int i = 0; i < 4; ++i) buff->StartEffect();
    EXPECT_EQ(buff->currStacks, 3);
    EXPECT_EQ(buff->added, 3);
    EXPECT_TRUE(fx->IsActive());
    EXPECT_FLOAT_EQ(fx->timeToStop, buff->timeToStop);

    // Stopping drops all three stacks with a single clearing call, and stops the visual effect
    // too.
    buff->StopEffect();
    EXPECT_EQ(buff->currStacks, 0);
    EXPECT_EQ(buff->cleared, 1);
    EXPECT_FALSE(fx->IsActive());
    EXPECT_EQ(fx->timeToStop, 0);
    // A fresh start after the stop counts from now, not from the old stop time.
    const float now = engine::Time::GetTime();
    buff->StartEffect();
    EXPECT_FLOAT_EQ(buff->timeToStop, now + 2);
    EXPECT_EQ(buff->currStacks, 1);
}

}  // namespace
