// The street's people in the city: civilians walking down the sidewalk by the start, a gang at
// the corner and police at the station; a punched coward crying out and sprinting away, a shot
// gang member's friends drawing their pistols on the hero, a killed civilian falling as a
// ragdoll in its look with money beside it and a wanted star, and the groups going back to
// their pools once the hero is far away.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/audio/NpcVoices.h"
#include "content/npc/NpcTemplates.h"
#include "content/scenes/GameScenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/economy/Achievement.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollMark.h"
#include "game/npc/SimpleHumanoidController.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/player/Player.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/quests/GameEventManager.h"
#include "game/world/PickUp.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using Content::NpcGroup;
using Content::NpcTemplates;
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;
using Game::GlobalComponent::PoolManager;
using Game::NPC::ActionState;
using Game::NPC::HumanoidNPC;
using Game::NPC::HumanoidStatusNPC;
using Game::NPC::NPCControllerType;
using Game::NPC::SmartHumanoidController;
using Game::NPC::TalkingObject;
using Game::GlobalComponent::PlayerInfoManager;

// Hears the kill reports of the scene's event bus.
struct KillRecorder : Game::GlobalComponent::Achievement {
    // Factions in the order the kills were reported. A kill reported twice would leave two
    // entries, which the check for a size of exactly one catches.
    std::vector<Faction> kills;
    void NpcKilledEvent(const Vector3&, Faction f, Game::Character::HitEntity*, Game::Character::HitEntity*) override {
        kills.push_back(f);
    }
};

// Nothing is loaded before a test body runs, so each test calls Load() first; until then player is
// null and Ahead() has nothing to measure from.
class NpcPlaythrough : public playthroughtest::PlayerSceneTest {
protected:
    // A fatal assertion leaves the test body at once. Lifting fire here covers a test that ends
    // with the button still held, and it comes before the scene is torn down.
    void TearDown() override {
        VirtualInput::SetButtonUp("Fire");
        PlayerSceneTest::TearDown();
    }
    // Returns void because gtest's fatal assertions need a void function. The player comes from
    // the body that EnterCity() hands back, so player is set here and nowhere else.
    void Load() {
        GameObject* body = EnterCity();
        ASSERT_NE(body, nullptr);
        player = body->GetComponent<Game::Character::Player>();
        ASSERT_NE(player, nullptr);
    }
    // The NPCs of a group in play, as their pools know them.
    std::vector<HumanoidNPC*> InPlay(NpcGroup group) {
        // The NPCs come in the order the engine finds them, which need not be the order they were
        // placed in. Without a pool the list is empty.
        std::vector<HumanoidNPC*> out;
        const PoolManager* pool = PoolManager::Existing();
        if (!pool) return out;
        for (HumanoidNPC* npc : E().FindObjectsOfType<HumanoidNPC>()) {
            if (!npc->GetGameObject()->ActiveInHierarchy()) continue;
            // An NPC belongs to the group when the prefab its pool made it from is the very object
            // registered as the template; object names play no part. The null check keeps an NPC
            // the pool doesn't know from matching a template that resolves to null.
            const GameObject* prefab = pool->PrefabOf(npc->GetGameObject());
            for (const std::string& name : NpcTemplates::Names(group))
                if (prefab && prefab == engine::Templates::Get(name).Get()) out.push_back(npc);
        }
        return out;
    }
    // Null while another controller drives the NPC. An NPC changes controllers when provoked, so
    // ask again after the change and don't keep a result from before it.
    static SmartHumanoidController* Smart(HumanoidNPC* npc) {
        return dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
    }
    static HumanoidStatusNPC* Status(HumanoidNPC* npc) {
        return dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.Get());
    }
    // Measured from where the hero stands and faces at the moment of the call, at his own height;
    // callers add a little height when they spawn somebody there.
    Vector3 Ahead(float metres) const {
        const engine::Transform* t = player->GetTransform();
        return t->Position() + t->Forward() * metres;
    }
    // Checks before each frame and once more after the last: with 60 frames, up to 61 checks. A
    // condition that already holds costs no frame. Some tests act inside the condition (listening,
    // shooting), so the number of checks matters as well as the result.
    template <typename Done>
    bool Until(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Game::Character::Player* player = nullptr;
};

