// The hero's moves in the city, replayed from the input script that `hero --replay` plays:
// from "PlayerStart" the rope takes him onto the building face ahead, he climbs it and pulls
// up onto the roof, jumps off and glides toward the street in the fly camera, switches flight
// on above the street, flies along it, lands and vaults the bench nearest him. The script runs stage by stage ("# stage"
// lines); each stage ends where and in the state it should.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/city/CityGenerator.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySeed.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/ScriptHost.h"
#include "engine/input/InputScript.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/Rope.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"
#include "tests/support/HeroRun.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Vector3;
using Game::Character::AnimationController;
using Game::Character::AnimState;
using Game::Character::Player;
using Game::Character::RopeShootState;
namespace Cam = Game::Character::Camera;

// The script cut at its "# stage <name>" lines; the part before the first is the set-up.
struct Stage {
    std::string name;
    std::string text;
};

std::vector<Stage> Stages(const std::string& script) {
    std::vector<Stage> stages{{"start", ""}};
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find('\n', at);
        if (end == std::string::npos) end = script.size();
        const std::string line = script.substr(at, end - at);
        static const std::string kMark = "# stage ";
        if (line.rfind(kMark, 0) == 0) {
            std::string name = line.substr(kMark.size());
            name = name.substr(0, name.find(':'));
            stages.push_back({name, ""});
        } else {
            stages.back().text += line + "\n";
        }
        at = end + 1;
    }
    return stages;
}

const Content::BuildingMass* MassUnder(const Vector3& p) {
    for (const Content::Building& b : Content::CurrentCityLayout()->buildings)
        for (const Content::BuildingMass& m : b.masses)
            if (p.x >= m.footprint.minX && p.x <= m.footprint.maxX && p.z >= m.footprint.minZ &&
                p.z <= m.footprint.maxZ && std::fabs(p.y - m.topY) < 0.3f)
                return &m;
    return nullptr;
}

using CityMovesPlaythrough = playthroughtest::KeyboardSceneTest;

