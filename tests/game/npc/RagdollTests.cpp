// What lives on a knocked-down ragdoll: the rest check (limbs only, the NPC's and the player's
// limits), the bumps that hurt it by layer and state, an NPC shot while getting up collapsing
// again, and a player still tumbling long after the knock-down being helped free.
#include <algorithm>

#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidRagdoll.h"
#include "content/character/HumanoidBody.h"
#include "content/effects/HitEffectsContent.h"
#include "game/player/HitEffects.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/core/GameLayers.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollDrowning.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace bodytest {
namespace {

using Game::GameLayers;
using Game::NPC::RagdollDamageReciever;
using Game::NPC::RagdollState;
using Game::NPC::RagdollStatus;
using Game::NPC::RagdollWakeUper;

class RagdollTest : public HumanBodyTest {
protected:
    // A pooled ragdoll standing at a point that takes over an NPC's own object (not a humanoid
    // body), as the NPC kinds hand theirs over.
    RagdollWakeUper* NpcRagdoll(const Vector3& at) {
        auto* pool = Game::GlobalComponent::PoolManager::Existing();
        Content::HumanoidBody::RegisterTemplates();
        npc = GameObject::Create("Npc");
        npcEntity = npc->AddComponent<Game::Character::HitEntity>();
        npcEntity->Initialization(true);
        npc->SetActive(false);
        ragdoll = pool->GetFromPool(engine::Templates::Get(Content::HumanoidRagdoll::kTemplateName).Get(), at,
                                    engine::Quaternion::Identity());
        auto* wake = pool->GetFromPool<RagdollWakeUper>(engine::Templates::Get(Content::HumanoidBody::kWakeUperName).Get());
        wake->GetTransform()->SetParent(Human::GetHipsTransform(ragdoll), false);
        wake->GetTransform()->SetLocalPosition(Vector3::Zero());
        wake->Init(npc, 100, 100, Game::Character::Defence{}, Game::GlobalComponent::Faction::Civilian);
        return wake;
    }
    static RagdollDamageReciever* Bone(RagdollStatus* status, std::string_view name) {
        for (const auto& h : status->DamageRecievers())
            if (h.Get() && h.Get()->GetGameObject()->Name() == name) return h.Get();
        return nullptr;
    }