TEST_F(NpcPlaythrough, TheStreetPeopleStandInTheirPlacesAndTheCiviliansWalkDownTheSidewalk) {
    Load();
    const auto civilians = InPlay(NpcGroup::Civilian);
    const auto gang = InPlay(NpcGroup::Gang);
    ASSERT_EQ(civilians.size(), NpcTemplates::kStreetCivilians);
    ASSERT_EQ(gang.size(), 3u);
    // Two police at the station's door, placed with the others (far from the start, the
    // sector check has taken them back since).
    const GameObject* station = GameObject::Find("PoliceRessurectPoint");
    const GameObject* placer = GameObject::Find("StreetNpcs");
    ASSERT_TRUE(station && placer);
    int cops = 0;
    // Goes by the placer's records and not by InPlay(), which skips inactive NPCs and would miss
    // police already taken back. The distance is measured from the recorded placement for the same
    // reason.
    for (const auto& spot : placer->GetComponent<Content::StreetNpcs>()->Spots()) {
        const auto& police = NpcTemplates::Names(NpcGroup::Police);
        if (std::find(police.begin(), police.end(), spot.placement.templateName) == police.end()) continue;
        ++cops;
        EXPECT_LT(Vector3::Distance(spot.placement.position, station->GetTransform()->Position()), 4.0f);
        ASSERT_NE(spot.npc.Get(), nullptr);
        EXPECT_EQ(spot.npc.Get()->StatusNpc.Get()->Faction, Faction::Police);
    }
    EXPECT_EQ(cops, 2);
    for (HumanoidNPC* member : gang) {
        EXPECT_EQ(member->CurrentControllerType(), NPCControllerType::Simple);
        // The links already hold how a member will act under the smart controller, though the
        // simple one still drives it.
        EXPECT_EQ(member->SpecificNpcLinks.Get()->SmartActionType, Game::NPC::ActionType::Agressive);
    }
    // Filled in the same order as civilians, so before[i] is the starting place of civilians[i] in
    // the loop below.
    std::vector<Vector3> before;
    for (HumanoidNPC* c : civilians) {
        EXPECT_EQ(c->CurrentControllerType(), NPCControllerType::Simple);
        before.push_back(c->GetTransform()->Position());
    }
    Frames(300);
    int walked = 0;
    for (size_t i = 0; i < civilians.size(); ++i) {
        const Vector3 now = civilians[i]->GetTransform()->Position();
        // The straight line from start to finish, not the path walked: somebody who went out and
        // came back within the 300 frames would not count.
        if (Vector3::Distance(now, before[i]) > 2.0f) ++walked;
        EXPECT_NEAR(now.y, before[i].y, 0.3f) << "on the sidewalk, not falling through it";
    }
    // One walker may stay behind: of six civilians, five must have moved more than 2 m.
    EXPECT_GE(walked, int(civilians.size()) - 1) << "the walkers go (one may wait behind another)";
}

