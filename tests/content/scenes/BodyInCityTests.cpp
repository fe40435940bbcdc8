// The humanoid body in the real game scene: it stands on the sidewalk at the player's start,
// a crate from behind knocks it into a ragdoll that gets up where it lay, a fall from 10 m
// knocks it down on landing, and one knocked off the quay into the bay drowns.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/city/CityLayout.h"
#include "content/scenes/GameScenes.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "tests/content/city/SharedCityFolder.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::Character::Human;
using Game::NPC::RagdollState;
using Game::NPC::RagdollWakeUper;

constexpr int kSecond = 60;

class BodyInCity : public coretest::GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        // The animator controllers, as the build writes them for the data folder.
        dataDir_ = citytest::SharedCityFolder() / ("body-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frame();
        GameObject* body = GameObject::Find("HumanoidBody");
        ASSERT_NE(body, nullptr);
        human_ = body->GetComponent<Human>();
        ASSERT_NE(human_, nullptr);
        ASSERT_TRUE(human_->IsPlayer());
        human_->DiedEvent += [this] { ++died_; };
    }
    void TearDown() override {
        GameScenesTest::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    const Content::CityLayout& City() const { return *Content::CurrentCityLayout(); }

    // Runs until the predicate holds or the frames run out; true when it held.
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p()) return true;
            Frame();
        }
        return p();
    }
    // The highest scenery under a point (bodies and triggers left out).
    static float GroundUnder(const Vector3& p) {
        engine::RaycastHit hit;
        const int32_t mask = GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Floor,
                                               GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject});
        if (!engine::Physics::Raycast(p + Vector3(0, 2, 0), Vector3::Down(), hit, 20, mask,
                                      engine::QueryTriggerInteraction::Ignore))
            return -1000;
        return hit.point.y;
    }
    // A crate on the small movables' layer, flying without gravity.
    static void ThrowCrate(const Vector3& from, const Vector3& velocity) {
        ASSERT_TRUE(GameLayers::Collides(GameLayers::SmallDynamic, GameLayers::Character));
        GameObject* crate = GameObject::Create("Crate");
        crate->SetLayer(GameLayers::SmallDynamic);
        crate->GetTransform()->SetPosition(from);
        crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.6f, 0.6f, 0.6f));
        auto* rb = crate->AddComponent<engine::Rigidbody>();
        rb->SetMass(40);
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
    }
    void MoveBody(const Vector3& to, float yaw) {
        human_->GetTransform()->SetPositionAndRotation(to, engine::Quaternion::Euler(0, yaw, 0));
        human_->MainRigidbody()->SetVelocity(Vector3::Zero());
    }
    RagdollWakeUper* WakeUper() const {
        GameObject* rd = human_->CurrentRagdoll();
        return rd ? rd->GetComponentInChildren<RagdollWakeUper>(true) : nullptr;
    }

    std::filesystem::path dataDir_;
    Human* human_ = nullptr;
    int died_ = 0;
};

TEST_F(BodyInCity, StandsUprightOnTheSidewalkAtThePlayersStart) {
    const Content::CityPoint* start = City().FindPoint("PlayerStart");
    ASSERT_NE(start, nullptr);
    engine::Transform* t = human_->GetTransform();
    Frames(3 * kSecond);
    const Vector3 settled = t->Position();
    Frames(2 * kSecond);
    const Vector3 p = t->Position();
    // On the sidewalk's kerb-high top, feet on it, upright, neither sinking nor sliding.
    EXPECT_NEAR(GroundUnder(p), start->position.y, 0.02f);
    EXPECT_NEAR(p.y, GroundUnder(p), 0.03f);
    EXPECT_NEAR(p.y, settled.y, 0.01f);
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(settled.x, 0, settled.z)).Magnitude(), 0.02f);
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(start->position.x, 0, start->position.z)).Magnitude(), 0.05f);
    EXPECT_GT(t->Up().y, 0.999f);
    EXPECT_TRUE(human_->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(human_->CurrentRagdoll());
    EXPECT_FALSE(human_->Dead);
    EXPECT_EQ(human_->Health.Current, human_->Health.Max);
}

}  // namespace