    GameObject* npc = nullptr;
    Game::Character::HitEntity* npcEntity = nullptr;
    GameObject* ragdoll = nullptr;
};

TEST_F(RagdollTest, AtRestWhenEveryLimbButTheHipsIsSlowEnough) {
    RagdollWakeUper* npcWake = NpcRagdoll(Vector3(0, 0.05f, 0));
    Human* h = Place(Vector3(10, 0.05f, 0), true);
    Frames(3);
    h->ReplaceOnRagdoll(true, false);
    auto* playerWake = h->CurrentRagdoll()->GetComponentInChildren<RagdollWakeUper>();
    ASSERT_NE(playerWake, nullptr);
    struct Case {
        const char* name;
        RagdollWakeUper* wake;
        float limbs, hips;
        bool atRest;
    };
    const Case cases[] = {
        {"an NPC's limbs at 0.05", npcWake, 0.05f, 0, true},
        {"an NPC's limbs at 0.2", npcWake, 0.2f, 0, false},
        {"the hips never count", npcWake, 0.05f, 8, true},
        {"the player's limbs at 2.5", playerWake, 2.5f, 0, true},
        {"the player's limbs at 3.5", playerWake, 3.5f, 0, false},
    };
    EXPECT_FLOAT_EQ(npcWake->Status()->CanNotWakeUpSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(playerWake->Status()->CanNotWakeUpSpeed(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RagdollStatus* status = c.wake->Status();
        ASSERT_EQ(status->DamageRecievers().size(), RagdollStatus::SourcedBonesNames.size());
        for (const auto& r : status->DamageRecievers()) {
            const bool hips = r.Get()->GetGameObject()->Name() == "Bip001";
            r.Get()->BodyPartRigidbody()->SetVelocity(Vector3(0, 0, hips ? c.hips : c.limbs));
        }
        EXPECT_EQ(status->AtRest(), c.atRest);
    }
}

TEST_F(RagdollTest, BumpsHurtByLayerAndState) {
    RagdollWakeUper* wake = NpcRagdoll(Vector3(0, 0.05f, 0));
    RagdollStatus* status = wake->Status();
    RagdollDamageReciever* spine = Bone(status, "Bip001 Spine");
    ASSERT_NE(spine, nullptr);
    struct Case {
        const char* name;
        int32_t layer;
        RagdollState state;
        Game::GlobalComponent::Faction faction;
        float strength;
        float damage;
    };
    using Game::GlobalComponent::Faction;
    const Case cases[] = {
        {"the street while limp", GameLayers::Terrain, RagdollState::Ragdolled, Faction::Civilian, 10, 10},
        {"the street while getting up", GameLayers::Terrain, RagdollState::BlendToAnim, Faction::Civilian, 10, 0},
        {"a wall while getting up", GameLayers::Walls, RagdollState::BlendToAnim, Faction::Civilian, 10, 0},
        {"a floor while standing", GameLayers::Floor, RagdollState::Animated, Faction::Civilian, 10, 0},
        {"a car while getting up", GameLayers::BigDynamic, RagdollState::BlendToAnim, Faction::Civilian, 10, 10},
        {"a soft bump", GameLayers::BigDynamic, RagdollState::Ragdolled, Faction::Civilian, 5.9f, 0},
        {"a car on the player's ragdoll", GameLayers::BigDynamic, RagdollState::Ragdolled, Faction::Player, 10, 0},
        {"a crate on the player's ragdoll", GameLayers::SmallDynamic, RagdollState::Ragdolled, Faction::Player, 10,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        status->Health.Setup(100, 100);
        status->Faction = c.faction;
        wake->CurrentState = c.state;
        GameObject* other = GameObject::Create("Other");
        other->SetLayer(c.layer);
        other->GetTransform()->SetPosition(Vector3(0, 40, 40));
        engine::Collision hit;
        hit.SetOther(other->AddComponent<engine::BoxCollider>(), nullptr);
        engine::ContactPoint p;
        p.point = spine->GetTransform()->Position();
        p.normal = Vector3(1, 0, 0);
        hit.AddContact(p);
        hit.SetRelativeVelocity(Vector3(c.strength, 0, 0));
        spine->OnCollisionEnter(hit);
        EXPECT_FLOAT_EQ(100 - status->Health.Current, c.damage);
    }
    // The ragdoll's own parts never hurt it.
    wake->CurrentState = RagdollState::Ragdolled;
    status->Faction = Faction::Civilian;
    status->Health.Setup(100, 100);
    engine::Collision self;
    self.SetOther(Bone(status, "Bip001 Head")->GetComponent<engine::Collider>(), nullptr);
    engine::ContactPoint p;
    p.normal = Vector3(1, 0, 0);
    self.AddContact(p);
    self.SetRelativeVelocity(Vector3(30, 0, 0));
    spine->OnCollisionEnter(self);
    EXPECT_FLOAT_EQ(status->Health.Current, 100);
}

TEST_F(RagdollTest, AnNpcShotWhileGettingUpCollapsesAndIsNotReplacedOnTheOldSchedule) {
    RagdollWakeUper* wake = NpcRagdoll(Vector3(0, 0.05f, 0));
    ASSERT_FALSE(wake->IsPlayer());
    ASSERT_TRUE(Until([&] { return wake->CurrentState == RagdollState::Animated; }, 50 * 10));
    const float replaceLength =
        std::max(Content::HumanoidClips::kGetUpFromChestLength, Content::HumanoidClips::kGetUpFromBackLength);
    // Shot during the get-up animation: limp again, the rest check starts over.
    RagdollDamageReciever* spine = Bone(wake->Status(), "Bip001 Spine");
    spine->OnHit(Game::Character::DamageType::Bullet, nullptr, 5, spine->GetTransform()->Position(),
                 Vector3(1, 0, 0));
    EXPECT_EQ(wake->CurrentState, RagdollState::Ragdolled);
    Frames(int((replaceLength + 0.2f) * 50));
    EXPECT_EQ(wake->MainObject(), npc) << "the dropped replacement did not run";
    EXPECT_FALSE(npc->ActiveSelf());

    // It gets up again in its own time; the NPC comes back with the ragdoll's health and the
    // ragdoll goes back to the pool.
    RagdollStatus* status = wake->Status();
    float ragdollHealth = status->Health.Current;
    EXPECT_LE(ragdollHealth, 95);
    ASSERT_TRUE(Until(
        [&] {
            if (npc->ActiveSelf()) return true;
            ragdollHealth = status->Health.Current;
            return false;
        },
        50 * 15));
    EXPECT_EQ(wake->MainObject(), nullptr);
    EXPECT_FLOAT_EQ(npcEntity->Health.Current, ragdollHealth);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FALSE(wake->GetGameObject()->ActiveSelf());
}

// Weightless, the knocked-down player keeps drifting and never comes to rest; after 10 s each
// check pushes the big movables within 10 m away, costs 10 health and damps the body.
TEST_F(RagdollTest, APlayerStillTumblingAfterTenSecondsIsHelpedFree) {
    engine::Physics::SetGravity(Vector3::Zero());
    Human* h = Place(Vector3(0, 0.05f, 0), true);
    Frames(3);
    h->Immortal = true;  // the drift's speed from a hard hit, the body kept alive
    h->OnHit(Game::Character::DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3(0, 0, 1));
    h->Immortal = false;
    const float knocked = engine::Time::GetTime();
    h->ReplaceOnRagdoll(true, false);
    auto* wake = h->CurrentRagdoll()->GetComponentInChildren<RagdollWakeUper>();
    ASSERT_NE(wake, nullptr);
    RagdollStatus* status = wake->Status();
    const float health = status->Health.Current;
    // A car drifting alongside, 4 m to the side.
    GameObject* car = GameObject::Create("Car");
    car->SetLayer(GameLayers::BigDynamic);
    car->GetTransform()->SetPosition(wake->GetTransform()->Position() + Vector3(4, 0, 0));
    car->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 1.4f, 4));
    auto* carBody = car->AddComponent<engine::Rigidbody>();
    carBody->SetMass(50);
    carBody->SetVelocity(Vector3(0, 0, 7));

    ASSERT_TRUE(Until([&] { return status->Health.Current < health; }, 50 * 13));
    EXPECT_GT(engine::Time::GetTime() - knocked, 10);
    EXPECT_LT(engine::Time::GetTime() - knocked, 11.5f);
    EXPECT_FLOAT_EQ(health - status->Health.Current, 10);
    EXPECT_FLOAT_EQ(h->Health.Current, status->Health.Current) << "the body's health follows";
    EXPECT_EQ(wake->CurrentState, RagdollState::Ragdolled);
    Frames(1);
    EXPECT_GT(carBody->Velocity().x, 0.03f) << "pushed away from the ragdoll";
    for (const auto& r : status->DamageRecievers()) EXPECT_LT(r.Get()->Magnitude(), 1) << "damped";
}

// The shot that kills an NPC's ragdoll ends it as dead and still bleeds where it hit.
TEST_F(RagdollTest, AKillingShotOnAnNpcRagdollEndsItAndBleeds) {
    Content::AddHitEffects();
    auto* blood = Game::Character::Extras::BloodHitEffect::Instance();
    ASSERT_NE(blood, nullptr);
    RagdollWakeUper* wake = NpcRagdoll(Vector3(0, 0.05f, 0));
    Frames(2);
    RagdollStatus* status = wake->Status();
    status->Health.Setup(5, 100);
    RagdollDamageReciever* spine = Bone(status, "Bip001 Spine");
    const Vector3 wound = spine->GetTransform()->Position() + Vector3(0, 0.05f, 0);
    spine->OnHit(Game::Character::DamageType::Bullet, nullptr, 10, wound, Vector3(1, 0, 0));
    EXPECT_TRUE(status->Dead);
    EXPECT_TRUE(npcEntity->Dead);
    EXPECT_EQ(wake->MainObject(), nullptr) << "ended as dead";
    EXPECT_EQ(spine->RdStatus.Get(), nullptr);
    EXPECT_TRUE(blood->GetTransform()->Position() == wound) << "the blood shows at the wound";
}

// Getting up over a floor the stand-up ray does not look for (a car's roof, say) with no ground
// below: the body stands where the ragdoll lay instead of far under the world.
TEST_F(RagdollTest, GettingUpWithNoGroundForTheRayKeepsTheHeight) {
    GameObject* roof = GameObject::Create("Roof");
    roof->SetLayer(GameLayers::BigDynamic);
    roof->GetTransform()->SetPosition(Vector3(150, 4.5f, 0));
    roof->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 1, 10));
    RagdollWakeUper* wake = NpcRagdoll(Vector3(150, 5.05f, 0));
    ASSERT_TRUE(Until([&] { return npc->ActiveSelf(); }, 50 * 10));
    EXPECT_NEAR(npc->GetTransform()->Position().y, 5, 0.3f);
    EXPECT_EQ(wake->MainObject(), nullptr);
}

// A drowned ragdoll of the pool's, floating on its root, goes back to the pool once the player
// cannot see it.
TEST_F(RagdollTest, APooledFloatingRagdollOutOfSightGoesBackToThePool) {
    Place(Vector3(0, 0.05f, 0));  // the player's body, 50 m below the street
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    GameObject* rd = pool->GetFromPool(engine::Templates::Get(Content::HumanoidRagdoll::kTemplateName).Get(),
                                       Vector3(0, 1, 0), engine::Quaternion::Identity());
    auto* floating = rd->AddComponent<Game::NPC::RagdollDrowning>();
    floating->Init(rd->GetTransform()->Find(Human::kRagdollRootBone), 3);
    Frames(5);
    EXPECT_TRUE(rd->ActiveSelf()) << "in sight";
    EXPECT_TRUE(floating->isInit);
    manager->PlayerSignlineMask = GameLayers::Mask({GameLayers::Terrain});
    Frames(1);
    EXPECT_FALSE(rd->ActiveSelf());
    EXPECT_FALSE(floating->isInit);
}

}  // namespace
}  // namespace bodytest
