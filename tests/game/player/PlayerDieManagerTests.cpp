// The player's death on the game screen: the revive offer, the death sequence with its panel,
// respawn points, charges and the reported cause. The player is a plain damage model: the
// manager only needs its transform, its last hit and its resurrection.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/DeadScreenContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/economy/Achievement.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/npc/FactionsManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "game/platform/ZintuSDK/SDK.h"
#include "game/player/Human.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/hud/GameScreenFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Character::PlayerDieManager;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::PlayerInfoManager;
using DethType = PlayerDieManager::DethType;

// Hears the death reports on the game event bus.
struct DeathReports : Game::GlobalComponent::Achievement {
    // Kept in the order the reports arrive. The fixture compares its size with `reported` to tell
    // when the next one is in, so nothing may clear it in the middle of a test.
    std::vector<DethType> causes;
    void PlayerDeadEvent(DethType type) override { causes.push_back(type); }
};

// Each test loads its own scene, kills the body by writing its fields with Kill, then calls the
// manager directly. Frames are run by hand, so a check placed before the next Frame sees what the
// call did at once, and a check after it sees what the sequence did over time.
class PlayerDieTest : public hudtest::GameScreenTest {
protected:
    void SetUp() override {
        // The base comes first because the engine it provides loads the scene. Build must be
        // registered under the name before LoadSceneNow asks for it, and the feed and the dialog
        // can only be looked up once the scene stands.
        GameScreenTest::SetUp();
        engine::SceneManager::Register("Game_light_final", {[this](engine::Scene& s) { Build(s); }});
        ASSERT_TRUE(E().LoadSceneNow("Game_light_final"));
        Frames(2);
        feed = Game::GlobalComponent::InGameLogManager::Existing();
        ASSERT_NE(feed, nullptr);
        feed->StartedShowTime = 0;
        dialog = Game::UI::UniversalYesNoPanel::Instance();
        ASSERT_NE(dialog, nullptr);
    }

    void Build(engine::Scene& s) {
        Game::UI::AddGameScreen(s);
        // The game screen has to be added before this lookup. The listener hangs under the bus
        // object, and a null bus would crash on the next lines.
        GameObject* bus = GameObject::Find("GameEventManager");
        GameObject* reports = GameObject::Create("Reports");
        reports->GetTransform()->SetParent(bus->GetTransform(), false);
        deaths = reports->AddComponent<DeathReports>();
        // The city's points: the hospital and the police station apart, two ports on the bay.
        Point("HospitalRessurectPoint", Vector3(100, 0, 0), 90);
        Point("PoliceRessurectPoint", Vector3(-100, 0, 0), 180);
        // From the hero's place at (30, 0, -10), Port_1 is 50 away and Port_2 about 41.2, so a
        // drowned hero belongs at Port_2. Moving the hero or a port changes what the respawn table
        // expects.
        Point("Port_1", Vector3(0, 0, -50), 0);
        Point("Port_2", Vector3(40, 0, -50), 0);
        GameObject* hero = GameObject::Create("Hero");
        hero->GetTransform()->SetPosition(Vector3(30, 0, -10));
        body = hero->AddComponent<HitEntity>();
        auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        // The same body goes to both managers by hand, as no real player model exists here to set
        // itself up. The dead screen is added last, when the points and the body are in place.
        players->Player = body;
        interactions = GameObject::Create("PlayerInteractionsManager")
                           ->AddComponent<Game::Character::PlayerInteractionsManager>();
        interactions->Player = body;
        die = Game::UI::AddDeadScreen();
        die->TextTypingDelay = 0.1f;
        die->WaitingTime = 0.5f;
    }
    static void Point(const char* name, const Vector3& at, float yaw) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPositionAndRotation(at, engine::Quaternion::Euler(0, yaw, 0));
    }
    // The body dead of that kind of damage, from that hitter.
    void Kill(DamageType type, HitEntity* hitter = nullptr) {
        body->LastDamageType = type;
        // Written even when no hitter is given, so the owner of an earlier death does not leak
        // into the next one. Kill only marks the body; the test still has to call the manager.
        body->LastHitOwner = hitter;
        body->Dead = true;
    }
    HitEntity* Officer(Faction faction) {
        auto* officer = GameObject::Create("Officer")->AddComponent<HitEntity>();
        officer->Faction = faction;
        return officer;
    }
    // With this on, a death brings no revive offer and goes straight to the sequence. Tests that
    // are not about the offer switch it on for that reason.
    void Review(bool on) { Game::GlobalComponent::GameManager::Instance()->ToExamineVersion = on; }
    // Runs frames until the sequence and its report are over.
    void FinishSequence() {
        // Both conditions are needed: deadEventTriggered drops when the message is done, while the
        // report comes later. The loop gives up after 1200 frames, so a stuck sequence shows as a
        // failed check and not as a hang.
        for (int i = 0; i < 60 * 20 && (die->deadEventTriggered || deaths->causes.size() < reported + 1); ++i) Frame();
        reported = deaths->causes.size();
    }
    // Every feed line shown from now on, once the queue has drained.
    std::vector<std::string> FeedLines() {
        // Reading does not remove the lines. A caller that wants only its own lines must clear the
        // feed afterwards, and one that wants the latest takes the last element.
        for (int i = 0; i < 30 && feed->WaitingCount() > 0; ++i) Frame();
        std::vector<std::string> out;
        for (size_t i = 0; i < feed->ShownCount(); ++i)
            out.push_back(feed->ShownLine(i)->GetComponent<engine::Text>()->GetText());
        return out;
    }
    std::string Typed() const { return die->Links.DeadMessageText->GetText(); }
    float Black() const { return die->Links.BlackScreen->GetColor().a; }
    Vector3 At() const { return body->GetTransform()->Position(); }

    HitEntity* body = nullptr;
    PlayerDieManager* die = nullptr;
    Game::Character::PlayerInteractionsManager* interactions = nullptr;
    DeathReports* deaths = nullptr;
    Game::GlobalComponent::InGameLogManager* feed = nullptr;
    Game::UI::UniversalYesNoPanel* dialog = nullptr;
    // How many reports earlier sequences have already used up. FinishSequence waits for one more
    // than this and then moves it on.
    size_t reported = 0;
};

