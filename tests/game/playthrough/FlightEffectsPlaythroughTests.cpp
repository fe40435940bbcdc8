// Fast flight over the city shows: the hero's hand and foot trails run while it super-flies
// and the speed lines come in before the camera while it is fast; both go once it lands.
#include <string>

#include <gtest/gtest.h>

#include "content/effects/FlightEffectsContent.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/SpeedEffect.h"
#include "game/combat/TriggerableVFX.h"
#include "game/player/AnimationController.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::GameObject;
using FlightEffectsPlaythrough = playthroughtest::KeyboardSceneTest;

// Plays short text scripts on a running engine in fixed steps of 1/60 s, and checks the effects
// between one script and the next. Replay returns false both when the text doesn't parse and when
// the run fails. The engine and its scene carry over from call to call, so the three scripts in
// the test form one flight and must stay in order: settle, take off and sprint, then slow down and
// land.
bool Replay(engine::Engine& e, const std::string& text) {
    engine::InputScript script;
    std::string error;
    if (!engine::InputScript::Parse(text, script, error)) return false;
    return engine::RunInputScript(script, e, 1.0 / 60.0, error, [] {});
}

TEST_F(FlightEffectsPlaythrough, SprintingInFlightShowsTrailsAndSpeedLinesAndLandingPutsThemAway) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(2);
    GameObject* body = GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* controller = body->GetComponent<Game::Character::AnimationController>();
    engine::Transform* trailsT = body->GetTransform()->Find(Content::FlightEffects::kTrailsName);
    ASSERT_NE(trailsT, nullptr);
    auto* trails = trailsT->GetGameObject()->GetComponent<Game::Effects::VFXTriggerableOnFly>();
    ASSERT_NE(trails, nullptr);
    // Checked first, since the loops over this list would pass without testing anything if it were
    // empty.
    ASSERT_EQ(trails->ParticleSystems.size(), 4u);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    engine::Transform* linesT = camera->GetTransform()->Find(Content::FlightEffects::kSpeedLinesName);
    ASSERT_NE(linesT, nullptr);
    auto* lines = linesT->GetGameObject()->GetComponent<Game::Effects::SpeedEffect>();
    ASSERT_NE(lines, nullptr);

    ASSERT_TRUE(Replay(E(), "scene Game_light_final 3000\nvisible UI/Canvas/Game/HealthBar 600\nframes 60\n"));
    for (auto& h : trails->ParticleSystems) EXPECT_FALSE(h.Get()->IsEmitting());
    // At rest the lines sit exactly at minZPos, the reference for the two later checks.
    EXPECT_FLOAT_EQ(linesT->LocalPosition().z, lines->minZPos);

    // F is tapped for 3 frames, followed by half a second before the sprint of 120 frames, or 2 s.
    // W and LeftShift stay held when the script ends, so the checks below see him still at speed.
    ASSERT_TRUE(Replay(E(), "hold F\nframes 3\nrelease F\nframes 30\nhold W\nhold LeftShift\nframes 120\n"));
    ASSERT_TRUE(controller->IsSuperFlying);
    const float speed = body->GetComponent<engine::Rigidbody>()->Velocity().Magnitude();
    // A precondition for the lines: below this speed, the check on their position would say
    // nothing about the effect.
    EXPECT_GT(speed, Content::FlightEffects::kLinesFromSpeed);
    for (auto& h : trails->ParticleSystems) {
        EXPECT_TRUE(h.Get()->IsEmitting());
        EXPECT_GT(h.Get()->ParticleCount(), 20);
    }
    EXPECT_GT(linesT->LocalPosition().z, lines->minZPos + 1);

    // Lets go of the keys held by the previous script and waits 30 frames before the second tap of
    // F, which ends the flight; 90 more frames give the effects 1.5 s to stop.
    ASSERT_TRUE(Replay(E(), "release W\nrelease LeftShift\nframes 30\nhold F\nframes 3\nrelease F\nframes 90\n"));
    ASSERT_FALSE(controller->IsSuperFlying);
    for (auto& h : trails->ParticleSystems) EXPECT_FALSE(h.Get()->IsEmitting());
    EXPECT_FLOAT_EQ(linesT->LocalPosition().z, lines->minZPos);
}

}  // namespace
