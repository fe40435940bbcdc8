// Speed lines before the camera: how far they come forward with the player's speed, and that
// they stay about the camera's own line of sight whichever way it looks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/object/Objects.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/camera/SpeedEffect.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Effects::SpeedEffect;

TEST(SpeedEffectAmount, RisesFromTheEnablingToTheMaximumSpeed) {
    struct Case {
        float speed, enable, max, amount;
    };
    const Case cases[] = {
        {5, 5, 20, 0}, {12.5f, 5, 20, 0.5f}, {40, 5, 20, 1},
        {12, 10, 10, 1},  // equal speeds: full effect, no division by zero
        {12, 10, 8, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SpeedEffect::EffectAmount(c.speed, c.enable, c.max), c.amount)
            << c.speed << " " << c.enable << " " << c.max;
}

class SpeedEffectTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();  // physics keeps the body's velocity
        GameObject* hero = GameObject::Create("Hero");
        hero->AddComponent<engine::SphereCollider>();
        body = hero->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        players->Player = hero->AddComponent<Game::Character::HitEntity>();
        camera = GameObject::Create("Camera")->GetTransform();
        camera->SetPosition(Vector3(0, 30, 0));
        camera->SetRotation(Quaternion::Euler(35, 120, 0));
        GameObject* go = GameObject::Create("SpeedLines");
        go->GetTransform()->SetParent(camera, false);
        go->GetTransform()->SetLocalPosition(Vector3(0.1f, 0.2f, 0));
        fx = go->AddComponent<SpeedEffect>();
        fx->minZPos = -5;
        fx->maxZPos = 2;
        fx->lineLocalZPos = 3;
        fx->deltaZ = 0.5f;
        for (float x : {-1.0f, 1.0f}) {
            GameObject* line = GameObject::Create("Line");
            line->GetTransform()->SetParent(go->GetTransform(), false);
            line->GetTransform()->SetLocalPosition(Vector3(x, 0.5f, 0));
            fx->lines.emplace_back(line->GetTransform());
        }
    }
    // One frame at that speed.
    void Fly(float speed) {
        body->SetVelocity(Vector3(0, 0, speed));
        Frame();
    }
    float Z() const { return fx->GetTransform()->LocalPosition().z; }

    engine::Rigidbody* body = nullptr;
    engine::Transform* camera = nullptr;
    SpeedEffect* fx = nullptr;
};

TEST_F(SpeedEffectTest, LinesComeForwardWithSpeedAndRollOnlyAboutTheViewAxis) {
    Fly(3);
    EXPECT_FLOAT_EQ(Z(), -5);
    for (int i = 0; i < 20; ++i) {
        Fly(12.5f);
        EXPECT_NEAR(Z(), -1.5f, 1e-4f);
        engine::Transform* t = fx->GetTransform();
        EXPECT_FLOAT_EQ(t->LocalPosition().x, 0.1f);
        EXPECT_FLOAT_EQ(t->LocalPosition().y, 0.2f);
        // Still looking where the camera looks: only a roll of at most half a degree.
        EXPECT_GT(Vector3::Dot(t->Forward(), camera->Forward()), std::cos(1e-3f));
        EXPECT_LE(Quaternion::Angle(t->Rotation(), camera->Rotation()), 0.5f + 1e-3f);
        for (auto& h : fx->lines) {
            EXPECT_NEAR(h.Get()->LocalPosition().z, 3, 0.5f + 1e-5f);
            EXPECT_FLOAT_EQ(h.Get()->LocalPosition().y, 0.5f);
        }
    }
    Fly(40);
    EXPECT_NEAR(Z(), 2, 1e-4f);

    // Equal enabling and maximum speeds: the full effect past them.
    fx->velocityForEnableEffect = fx->velocityForMaxEffect = 10;
    Fly(12);
    EXPECT_NEAR(Z(), 2, 1e-4f);
    Fly(9);
    EXPECT_FLOAT_EQ(Z(), -5);

    // A body switched off shows nothing, however fast it was.
    Fly(30);
    body->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(Z(), -5);
}

}  // namespace