TEST_F(PlayerDieTest, ThreeRevivesInARowThenTheSequenceAndTheOfferIsBack) {
    // The manager puts the number of revives left in place of {0}. That is three less the revives
    // already used, so the three passes read 3, 2 and 1.
    die->WatchBillboradTips = "还剩{0}次";
    const Vector3 fell = At();
    for (int revive = 0; revive < 3; ++revive) {
        SCOPED_TRACE(revive);
        Kill(DamageType::Bullet);
        die->OnPlayerDie();
        ASSERT_TRUE(dialog->IsShown());
        EXPECT_EQ(dialog->ADModelMessageText->GetText(), "还剩" + std::to_string(3 - revive) + "次");
        // The debug SDK pays the video at once: up where he fell, nothing charged.
        dialog->YesClick();
        EXPECT_EQ(die->curADCount, revive + 1);
        EXPECT_FALSE(body->Dead);
        EXPECT_FALSE(die->deadEventTriggered);
        // A paid revive leaves him where he was, unlike the sequence, which carries him to a
        // respawn point.
        EXPECT_EQ(At(), fell);
        EXPECT_EQ(FeedLines().back(), "复活成功!");
    }
    // The fourth death in a row goes straight to the sequence, which resets the count.
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(die->deadEventTriggered);
    EXPECT_EQ(die->curADCount, 0);
    // The sequence has to be over before the next death, because a death during it starts nothing
    // new and would bring no offer.
    FinishSequence();
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->ADModelMessageText->GetText(), "还剩3次");
}

