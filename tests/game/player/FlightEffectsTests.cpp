// Effects that follow super-flight: they play while the default player flies and stop when it
// lands, is switched off or on, and once the effect is gone they no longer listen.
#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/TriggerableVFX.h"
#include "game/player/AnimationController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using namespace playertest;
using engine::ParticleSystem;
using Game::Effects::VFXTriggerableOnFly;

class FlightEffectsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Spawn();
        Frames(20);  // past the flight toggle's guard
    }
    void ToggleFlight() {
        Slot(InputType::Fly, true);
        Frames(1);
        Release(InputType::Fly);
        Frames(20);
    }
    // A flight effect on its own object over a looping system that waits to be played.
    VFXTriggerableOnFly* Place() {
        GameObject* go = GameObject::Create("FlyVFX");
        go->SetActive(false);
        system = go->AddComponent<ParticleSystem>();
        system->Main().playOnAwake = false;
        auto* fx = go->AddComponent<VFXTriggerableOnFly>();
        fx->ParticleSystems = {system};
        go->SetActive(true);
        Frames(1);
        return fx;
    }
    ParticleSystem* system = nullptr;
};

TEST_F(FlightEffectsTest, PlaysFromTakeOffToLandingAndStopsWhenThePlayerIsSwitched) {
    Place();
    EXPECT_FALSE(system->IsPlaying());
    ToggleFlight();
    ASSERT_TRUE(player->IsFlying());
    EXPECT_TRUE(system->IsEmitting());
    ToggleFlight();
    ASSERT_FALSE(player->IsFlying());
    EXPECT_FALSE(system->IsEmitting());

    ToggleFlight();
    ASSERT_TRUE(system->IsEmitting());
    player->GetGameObject()->SetActive(false);
    EXPECT_FALSE(system->IsEmitting());
    system->Play();
    player->GetGameObject()->SetActive(true);
    EXPECT_FALSE(system->IsEmitting());
}

TEST_F(FlightEffectsTest, PlacedDuringAFlightItStartsAtOnceAndGoneItNoLongerListens) {
    ToggleFlight();
    ASSERT_TRUE(player->IsFlying());
    VFXTriggerableOnFly* fx = Place();
    EXPECT_TRUE(system->IsEmitting());

    ToggleFlight();
    EXPECT_FALSE(system->IsEmitting());
    // The component goes; its system stays on the object, no longer switched by flight.
    engine::DestroyImmediate(fx);
    ToggleFlight();
    ASSERT_TRUE(player->IsFlying());
    EXPECT_FALSE(system->IsPlaying());
}

}  // namespace