TEST_F(CityMovesPlaythrough, RopeClimbGlideFlyLandAndVaultInTheCity) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(2);
    engine::GameObject* body = engine::GameObject::Find("Player");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Player>();
    auto* c = body->GetComponent<AnimationController>();
    ASSERT_TRUE(player && c);
    ASSERT_TRUE(c->useRope && c->EnableClimbWalls && c->UseSuperFly) << "the player template has the moves on";
    engine::Transform* t = body->GetTransform();
    auto* cams = Cam::CameraManager::Instance();
    ASSERT_NE(cams, nullptr);
    auto mode = [&] { return cams->GetCurrentCameraMode() ? cams->GetCurrentCameraMode()->GetType() : Cam::Type::None; };

    // What each stage saw on the way.
    bool ropeFlew = false, ropeFlyCamera = false, pulledUp = false, glided = false, glideFlyCamera = false;
    bool flew = false, glidingWhileFlying = false, vaulted = false;
    float highest = -1e9f;
    float flown = 0;
    Vector3 last = t->Position();
    auto watch = [&] {
        const Vector3 at = t->Position();
        if (c->ropeState == RopeShootState::Flying) {
            ropeFlew = true;
            ropeFlyCamera = ropeFlyCamera || mode() == Cam::Type::Fly;
        }
        pulledUp = pulledUp || c->tweening;
        if (c->IsGliding()) {
            glided = true;
            glideFlyCamera = glideFlyCamera || mode() == Cam::Type::Fly;
        }
        if (c->IsSuperFlying) {
            flew = true;
            glidingWhileFlying = glidingWhileFlying || c->IsGliding();
            flown += Vector3(at.x - last.x, 0, at.z - last.z).Magnitude();
        }
        if (c->CurAnimState() == AnimState::Obstacle) {
            vaulted = true;
            highest = std::max(highest, at.y);
        }
        last = at;
    };

    const std::string text = playthroughtest::ReadText(playthroughtest::ScriptsDir() / "CityMoves.replay");
    const std::vector<Stage> stages = Stages(text);
    ASSERT_EQ(stages.size(), 7u);
    auto run = [&](const Stage& stage) {
        engine::InputScript script;
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(stage.text, script, error)) << stage.name << ": " << error;
        ASSERT_TRUE(engine::RunInputScript(script, E(), 1.0 / 60.0, error, watch)) << stage.name << ": " << error;
        std::printf("%s: at %s\n", stage.name.c_str(), t->Position().ToString().c_str());
    };

    run(stages[0]);
    const Vector3 start = t->Position();

    // The rope: pulled across onto the street face, hanging on it half a metre off, facing it.
    ASSERT_EQ(stages[1].name, "rope");
    run(stages[1]);
    EXPECT_TRUE(ropeFlew);
    EXPECT_TRUE(ropeFlyCamera) << "the rope flight switches to the fly camera";
    ASSERT_EQ(c->CurAnimState(), AnimState::WallClimb);
    EXPECT_TRUE(c->hasWall);
    EXPECT_FALSE(c->ropeIsActive);
    EXPECT_FALSE(c->rope.Get()->RopeEnabled()) << "the line is put away";
    EXPECT_NE(mode(), Cam::Type::Fly) << "the wall takes the camera back";
    const Vector3 onWall = t->Position();
    EXPECT_GT(onWall.y, start.y + 3) << "up the wall";
    EXPECT_GT(Vector3(onWall.x - start.x, 0, onWall.z - start.z).Magnitude(), 10.0f) << "across the street";

    // The climb: up the face and pulled up over its top onto the roof, on his feet there.
    ASSERT_EQ(stages[2].name, "climb");
    run(stages[2]);
    EXPECT_TRUE(pulledUp);
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    EXPECT_FALSE(c->hasWall);
    const Content::BuildingMass* roof = MassUnder(t->Position());
    ASSERT_NE(roof, nullptr) << "on a roof: " << t->Position().ToString();
    EXPECT_GT(roof->topY, 10.0f) << "high enough to glide from";

    // Off the roof: a glide over the street in the fly camera's "Glide" set.
    ASSERT_EQ(stages[3].name, "glide");
    run(stages[3]);
    EXPECT_TRUE(glided);
    EXPECT_TRUE(glideFlyCamera);
    EXPECT_TRUE(c->IsGliding()) << "still gliding low over the street";
    EXPECT_EQ(mode(), Cam::Type::Fly);
    EXPECT_LT(t->Position().y, roof->topY - 5);
    EXPECT_EQ(MassUnder(Vector3(t->Position().x, roof->topY, t->Position().z)), nullptr) << "off the roof";

    // Flight on: the glide ends, the fly camera goes, he flies 50 m along the street.
    ASSERT_EQ(stages[4].name, "flight");
    const Vector3 flightFrom = t->Position();
    run(stages[4]);
    EXPECT_TRUE(flew);
    EXPECT_FALSE(glidingWhileFlying);
    EXPECT_GE(flown, 50.0f);
    EXPECT_GE(Vector3(t->Position().x - flightFrom.x, 0, t->Position().z - flightFrom.z).Magnitude(), 45.0f);
    EXPECT_FALSE(c->IsSuperFlying) << "flight off again";
    EXPECT_FALSE(player->IsFlying());

    // Landed on the street, unhurt, on his feet.
    ASSERT_EQ(stages[5].name, "land");
    run(stages[5]);
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    EXPECT_NEAR(t->Position().y, start.y, 0.3f);
    EXPECT_NE(mode(), Cam::Type::Fly);
    EXPECT_FALSE(player->Dead);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);

    // The bench nearest him on the sidewalk: up onto it and over, down on the far side.
    const Content::CityProp* bench = nullptr;
    const Vector3 landed = t->Position();
    for (const Content::CityProp& p : Content::CurrentCityLayout()->props)
        if (p.kind == Content::PropKind::Bench &&
            (!bench || Vector3::Distance(p.position, landed) < Vector3::Distance(bench->position, landed)))
            bench = &p;
    ASSERT_NE(bench, nullptr);
    ASSERT_LT(Vector3::Distance(bench->position, landed), 20.0f);
    ASSERT_EQ(stages[6].name, "vault");
    vaulted = false;  // the jump off the roof went over its parapet
    run(stages[6]);
    EXPECT_TRUE(vaulted);
    EXPECT_GT(highest, bench->position.y + 0.8f) << "up on the seat";
    Vector3 across = bench->position - landed;
    across.y = 0;
    const float beyond = Vector3::Dot(t->Position() - bench->position, across.Normalized());
    EXPECT_GT(beyond, 0.5f) << "over the bench: " << t->Position().ToString();
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_EQ(c->CurAnimState(), AnimState::Move);
    EXPECT_NEAR(t->Position().y, bench->position.y, 0.2f);
    EXPECT_FALSE(player->Dead);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

// The same script plays through the game binary to its end, and he ends off the start.
TEST(CityMovesReplay, TheGamePlaysTheScriptToItsEnd) {
    engine::test::TempFolder profile("city-moves");
    const testsupport::HeroRun run = testsupport::RunHero("--headless --scene Game_light_final --profile-dir " +
                                                          profile.Path().string() + " --replay " +
                                                          (playthroughtest::ScriptsDir() / "CityMoves.replay").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("objects in \"Game_light_final\""), std::string::npos) << run.output;
    // He ends over the bench nearest the landing, as in the play-through above.
    const std::regex at("; player at \\((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\\)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, at)) << run.output;
    const Vector3 end(std::stof(m[1].str()), std::stof(m[2].str()), std::stof(m[3].str()));
    bool byBench = false;
    for (const Content::CityProp& p : Content::CityGenerator::Generate(
             Content::CityGenerationSettings::Full(Content::CitySeed::kDefault)).props)
        byBench = byBench || (p.kind == Content::PropKind::Bench && Vector3::Distance(p.position, end) < 2.0f);
    EXPECT_TRUE(byBench) << end.ToString();
}

}  // namespace