TEST_F(PlayerDieTest, ReviewModeARefusalAndAFailedVideoEndInTheSequence) {
    struct Case {
        const char* what;
        bool review;
        int answer;  // 0: none asked, 1: no, 2: yes but the video fails
    };
    // Three ways to end without a paid revive. All must lead to the same place: the sequence
    // started within the call, the count still 0 and the body at the hospital.
    const Case cases[] = {{"review mode", true, 0}, {"no", false, 1}, {"failed video", false, 2}};
    // A manager that asks the phone SDK (its stand-in fails every video) in place of the
    // screen's debug one, which pays at once.
    engine::Destroy(Game::GlobalComponent::SDKManager::Instance().GetGameObject());
    // The destroyed manager goes away in this frame, before its replacement is created.
    Frame();
    Game::ZintuSDK::DesktopSdkStandIn native;
    native.SetVideoAnswer(Game::ZintuSDK::DesktopSdkStandIn::Answer::Failure, "no fill");
    Game::ZintuSDK::SDK::ResetInstance();
    GameObject* sdk = GameObject::Create("SDKManager");
    // The object stays inactive while the component is added and its field set, so the manager
    // wakes with DebugSDK already false.
    sdk->SetActive(false);
    sdk->AddComponent<Game::GlobalComponent::SDKManager>()->DebugSDK = false;
    sdk->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Review(c.review);
        Kill(DamageType::Bullet);
        die->OnPlayerDie();
        // Only review mode skips the dialog. In the other two cases it must be up before the
        // answer is clicked.
        EXPECT_EQ(dialog->IsShown(), c.answer != 0);
        if (c.answer == 1) dialog->NoClick();
        if (c.answer == 2) dialog->YesClick();
        EXPECT_TRUE(die->deadEventTriggered);
        EXPECT_EQ(die->curADCount, 0);
        FinishSequence();
        EXPECT_FALSE(body->Dead);
        EXPECT_EQ(At(), Vector3(100, 0, 0)) << "at the hospital";
    }
    // Counts the calls carrying the revive video's command. Of the three cases only the yes gets
    // as far as the SDK, hence one; review mode and the refusal must not ask at all.
    int revives = 0;
    for (const auto& call : native.Calls()) revives += call.cmd == 1038;
    EXPECT_EQ(revives, 1) << "the revive video asked for once";
}

TEST_F(PlayerDieTest, RespawnPointAndChargeByCauseAndMoney) {
    HitEntity* police = Officer(Faction::Police);
    HitEntity* gang = Officer(Faction::Gang);
    struct Case {
        const char* what;
        DamageType type;
        HitEntity* hitter;
        int32_t money;
        bool noPorts;
        Vector3 point;
        int32_t moneyAfter;
        std::vector<std::string> feed;
    };
    // The rows pin down the charge. A police hitter costs 1000 and other deaths 500, taken only
    // when the money covers it: 1000 leaves 0, 700 leaves 200, while 999 and 499 stay whole with
    // no feed line. Drowning goes before the police hitter and a port costs 0, reported as -0 when
    // he has money and not at all when he has none.
    const std::vector<Case> cases{
        {"drowned, broke", DamageType::Water, nullptr, 0, false, {40, 0, -50}, 0, {}},
        {"drowned: the nearer port, free", DamageType::Water, gang, 5, false, {40, 0, -50}, 5, {"-0 金钱"}},
        {"police bullet", DamageType::Bullet, police, 1000, false, {-100, 0, 0}, 0, {"-1000 金钱"}},
        {"police, 999: free and silent", DamageType::MeleeHit, police, 999, false, {-100, 0, 0}, 999, {}},
        {"drowned while the police shot", DamageType::Water, police, 2000, false, {40, 0, -50}, 2000, {"-0 金钱"}},
        {"gang bullet", DamageType::Bullet, gang, 700, false, {100, 0, 0}, 200, {"-500 金钱"}},
        {"a fall, 499", DamageType::Collision, nullptr, 499, false, {100, 0, 0}, 499, {}},
        {"drowned without ports: the hospital", DamageType::Water, nullptr, 500, true, {100, 0, 0}, 0, {"-500 金钱"}},
    };
    // A copy, because one row empties the manager's list. It is put back after the loop for the
    // tie check.
    const auto ports = die->Ports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no port to go to, a drowned hero falls back to the hospital and also pays its
        // price, 500 to 0 in that row.
        die->Ports = c.noPorts ? decltype(ports){} : ports;
        body->GetTransform()->SetPosition(Vector3(30, 0, -10));
        PlayerInfoManager::SetMoney(c.money);
        Kill(c.type, c.hitter);
        // Starts below the range the event can pass, so a value of 0 or more proves that the event
        // was raised.
        float resurrected = -1;
        // The handler holds a reference to a variable of this pass, so it is removed before the
        // pass ends; left in place, the next resurrection would write to a dead variable.
        auto token = die->PlayerResurrectEvent += [&](float t) { resurrected = t; };
        // Called directly, past the offer, the fade and the typed message, so the rows need no
        // sequence to be waited out.
        die->RessurectPlayer();
        die->PlayerResurrectEvent.Remove(token);
        EXPECT_FALSE(body->Dead);
        EXPECT_EQ(At(), c.point);
        EXPECT_EQ(PlayerInfoManager::Money(), c.moneyAfter);
        EXPECT_GE(resurrected, 0);
        EXPECT_EQ(FeedLines(), c.feed);
        // Empties the feed so the next row sees only its own lines. It runs from the end because
        // removal shortens the list, and the test before the decrement stops at 0 without the
        // unsigned index wrapping.
        for (size_t i = feed->ShownCount(); i-- > 0;) feed->RemoveMessageImmediate(feed->ShownLine(i));
    }
    die->Ports = ports;
    // A transformer pays nothing; the first of equally near ports wins.
    PlayerInfoManager::SetMoney(800);
    PlayerDieManager::Charge(500, true);
    EXPECT_EQ(PlayerInfoManager::Money(), 800);
    // From x 20 both ports are 20 away, at x 0 and x 40. The tie must stay with the one listed
    // first, so a search that accepts an equal distance would fail here.
    EXPECT_EQ(die->NearestPort(Vector3(20, 0, -50)), die->Ports.at(0).Get());
}