TEST_F(NpcPlaythrough, APunchedCowardCriesOutAndSprintsAwayForItsSprintTime) {
    Load();
    const engine::Transform* t = player->GetTransform();
    // Within reach of a punch and face to face with the hero. The template picked here also
    // decides which voice the scream is compared with further down.
    HumanoidNPC* coward = NpcTemplates::Spawn(NpcTemplates::Names(NpcGroup::Civilian)[0], Ahead(0.8f) + Vector3(0, 0.05f, 0),
                                              engine::Quaternion::LookRotation(-t->Forward()));
    ASSERT_NE(coward, nullptr);
    ASSERT_EQ(coward->SpecificNpcLinks.Get()->SmartActionType, Game::NPC::ActionType::Coward);
    Frames(10);
    // What it says: a phrase keeps it quiet for twice the clip's length from when it is said.
    auto* voice = coward->NPCPhrases.Get();
    ASSERT_NE(voice, nullptr);
    std::vector<float> said;
    float lastQuiet = voice->nextAvaibleTalkTime;
    // Works the clip's length back from the quiet time. If at 10 s the next talk time jumps to 13
    // s, the 3 s of quiet divided by 2 give a clip of 1.5 s. It has to run each frame: the later a
    // change is noticed, the shorter the length comes out.
    auto listen = [&] {
        if (voice->nextAvaibleTalkTime != lastQuiet) {
            lastQuiet = voice->nextAvaibleTalkTime;
            said.push_back((lastQuiet - engine::Time::GetTime()) / TalkingObject::SuccessfulPhraseCooldownCounter);
        }
    };
    // Coming near, it greeted the hero (or kept quiet a while): he waits for it to finish.
    ASSERT_TRUE(Until([&] { return engine::Time::GetTime() > voice->nextAvaibleTalkTime; }, 600));
    // Takes the greeting's quiet time as already heard; otherwise the first listen() would record
    // it as a phrase said during the flight.
    lastQuiet = voice->nextAvaibleTalkTime;
    // Bare fists: the hero punches.
    VirtualInput::SetButtonDown("Fire");
    const bool hit = Until([&] { listen(); return coward->CurrentControllerType() == NPCControllerType::Smart; }, 300);
    VirtualInput::SetButtonUp("Fire");
    ASSERT_TRUE(hit) << "health " << coward->StatusNpc.Get()->Health.Current;
    SmartHumanoidController* smart = Smart(coward);
    ASSERT_NE(smart, nullptr);
    ASSERT_TRUE(Until([&] { listen(); return smart->CurrentActionState() == ActionState::RunOut; }, 60));
    // The sprint is timed from the first check that sees the flight, and ends when the speed is
    // back to plain RunSpeed.
    const float fled = engine::Time::GetTime();
    EXPECT_FLOAT_EQ(smart->MoveSpeed(), SmartHumanoidController::RunOutSpeedCounter * smart->RunSpeed);
    const Vector3 start = coward->GetTransform()->Position();
    ASSERT_TRUE(Until([&] { listen(); return smart->MoveSpeed() == smart->RunSpeed; }, 400));
    // Its RunOut phrase in its own voice, said as it took flight.
    const auto screams = Content::NpcVoices::Clips(Content::NpcVoices::Voice::Man, Content::NpcVoices::Kind::RunOut);
    // Phrases are known by length alone, so one match within 0.02 s is enough. Noticing a phrase
    // one frame late, at 60 frames a second, costs about 0.008 s after the division, well inside
    // that.
    const bool screamed = std::any_of(said.begin(), said.end(), [&](float length) {
        return std::any_of(screams.begin(), screams.end(),
                           [&](const auto& clip) { return std::abs(clip->Length() - length) < 0.02f; });
    });
    EXPECT_TRUE(screamed) << said.size() << " phrases said";
    const float sprint = engine::Time::GetTime() - fled;
    const float sprintTime = coward->SpecificNpcLinks.Get()->SmartSprintTime;
    EXPECT_GE(sprint, sprintTime - 0.1f);
    // The upper bound allows one slow update more than the lower, since the end of the sprint may
    // be noticed that much late. With a sprint of 3 s and a period of 0.5 s, 2.9 to 3.6 s would
    // pass.
    EXPECT_LE(sprint, sprintTime + SmartHumanoidController::SlowUpdatePeriod + 0.1f);
    EXPECT_GT(Vector3::Distance(coward->GetTransform()->Position(), t->Position()),
              Vector3::Distance(start, t->Position()) + 2.0f)
        << "it ran away from the hero";
}