TEST_F(PlayerDieTest, TheReportedCauseFollowsTheDeathAndTheWheel) {
    Review(true);
    struct Case {
        const char* what;
        DamageType type;
        bool atTheWheel;
        DethType cause;
    };
    // Only four kinds of damage have a cause of their own; melee and energy report None. The wheel
    // overrides the kind, so water there is a car accident, and the last row shows that the wheel
    // does not stick to the following death.
    const Case cases[] = {
        {"water", DamageType::Water, false, DethType::Drowing},
        {"explosion", DamageType::Explosion, false, DethType::Explosion},
        {"collision", DamageType::Collision, false, DethType::Falling},
        {"bullet", DamageType::Bullet, false, DethType::Shooting},
        {"melee", DamageType::MeleeHit, false, DethType::None},
        {"energy", DamageType::Energy, false, DethType::None},
        {"at the wheel, drowned", DamageType::Water, true, DethType::CarAccident},
        {"on foot again after the wheel", DamageType::Bullet, false, DethType::Shooting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the death, as DieInCar would do it. The sequence must leave it false, or the
        // next row would report another car accident.
        die->dieInCar = c.atTheWheel;
        Kill(c.type);
        die->OnPlayerDie();
        FinishSequence();
        ASSERT_EQ(deaths->causes.size(), reported);
        EXPECT_EQ(deaths->causes.back(), c.cause);
        EXPECT_FALSE(die->dieInCar);
    }
}

TEST_F(PlayerDieTest, ARevivalAtTheWheelLeavesTheNextDeathOnFootItsOwnCause) {
    // DieInCar does nothing unless he is in a vehicle, as the end of this test checks.
    interactions->inVehicle = true;
    Kill(DamageType::Collision);
    interactions->DieInCar();
    EXPECT_TRUE(die->dieInCar);
    ASSERT_TRUE(dialog->IsShown());
    dialog->YesClick();
    // The paid revive has to clear the mark itself, because no sequence runs to do it. Otherwise
    // the later shot on foot would be reported as a car accident.
    EXPECT_FALSE(die->dieInCar);
    interactions->inVehicle = false;
    // Out of the car, shot; hits after the respawn do not change the cause of that death.
    Review(true);
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    for (int i = 0; i < 60 && die->deadEventTriggered; ++i) Frame();
    // Changed after the death but before its report is waited for. A cause read only when the
    // report goes out would come out as Explosion.
    body->LastDamageType = DamageType::Explosion;
    FinishSequence();
    // Exactly one entry: the death he was revived from is never reported.
    EXPECT_EQ(deaths->causes, std::vector<DethType>{DethType::Shooting});
    // Not in a vehicle: the wheel's death does nothing.
    interactions->DieInCar();
    EXPECT_FALSE(die->dieInCar);
    EXPECT_FALSE(die->deadEventTriggered);
}

TEST_F(PlayerDieTest, TheMessageIsTypedInRealTimeWhileTheGameStands) {
    Review(true);
    die->TextTypingDelay = 0.2f;
    die->WaitingTime = 1;
    die->DeadMessage = "你死了";
    GameObject* hud = GameObject::Find("UI/Canvas/Game");
    // Counts how often a sequence starts. The second death below must not add to it.
    int diedEvents = 0;
    die->PlayerDiedEvent += [&](float) { ++diedEvents; };
    engine::Time::SetTimeScale(0);
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    // A second death while the sequence runs only resets the count.
    engine::LogCapture log;
    // Set to something other than 0 so that the reset by the second death can be seen.
    die->curADCount = 2;
    die->PlayerDie();
    EXPECT_EQ(die->curADCount, 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "Dead.."), 1);
    EXPECT_EQ(diedEvents, 1);
    EXPECT_TRUE(die->Links.DeadPanel->ActiveSelf());
    EXPECT_FALSE(hud->ActiveSelf());
    // The fade counts frames; the respawn follows at full black.
    int frames = 0;
    // The body must stay dead in every frame before full black, so that nobody sees him jump to
    // the respawn point. The limit of 30 keeps a fade that never ends from hanging the test.
    while (Black() < 1 && frames < 30) {
        EXPECT_TRUE(body->Dead);
        Frame(0.05);
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    Frame(0.05);
    EXPECT_FALSE(body->Dead);
    // One character per 0.2 s of real time (three bytes each), a second with all of it, then
    // erased from the end at twice the pace.
    std::vector<std::string> seen{Typed()};
    // 70 frames of 0.05 s make 3.5 s. The message needs about 1.9 s: three characters at 0.2 s,
    // one second standing, three at 0.1 s. Only changes are recorded, so the list checks the order
    // of the texts and not their exact times.
    for (int i = 0; i < 70; ++i) {
        Frame(0.05);
        if (Typed() != seen.back()) seen.push_back(Typed());
    }
    // Each step is a whole character. Cutting by single bytes would put broken text between these
    // entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"你", "你死", "你死了", "你死", "你", ""}));
    EXPECT_FALSE(die->deadEventTriggered);
    Frames(10, 0.05);
    EXPECT_EQ(Black(), 0);
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_FALSE(die->Links.DeadPanel->ActiveSelf());
    // The report waits two seconds of game time.
    Frames(100, 0.05);
    // Five seconds of real time have gone by, but with the time scale at 0 the wait for the report
    // has not moved.
    EXPECT_TRUE(deaths->causes.empty());
    engine::Time::SetTimeScale(1);
    Frames(130);
    EXPECT_EQ(deaths->causes, std::vector<DethType>{DethType::Shooting});
}

TEST_F(PlayerDieTest, DeadAgainAsTheBlackClearsTheGameScreenStillComesBackAndBothAreReported) {
    Review(true);
    GameObject* hud = GameObject::Find("UI/Canvas/Game");
    Kill(DamageType::Water);
    die->OnPlayerDie();
    // Stops as soon as the message is done. The panel is still up while the black clears, and the
    // check below makes sure the second death falls into that gap.
    for (int i = 0; i < 600 && die->deadEventTriggered; ++i) Frame();
    ASSERT_TRUE(die->Links.DeadPanel->ActiveSelf()) << "still fading out";
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    // The flag was already down, so this counts as a new death with its own sequence. What is left
    // of the first one must neither hide the panel for good nor keep the game screen off.
    EXPECT_TRUE(die->deadEventTriggered);
    Frames(60 * 12);
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_FALSE(die->Links.DeadPanel->ActiveSelf());
    // The second death neither cancels the first report nor overwrites its cause.
    EXPECT_EQ(deaths->causes, (std::vector<DethType>{DethType::Drowing, DethType::Shooting}));
}

TEST_F(PlayerDieTest, WithoutAFadeTheRespawnHappensAtOnceAndAQuestPointWins) {
    Review(true);
    // With no fade to wait for, the respawn happens inside OnPlayerDie, which is why the body is
    // checked without running a frame.
    die->BlackScreenLevel = 0;
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    EXPECT_FALSE(body->Dead);
    EXPECT_EQ(At(), Vector3(100, 0, 0));
    FinishSequence();

    auto quest = std::make_shared<Game::GlobalComponent::Qwest::Qwest>();
    quest->UsePlayerTaskPoint = true;
    quest->PlayerPosition = Vector3(7, 0, 7);
    // A quest waiting here with its point switched on goes before the hospital, where the same
    // bullet sent him above.
    Game::GlobalComponent::Qwest::GameEventManager::Existing()->WillQwest = quest;
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    EXPECT_EQ(At(), Vector3(7, 0, 7));
}

TEST_F(PlayerDieTest, TheDeathMakesPeaceWithThePoliceAndTheirFriends) {
    using Game::GlobalComponent::FactionsManager;
    using Game::GlobalComponent::Relations;
    // The screen's manager (its wanted meter's), with the police and the army friends.
    FactionsManager* factions = FactionsManager::Existing();
    ASSERT_NE(factions, nullptr);
    // Replaces the whole list, leaving one tie: the military are friends of the police, and the
    // gang has none.
    factions->NpcRelationsList = {{Faction::Police, Faction::Military, Relations::Friendly}};
    factions->ChangePlayerRelations(Faction::Police, Relations::Hostile);
    factions->ChangePlayerRelations(Faction::Military, Relations::Hostile);
    factions->ChangePlayerRelations(Faction::Gang, Relations::Hostile);
    Review(true);
    Kill(DamageType::Bullet, Officer(Faction::Police));
    die->OnPlayerDie();
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Police), Relations::Neutral);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Military), Relations::Neutral);
    // The gang is no friend of the police, so its hostility outlives the death. Making peace with
    // everybody would fail here.
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Gang), Relations::Hostile);
}

TEST_F(PlayerDieTest, TheFirstRagdollListedForTheDamageKind) {
    GameObject* burnt = GameObject::Create("Burnt");
    GameObject* soaked = GameObject::Create("Soaked");
    GameObject* second = GameObject::Create("SecondBurnt");
    // The explosion is listed twice to show that the search stops at the first match. A kind that
    // is not listed gives null.
    die->RagdolChangers = {{DamageType::Explosion, burnt}, {DamageType::Water, soaked}, {DamageType::Explosion, second}};
    EXPECT_EQ(die->GetSpecificRagdoll(DamageType::Explosion), burnt);
    EXPECT_EQ(die->GetSpecificRagdoll(DamageType::Water), soaked);
    EXPECT_EQ(die->GetSpecificRagdoll(DamageType::Bullet), nullptr);
}

TEST_F(PlayerDieTest, TheVehicleButtons) {
    GameObject* in = GameObject::Create("GetIn");
    GameObject* out = GameObject::Create("GetOut");
    {
        // Without the buttons the manager says so once, not at each of its ticks.
        engine::LogCapture log;
        interactions->SwitchInOutVehicleButtons(true, true, false, false);
        Frames(30);
        // At most one and not exactly one, because the frames of SetUp ran before the capture
        // began and may have used the warning up.
        EXPECT_LE(log.Count(engine::LogType::Warning, "GetOutButton or GetInButton is not set"), 1);
    }
    interactions->GetInVehicleButton = in;
    interactions->GetOutVehicleButton = out;
    struct Case {
        bool vehicleIn, vehicleOut, hasDrive, review, inShown, outShown;
    };
    // The way out has priority: row four asks for both buttons and gets only that one. Otherwise
    // the way in is shown when asked for. In these rows neither having a drive nor review mode
    // changes the outcome.
    const Case cases[] = {{true, false, false, false, true, false},
                          {false, true, true, false, false, true},
                          {true, false, true, false, true, false},
                          {true, true, true, true, false, true},
                          {true, false, false, true, true, false}};
    for (const Case& c : cases) {
        Review(c.review);
        // No frame runs between this call and the checks, as the manager's own tick would ask for
        // other states.
        interactions->SwitchInOutVehicleButtons(c.vehicleIn, c.vehicleOut, false, c.hasDrive);
        EXPECT_EQ(in->ActiveSelf(), c.inShown);
        EXPECT_EQ(out->ActiveSelf(), c.outShown);
    }
    // Just out of a vehicle: the change waits, and both buttons take the last states asked (here the
    // manager's own tick, with no vehicle near, asks to hide them).
    Review(false);
    interactions->outFromCar = true;
    interactions->SwitchInOutVehicleButtons(true, true, false, false);
    Frames(170);
    // Still what the last row of the table left, although both buttons have been asked for since.
    EXPECT_TRUE(in->ActiveSelf());
    EXPECT_FALSE(out->ActiveSelf());
    EXPECT_TRUE(interactions->outFromCar);
    Frames(20);
    // Somewhere between 170 and 190 frames the wait ends. The request for both is never shown,
    // because the tick's later one replaced it.
    EXPECT_FALSE(in->ActiveSelf());
    EXPECT_FALSE(out->ActiveSelf());
    EXPECT_FALSE(interactions->outFromCar);
    // The death hides both at once.
    Review(true);
    Kill(DamageType::Bullet);
    die->OnPlayerDie();
    EXPECT_FALSE(in->ActiveSelf());
    EXPECT_FALSE(out->ActiveSelf());
}

}  // namespace