TEST_F(NpcPlaythrough, AShotGangMembersFriendsDrawTheirPistolsAndFight) {
    Load();
    auto gang = InPlay(NpcGroup::Gang);
    ASSERT_EQ(gang.size(), 3u);
    // The hero walks up to the corner.
    const Vector3 corner = gang[0]->GetTransform()->Position();
    const Vector3 away = (player->GetTransform()->Position() - corner);
    // The direction is flattened and made one metre long before it is scaled, so the hero ends 9 m
    // from the member on the side he came from, however far off he started. The negated direction
    // below turns him to face the corner.
    const Vector3 spot = corner + Vector3(away.x, 0, away.z).Normalized() * 9.0f;
    player->GetTransform()->SetPositionAndRotation(spot + Vector3(0, 0.1f, 0),
                                                   engine::Quaternion::LookRotation(Vector3(-away.x, 0, -away.z)));
    Frames(60);
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(holder, nullptr);
    // Runs at once and yields the first pistol among the slots, or null if there is none. Slots
    // holding something other than a ranged weapon fail the cast and are passed over. The slot is
    // chosen directly, without the weapon panel.
    auto* pistol = [&]() -> Game::Weapons::RangedWeapon* {
        for (size_t i = 0; i < holder->WeaponSet.Slots.size(); ++i) {
            auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(holder->WeaponSet.Slots[i].WeaponInstance.Get());
            if (gun && gun->RangedWeaponType == Game::Weapons::RangedWeaponType::Pistol) {
                holder->ChooseSlot(int32_t(i));
                return gun;
            }
        }
        return nullptr;
    }();
    ASSERT_NE(pistol, nullptr);
    Frames(90);
    HumanoidNPC* shot = gang[0];
    const float health = shot->StatusNpc.Get()->Health.Current;
    ASSERT_TRUE(Until([&] {
        // The attack is part of the condition, so it is asked for again before each frame until
        // the member's health drops. One call need not land a hit.
        pistol->Attack(player, shot->StatusNpc.Get());
        return shot->StatusNpc.Get()->Health.Current < health;
    }, 120)) << "the shot lands";
    for (HumanoidNPC* member : gang) {
        SCOPED_TRACE(member->GetGameObject()->Name());
        // The controller is asked for anew at each check, and tested for null first, because a
        // member has no smart one until it is roused. The member who was shot must turn on the
        // hero too.
        ASSERT_TRUE(Until([&] { return Smart(member) && Smart(member)->EnemyTarget() == player; }, 120))
            << "it turns on the hero";
    }
    for (HumanoidNPC* friendOf : {gang[1], gang[2]}) {
        SmartHumanoidController* smart = Smart(friendOf);
        ASSERT_NE(smart, nullptr);
        EXPECT_TRUE(Until([&] {
            // The archetype may be empty, so it is tested before it is read.
            const auto archetype = smart->WeaponController.Get()->CurrentArchetype();
            return archetype && *archetype == Game::Weapons::WeaponArchetype::Ranged;
        }, 120)) << "the pistol drawn at 9 m";
        EXPECT_TRUE(Until([&] { return smart->AttackEnemy(); }, 300)) << "it fights";
    }
    // They fire at him: their cartridges empty.
    for (HumanoidNPC* friendOf : {gang[1], gang[2]}) {
        auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(Smart(friendOf)->WeaponController.Get()->CurrentWeapon());
        ASSERT_NE(gun, nullptr);
        // Read just before the wait, so the count has to fall from here on; shots fired earlier
        // don't count.
        const int32_t loaded = gun->ammoInCartridgeCount;
        EXPECT_TRUE(Until([&] { return gun->ammoInCartridgeCount < loaded; }, 300)) << "it shoots";
    }
}

TEST_F(NpcPlaythrough, AKilledCivilianFallsAsARagdollDropsMoneyAndBringsAWantedStar) {
    Load();
    auto* events = Game::GlobalComponent::Qwest::GameEventManager::Existing();
    ASSERT_NE(events, nullptr);
    auto* recorder = events->GetGameObject()->AddComponent<KillRecorder>();
    // The recorder goes straight into the list of active achievements, and before the first punch,
    // so that the kill below reaches it.
    events->activeAchievements.emplace_back(recorder);
    auto& factions = FactionsManager::Instance();
    // Starting from no stars makes the single star at the end the work of this one kill.
    ASSERT_EQ(FactionsManager::WantedStars(factions.GetPlayerRelationsValue(Faction::Police)), 0);

    const engine::Transform* t = player->GetTransform();
    // Index 1 here and index 1 in the looks checked below belong together: change one and the
    // ragdoll's look no longer matches the civilian's.
    HumanoidNPC* civilian = NpcTemplates::Spawn(NpcTemplates::Names(NpcGroup::Civilian)[1], Ahead(0.8f) + Vector3(0, 0.05f, 0),
                                                engine::Quaternion::LookRotation(-t->Forward()));
    ASSERT_NE(civilian, nullptr);
    HumanoidStatusNPC* status = Status(civilian);
    ASSERT_NE(status, nullptr);
    Frames(10);
    // Lowered after the first frames, because starting up sets the health to full, and then a
    // punch or two will kill.
    status->Health.Current = 5;
    // Read before the fight, since the hero may pick the money up as soon as it falls.
    const int32_t money = PlayerInfoManager::Money();
    VirtualInput::SetButtonDown("Fire");
    const bool killed = Until([&] { return status->Dead; }, 300);
    VirtualInput::SetButtonUp("Fire");
    ASSERT_TRUE(killed);
    // The dead body's ragdoll: the one marked dead in play.
    GameObject* ragdoll = nullptr;
    // The mark may sit on any part of the ragdoll, so the root is taken, which is the object the
    // pool knows. With several marks active the last one found would win; this test kills one
    // civilian.
    for (auto* mark : E().FindObjectsOfType<Game::NPC::RagdollMark>())
        if (mark->GetGameObject()->ActiveInHierarchy()) ragdoll = mark->GetTransform()->Root()->GetGameObject();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->ActiveInHierarchy());
    EXPECT_EQ(PoolManager::Existing()->PrefabOf(ragdoll), Content::NpcLooks::Ragdoll(Content::NpcLooks::Looks(NpcGroup::Civilian)[1]).Get())
        << "the ragdoll in the civilian's own look: " << PoolManager::Existing()->PrefabOf(ragdoll)->Name();
    EXPECT_FALSE(civilian->GetGameObject()->ActiveInHierarchy()) << "the body went back to its pool";
    // The money falls beside the body, where the hero standing over it picks it up.
    ASSERT_TRUE(Until([&] { return PlayerInfoManager::Money() > money; }, 120)) << "no money dropped";
    ASSERT_EQ(recorder->kills.size(), 1u);
    EXPECT_EQ(recorder->kills[0], Faction::Civilian);
    EXPECT_EQ(FactionsManager::WantedStars(factions.GetPlayerRelationsValue(Faction::Police)), 1);
}

TEST_F(NpcPlaythrough, FarFromTheHeroTheGroupsGoBackToTheirPools) {
    Load();
    ASSERT_FALSE(InPlay(NpcGroup::Gang).empty());
    ASSERT_FALSE(InPlay(NpcGroup::Civilian).empty());
    // Collected before the hero leaves, because InPlay() no longer returns an NPC once it is
    // inactive. The pointers stay usable because pooled NPCs are deactivated, not destroyed.
    std::vector<HumanoidNPC*> all;
    for (NpcGroup g : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police})
        for (HumanoidNPC* npc : InPlay(g)) all.push_back(npc);
    // Everybody placed 300 m away from where the hero stands.
    const Vector3 hero = player->GetTransform()->Position();
    player->GetTransform()->SetPosition(hero + Vector3(0, 0, 300));
    auto* body = player->GetComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity, so he stays at the new place whether or not there
    // is ground under it.
    if (body) body->SetIsKinematic(true);
    ASSERT_TRUE(Until([&] {
        return std::none_of(all.begin(), all.end(),
                            [](HumanoidNPC* npc) { return npc->GetGameObject()->ActiveInHierarchy(); });
    }, 600)) << "the NPCs out of the active sectors are pooled";
    const PoolManager* pool = PoolManager::Existing();
    for (NpcGroup g : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police})
        for (const std::string& name : NpcTemplates::Names(g))
            EXPECT_GE(pool->VacantCount(engine::Templates::Get(name).Get()->Name()), 1) << name;
}

TEST_F(NpcPlaythrough, AKnockedDownNpcKeepsItsSpotWhileItsRagdollLies) {
    Load();
    const auto* placer = GameObject::Find("StreetNpcs")->GetComponent<Content::StreetNpcs>();
    const auto& spots = placer->Spots();
    ASSERT_FALSE(spots.empty());
    HumanoidNPC* npc = spots.front().npc.Get();
    ASSERT_NE(npc, nullptr);
    HumanoidStatusNPC* status = Status(npc);
    ASSERT_NE(status, nullptr);
    // Knocks the NPC down without killing it: its own object goes inactive while the ragdoll lies
    // in its place, so the spot looks empty to a check of active objects alone.
    status->ReplaceOnRagdoll(true);
    ASSERT_FALSE(npc->GetGameObject()->ActiveInHierarchy()) << "knocked down";
    // Far enough for a refill, the spot still in the active world.
    auto* body = player->GetComponent<engine::Rigidbody>();
    if (body) body->SetIsKinematic(true);
    // Ten metres past the hidden distance, so that distance can't be what holds a refill back;
    // nearer, the test would pass without proving anything.
    player->GetTransform()->SetPosition(spots.front().placement.position + Vector3(0, 0, Content::StreetNpcs::kHiddenDistance + 10));
    Frames(300);
    // Compares the object itself: another NPC of the same template in the spot would still fail.
    EXPECT_EQ(spots.front().npc.Get(), npc) << "no second NPC put in its place";
}

}  // namespace
