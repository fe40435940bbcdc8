// The factions manager: relations of any two sides, the player's standing through attacks
// and crimes, the police's cooling back after the quiet period, the wanted stars, and the
// saved standings with their stored texts.
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/npc/FactionsContent.h"
#include "content/ui/UIWidgets.h"
#include "content/ui/WantedMeterContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/core/NotInitializedException.h"
#include "game/core/PoolManager.h"
#include "game/hud/WantedMeter.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEntity.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;
using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using Game::Character::HitEntity;
using F = Game::GlobalComponent::Faction;
using R = Game::GlobalComponent::Relations;

namespace Game::GlobalComponent {
// Readable failures: factions by name.
void PrintTo(Faction f, std::ostream* os) { *os << ToString(f); }
}  // namespace Game::GlobalComponent

namespace {

// Civilians and the army under police protection, a gang against the police and the mafia.
const std::vector<NpcRelations> kTable{
    {F::Civilian, F::Police, R::Friendly},
    {F::Military, F::Police, R::Friendly},
    {F::Gang, F::Police, R::Hostile},
    {F::Gang, F::Mafia, R::Hostile},
};

// Tests build their manager through Make, and one that needs a second manager calls Remove on the
// first, because Instance() answers with a single one.
class FactionsTest : public coretest::CoreTest {
protected:
    void TearDown() override {
        // This runs after each test, including those that never registered the template.
        for (const char* n : {"Prefab/Test/Civilian"}) engine::Templates::Unregister(n);
        coretest::CoreTest::TearDown();
    }
    // Set up before it wakes, as the scene sets it.
    FactionsManager* Make(const std::vector<NpcRelations>& table, const std::vector<PlayerRelations>& defaults = {}) {
        GameObject* go = GameObject::Create("FactionsManager");
        // The object is switched off before the component is added, so the manager does not wake
        // while its two lists are still empty.
        go->SetActive(false);
        auto* f = go->AddComponent<FactionsManager>();
        f->NpcRelationsList = table;
        f->PlayerDefaultRelations = defaults;
        // Waking reads the saved standings first and then adds the defaults for factions the save
        // did not bring. Anything a test wants loaded must therefore be in PlayerPrefs before Make
        // is called.
        go->SetActive(true);
        return f;
    }
    // The extra frame lets the destruction take effect. After it Instance() throws again and the
    // next Make starts with no older manager around.
    void Remove(FactionsManager* f) {
        engine::Destroy(f->GetGameObject());
        Frame();
    }
    // Each call creates a new entity, so several attacks on Person(...) count as attacks on
    // different victims. An attack on one and the same entity counts once.
    HitEntity* Person(F faction) {
        auto* e = GameObject::Create("Person")->AddComponent<HitEntity>();
        e->Faction = faction;
        return e;
    }
    // Whole physics steps until the game clock reaches t.
    void StepUntil(float t) {
        while (engine::Time::GetTime() < t) FixedSteps(1);
    }
};

TEST_F(FactionsTest, RelationsOfAnyTwoFactions) {
    // The three standings sit at the edges of the thresholds: -10 is just hostile, 10 is just
    // friendly and 9.99 is still neutral. The police get no default, so their standing with the
    // player reads 0.
    FactionsManager* f = Make(kTable, {{F::Gang, -10.0f}, {F::Mafia, 10.0f}, {F::Yakuza, 9.99f}});
    struct Case {
        F a, b;
        R expected;
    };
    // The first rows fix the order of the rules. NoneFaction is neutral even to itself, so it has
    // to be ruled out before the rule that makes equal factions friendly, which answers Player
    // with Player and Gang with Gang.
    const std::vector<Case> cases{
        {F::NoneFaction, F::NoneFaction, R::Neutral},
        {F::NoneFaction, F::Player, R::Neutral},
        {F::Police, F::NoneFaction, R::Neutral},
        {F::Player, F::Player, R::Friendly},
        {F::Gang, F::Gang, R::Friendly},
        // Pairs with the player answer from the standing, in both orders.
        {F::Player, F::Gang, R::Hostile},
        {F::Gang, F::Player, R::Hostile},
        {F::Mafia, F::Player, R::Friendly},
        {F::Player, F::Yakuza, R::Neutral},
        {F::Player, F::Police, R::Neutral},
        // NPC pairs from the table, in both orders.
        {F::Gang, F::Police, R::Hostile},
        {F::Police, F::Gang, R::Hostile},
        {F::Police, F::Civilian, R::Friendly},
        {F::Mafia, F::Gang, R::Hostile},
        {F::Military, F::Rednecks, R::Neutral},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->GetRelations(c.a, c.b), c.expected) << ToString(c.a) << " / " << ToString(c.b);
}

// A lookup that finds no row writes a neutral one, so asking changes the list. The row keeps the
// order of the first question, and later lookups match it both ways round, which keeps the list
// from growing on each call.
TEST_F(FactionsTest, AnUnknownPairIsNeutralAndAddedToTheTableOnce) {
    FactionsManager* f = Make(kTable);
    // kTable has four rows, so the first question about Yakuza and Rednecks brings the list to
    // five, and the two that follow must leave it there.
    const size_t rows = f->NpcRelationsList.size();
    EXPECT_EQ(f->GetNpcRelations(F::Yakuza, F::Rednecks), R::Neutral);
    ASSERT_EQ(f->NpcRelationsList.size(), rows + 1);
    EXPECT_EQ(f->NpcRelationsList.back().FirstFaction, F::Yakuza);
    EXPECT_EQ(f->NpcRelationsList.back().SecondFaction, F::Rednecks);
    EXPECT_EQ(f->GetNpcRelations(F::Rednecks, F::Yakuza), R::Neutral);
    EXPECT_EQ(f->GetNpcRelations(F::Yakuza, F::Rednecks), R::Neutral);
    EXPECT_EQ(f->NpcRelationsList.size(), rows + 1);
    // The plain lookup has no rule for a faction with itself: only a row answers it.
    EXPECT_EQ(f->GetNpcRelations(F::Police, F::Police), R::Neutral);
    // A standing nobody set reads 0 and is added.
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Transformer), 0.0f);
    // The record is appended by the read itself, so a mere query makes PlayerRelationsList()
    // longer.
    EXPECT_EQ(f->PlayerRelationsList().back().NpcFaction, F::Transformer);
}

// Both thresholds are inclusive: -10 is already hostile and 10 already friendly, while -9.99 and
// 9.99 are neutral. The value has no limit of its own, so -10.5 and 250 are accepted as they are.
TEST(PlayerRelationsRecord, ThresholdsReadAndWriteTheRelation) {
    struct Case {
        float value;
        R expected;
    };
    for (const Case& c : std::vector<Case>{{-10.0f, R::Hostile},
                                           {-10.5f, R::Hostile},
                                           {-9.99f, R::Neutral},
                                           {0.0f, R::Neutral},
                                           {9.99f, R::Neutral},
                                           {10.0f, R::Friendly},
                                           {250.0f, R::Friendly}}) {
        PlayerRelations r(F::Gang, c.value);
        EXPECT_EQ(r.CurrentRelations(), c.expected) << c.value;
    }
    // Writing a relation replaces the number with the one standing for that relation, so the 3.0
    // is lost: hostile gives -10, friendly 10 and neutral 0.
    PlayerRelations r(F::Gang, 3.0f);
    for (const auto& [rel, value] : std::vector<std::pair<R, float>>{
             {R::Hostile, -10.0f}, {R::Friendly, 10.0f}, {R::Neutral, 0.0f}}) {
        r.SetCurrentRelations(rel);
        EXPECT_EQ(r.RelationValue, value);
    }
}

TEST_F(FactionsTest, WithoutAManagerTheAccessorThrows) {
    try {
        FactionsManager::Instance();
        FAIL() << "no exception";
    } catch (const NotInitializedException& e) {
        EXPECT_STREQ(e.what(), "FactionsManager is not initialized");
    }
    FactionsManager* f = Make(kTable);
    EXPECT_EQ(&FactionsManager::Instance(), f);
    // The accessor must not keep answering with a destroyed manager, so the same exception is
    // expected again after the removal.
    Remove(f);
    EXPECT_THROW(FactionsManager::Instance(), NotInitializedException);
}

// A victim counts as protected when the table makes its faction friendly to the police. Each such
// attack takes one point from the police and from the factions friendly to them, until the police
// standing reaches -10 and they are hostile.
TEST_F(FactionsTest, AttacksOnProtectedPeopleAreCrimesUntilThePoliceAreHostile) {
    FactionsManager* f = Make(kTable);
    std::vector<float> police;
    for (int i = 0; i < 11; ++i) {
        // The clock moves before every attack, so the crime time of the last one differs from
        // those before it and the check below can tell a restart from an old value.
        FixedSteps(1);
        f->PlayerAttackHuman(Person(F::Civilian));
        police.push_back(f->GetPlayerRelationsValue(F::Police));
        if (i == 10) {
            EXPECT_FLOAT_EQ(f->LastCrimeTime(), engine::Time::GetTime()) << "the quiet period restarts";
        }
    }
    // The tenth attack reaches -10. The eleventh finds the police already hostile, so it takes no
    // further point and only renews the crime time. Whole numbers this small are exact in a float,
    // so comparing with == is sound.
    EXPECT_EQ(police, (std::vector<float>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -10}));
    // The police's friends share every counted crime; their enemies do not.
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Civilian), -10.0f);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Military), -10.0f);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Gang), 0.0f);
    EXPECT_EQ(f->GetRelations(F::Police, F::Player), R::Hostile);
}

TEST_F(FactionsTest, AttacksThatAreNoCrime) {
    FactionsManager* f = Make(kTable);
    f->PlayerAttackHuman(Person(F::Gang));       // an enemy of the police
    f->PlayerAttackHuman(Person(F::Rednecks));   // nobody the police protect
    f->PlayerAttackHuman(nullptr);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), 0.0f);
    EXPECT_EQ(f->LastCrimeTime(), 0.0f);
}

// The manager remembers which victims it has counted. Pooled people are reused, so that memory has
// to end when the body goes back to the pool, or a person taken out again could be attacked at no
// cost.
TEST_F(FactionsTest, OneVictimIsOneCrimePerLifeInTheWorld) {
    // The template sets the faction, so the victim is a protected civilian in both of its lives.
    engine::Templates::Register("Prefab/Test/Civilian",
                                [](GameObject& root) { root.AddComponent<HitEntity>()->Faction = F::Civilian; });
    auto* pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    FactionsManager* f = Make(kTable);
    GameObject* prefab = engine::Templates::Get("Prefab/Test/Civilian").Get();
    auto* victim = pool->GetFromPool(prefab)->GetComponent<HitEntity>();

    f->PlayerAttackHuman(victim);
    f->PlayerAttackHuman(victim);
    // Two attacks on the same living victim cost one point in total.
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), -1.0f);
    EXPECT_TRUE(f->IsCountedVictim(victim));

    ASSERT_TRUE(pool->ReturnToPool(victim));
    EXPECT_FALSE(f->IsCountedVictim(victim));
    // The pool may hand back the very same object here. The attack still counts as a new crime,
    // which takes the standing from -1 to -2.
    auto* again = pool->GetFromPool(prefab)->GetComponent<HitEntity>();
    f->PlayerAttackHuman(again);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), -2.0f);
}

TEST_F(FactionsTest, ReviewModeCrimesChangeNothingUnlessThePoliceAreHostile) {
    auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    // With this flag set, crimes are ignored as long as the police are not hostile: neither the
    // standings nor the crime time move.
    game->ToExamineVersion = true;
    FactionsManager* f = Make(kTable);
    // The clock is moved off 0 first, so a crime time of 0 further down shows that no crime was
    // recorded.
    FixedSteps(5);
    f->CommitedACrime();
    f->PlayerAttackHuman(Person(F::Civilian));
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), 0.0f);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Civilian), 0.0f);
    EXPECT_EQ(f->LastCrimeTime(), 0.0f);

    // Given a relation, ChangePlayerRelations puts the standing at that relation's threshold, here
    // -10. Given a number, it adds that number to the standing.
    f->ChangePlayerRelations(F::Police, R::Hostile);
    FixedSteps(5);
    f->CommitedACrime();
    // Once the police are hostile a crime is recorded despite the flag, but only as a new crime
    // time. The standing stays at -10.
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), -10.0f);
    EXPECT_FLOAT_EQ(f->LastCrimeTime(), engine::Time::GetTime());
}

// Once a second the manager checks whether thirty seconds have passed since the last crime. If so,
// and the police standing is below 0, it adds half a point to the police and to their friends.
TEST_F(FactionsTest, ThePoliceCoolBackHalfAPointASecondAfterThirtyQuietSeconds) {
    FactionsManager* f = Make(kTable);
    FixedSteps(1);   // the one-second tick starts here
    // Twenty-five steps of 0.02 s make half a second. Ticks then fall at 0.5, 1.5, 2.5 and so on
    // after the crime, so rounding in the clock cannot push one across a checkpoint.
    FixedSteps(25);  // halfway between two ticks
    f->SetPlayerRelations(F::Police, -10.0f);  // also restarts the quiet period
    const float crime = f->LastCrimeTime();
    EXPECT_FLOAT_EQ(crime, engine::Time::GetTime());

    struct Checkpoint {
        float after;
        float police, military;
    };
    // Ticks fall half a second off the checkpoints.
    const std::vector<Checkpoint> checkpoints{
        {10.3f, -10.0f, 0.0f},  {30.3f, -10.0f, 0.0f}, {30.7f, -9.5f, 0.5f},
        {34.7f, -7.5f, 2.5f},   {50.7f, 0.0f, 10.0f},  {60.7f, 0.0f, 10.0f},
    };
    // The first tick past thirty seconds comes at 30.5, so 30.7 shows one step: -10 + 0.5 = -9.5.
    // By 34.7 there were five steps, giving -7.5. The twentieth, at 49.5, brings the police to 0,
    // and from then on the military stay at 10 as well.
    for (const Checkpoint& c : checkpoints) {
        StepUntil(crime + c.after);
        EXPECT_FLOAT_EQ(f->GetPlayerRelationsValue(F::Police), c.police) << c.after << " s after the crime";
        // The police's friends rise with every step, whatever their own standing.
        EXPECT_FLOAT_EQ(f->GetPlayerRelationsValue(F::Military), c.military) << c.after << " s after the crime";
    }
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Gang), 0.0f);

    // A small debt overshoots by the last step, then stays.
    f->ChangePlayerRelations(F::Police, -0.2f);
    // The tick at 61.5 finds -0.2 and adds 0.5, which gives 0.3. The one at 62.5 finds no debt and
    // adds nothing. The numeric change did not restart the quiet period, or the standing would
    // still be -0.2 here.
    StepUntil(crime + 62.7f);
    EXPECT_FLOAT_EQ(f->GetPlayerRelationsValue(F::Police), 0.3f);
}

TEST_F(FactionsTest, ANewCrimeKeepsTheQuietPeriodFromStarting) {
    FactionsManager* f = Make(kTable);
    f->ChangePlayerRelations(F::Police, R::Hostile);
    // Crimes fall at 0.5, 20.5 and 40.5 seconds, never thirty seconds apart, so no cooling can
    // begin between them.
    for (int s = 0; s < 60; s += 20) {
        StepUntil(float(s) + 0.5f);
        f->CommitedACrime();
    }
    // The last crime was at 40.5, so the quiet period ends at 70.5. At 69 the standing must be
    // untouched, and by 72 at least one tick has raised it.
    StepUntil(69.0f);
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), -10.0f);
    StepUntil(72.0f);
    EXPECT_GT(f->GetPlayerRelationsValue(F::Police), -10.0f);
}

// Every two full points of standing make one star and the rest is dropped, so -9.9 gives four and
// -10 gives five. The function itself has no upper limit of five: -12 gives six.
TEST(WantedStars, FromThePoliceStanding) {
    struct Case {
        float standing;
        int32_t stars;
    };
    // Converting NaN or a number too large for int32_t is undefined in C++, so both need an answer
    // of their own: no stars for NaN and the largest integer for a huge debt.
    const std::vector<Case> cases{
        {0.0f, 0},   {-1.9f, 0}, {-2.0f, 1},  {-9.9f, 4},
        {-10.0f, 5}, {-12.0f, 6}, {4.5f, 2},  // the magnitude counts: a good standing shows stars too
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-1.0e30f, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(FactionsManager::WantedStars(c.standing), c.stars) << c.standing;
}

TEST_F(FactionsTest, TheMeterShowsThePoliceStandingOnTheGameScreen) {
    GameObject* canvas = Game::Content::UIWidgets::MakeCanvas("GameScreenCanvas", 10);
    GameObject* meterRoot = Game::UI::AddWantedMeter(canvas);
    auto* meter = meterRoot->GetComponent<Game::UI::WantedMeter>();
    // Make is not called in this test: once the canvas and meter are built a manager exists,
    // already linked to the two sliders read below.
    FactionsManager& f = FactionsManager::Instance();
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(meter->Stars.size(), 5u);
    engine::Slider* stars = f.CopRelationSlider.Get();
    engine::Slider* magnitude = f.CopRelationSubSlider.Get();
    ASSERT_TRUE(stars && magnitude);
    // The ranges matter because a slider holds its value within them. The first shows whole stars
    // up to 5, the second the size of the standing up to 10.
    EXPECT_EQ(stars->MaxValue(), 5.0f);
    EXPECT_EQ(magnitude->MaxValue(), 10.0f);

    struct Case {
        float police;
        float starValue, magnitudeValue;
        int32_t lit;
    };
    // At -9.9 the star slider shows 4 while the other shows 9.9, and at -1.5 there is no star yet
    // but the second slider already reads 1.5. At -12 both are held at their maximum, 5 and 10.
    const std::vector<Case> cases{
        {-3.0f, 1, 3, 1}, {-9.9f, 4, 9.9f, 4}, {-10.0f, 5, 10, 5},
        // Six stars are more than the slider holds: it shows its maximum.
        {-12.0f, 5, 10, 5}, {-1.5f, 0, 1.5f, 0}, {6.0f, 3, 6, 3},
    };
    for (const Case& c : cases) {
        f.SetPlayerRelations(F::Police, c.police);
        EXPECT_EQ(stars->Value(), c.starValue) << c.police;
        EXPECT_FLOAT_EQ(magnitude->Value(), c.magnitudeValue) << c.police;
        EXPECT_EQ(meter->LitStars(), c.lit) << c.police;
        // Stars light up from index 0 on, so with three lit, indexes 0 to 2 have the lit colour
        // and 3 and 4 the dim one.
        for (int32_t i = 0; i < 5; ++i) {
            const engine::Color& shown = meter->Stars[size_t(i)]->GetColor();
            EXPECT_TRUE(shown == (i < c.lit ? meter->LitColor : meter->DimColor)) << c.police << " star " << i;
        }
    }
    // Only changes of the police standing move the meter.
    f.SetPlayerRelations(F::Gang, -10.0f);
    // Three is what the last case left behind, a police standing of 6. A gang standing of -10
    // would have meant five.
    EXPECT_EQ(meter->LitStars(), 3);
}

TEST_F(FactionsTest, TheStandingsAreSavedAsTwoArraysWithoutPoliceAndCivilians) {
    FactionsManager* f = Make(kTable, {{F::Gang, -10.0f}, {F::NPCFriendly, 10.0f}});
    // The mafia have no default, so this change adds their record after the two defaults. That
    // order decides the indexes in the saved arrays.
    f->ChangePlayerRelations(F::Mafia, 2.5f);
    f->SetPlayerRelations(F::Police, -4.0f);
    f->ChangePlayerRelations(F::Civilian, -2.0f);
    f->ChangePlayerRelations(F::Gang, 1.25f);
    f->SavePlayerRelations();

    // Each array is stored as a length entry and one entry per element, and equal indexes in the
    // two arrays belong together. Gang, for example, is faction 3 with -10 + 1.25 = -8.75.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"v1_3_PlayerRelationsFactionsLength", R"({"$content":3,"$type":"System.Int32"})"},
        {"v1_3_PlayerRelationsFactions0", R"({"$content":3,"$type":"System.Int32"})"},
        {"v1_3_PlayerRelationsFactions1", R"({"$content":12,"$type":"System.Int32"})"},
        {"v1_3_PlayerRelationsFactions2", R"({"$content":7,"$type":"System.Int32"})"},
        {"v1_3_PlayerRelationsValuesLength", R"({"$content":3,"$type":"System.Int32"})"},
        {"v1_3_PlayerRelationsValues0", R"({"$content":-8.75,"$type":"System.Single"})"},
        {"v1_3_PlayerRelationsValues1", R"({"$content":10.0,"$type":"System.Single"})"},
        {"v1_3_PlayerRelationsValues2", R"({"$content":2.5,"$type":"System.Single"})"},
    };
    for (const auto& [key, text] : expected) EXPECT_EQ(PlayerPrefs::GetString(key), text) << key;
    // Five records are in memory but only three are saved. The two skipped ones leave no gap in
    // the numbering, so index 3 must not exist.
    EXPECT_FALSE(PlayerPrefs::HasKey("v1_3_PlayerRelationsFactions3"));
    EXPECT_FALSE(PlayerPrefs::HasKey("v1_3_PlayerRelationsValues3"));

    // The next run reads them back; the police and civilians start afresh.
    Remove(f);
    FactionsManager* next = Make(kTable, {{F::Gang, -10.0f}, {F::NPCFriendly, 10.0f}, {F::Police, -2.0f}});
    std::vector<std::pair<F, float>> loaded;
    for (const PlayerRelations& r : next->PlayerRelationsList()) loaded.emplace_back(r.NpcFaction, r.RelationValue);
    // Saved records come first and win over the defaults, so Gang keeps -8.75 and not -10.
    // Defaults fill in only what is absent, which is why Police, never saved, appears last with
    // its default of -2.
    EXPECT_EQ(loaded, (std::vector<std::pair<F, float>>{
                          {F::Gang, -8.75f}, {F::NPCFriendly, 10.0f}, {F::Mafia, 2.5f}, {F::Police, -2.0f}}));
    EXPECT_EQ(next->GetPlayerRelationsValue(F::Civilian), 0.0f);

    // The new-game wipe deletes the arrays and leaves the records in memory.
    FactionsManager::ClearPlayerRelations();
    // Without its entries an array reads as an empty optional, which a later load can tell apart
    // from a saved array.
    EXPECT_FALSE(BaseProfile::ResolveArray<int32_t>("PlayerRelationsFactions").has_value());
    EXPECT_FALSE(BaseProfile::ResolveArray<float>("PlayerRelationsValues").has_value());
    EXPECT_EQ(next->GetPlayerRelationsValue(F::Mafia), 2.5f);
}

TEST_F(FactionsTest, DamagedSavedStandingsLoadAsFarAsTheyCanBeTrusted) {
    struct Case {
        const char* what;
        std::optional<std::vector<int32_t>> factions;
        std::optional<std::vector<float>> values;
        std::vector<std::pair<F, float>> expected;  // before the defaults
        bool error;
    };
    // Pairs are read up to the shorter array, and a difference in length is logged as an error.
    // The first entry of a repeated faction wins, so 7 keeps 2.0 and not 3.0. Entries for police
    // and civilians are dropped without an error, and values without factions are ignored
    // silently.
    const std::vector<Case> cases{
        {"more factions than values", std::vector<int32_t>{3, 7, 8}, std::vector<float>{1.5f}, {{F::Gang, 1.5f}},
         true},
        {"more values than factions", std::vector<int32_t>{7}, std::vector<float>{4.0f, -2.0f}, {{F::Mafia, 4.0f}},
         true},
        {"factions without values", std::vector<int32_t>{3, 7}, std::nullopt, {}, true},
        {"police and civilians are never restored", std::vector<int32_t>{4, 2, 7},
         std::vector<float>{-10.0f, -3.0f, 4.0f}, {{F::Mafia, 4.0f}}, false},
        {"unknown factions and repeats are skipped", std::vector<int32_t>{99, -1, 7, 7},
         std::vector<float>{1.0f, 1.0f, 2.0f, 3.0f}, {{F::Mafia, 2.0f}}, true},
        {"no saved factions keep the defaults", std::nullopt, std::vector<float>{5.0f}, {}, false},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty store. Otherwise the last case, which saves no factions,
        // would load those of the case before it.
        PlayerPrefs::OpenInMemory();
        if (c.factions) BaseProfile::StoreArray(*c.factions, "PlayerRelationsFactions");
        if (c.values) BaseProfile::StoreArray(*c.values, "PlayerRelationsValues");
        // The capture has to start before Make, because loading and its error messages happen
        // while the manager wakes.
        LogCapture log;
        FactionsManager* f = Make(kTable, {{F::Gang, -10.0f}, {F::NPCFriendly, 10.0f}});
        std::vector<std::pair<F, float>> expected = c.expected;
        // A default is expected only for a faction the save did not bring. In the first case Gang
        // stays at the loaded 1.5, and only NPCFriendly is appended with 10.
        for (const auto& d : std::vector<std::pair<F, float>>{{F::Gang, -10.0f}, {F::NPCFriendly, 10.0f}}) {
            bool known = false;
            for (const auto& e : expected) known = known || e.first == d.first;
            if (!known) expected.push_back(d);
        }
        std::vector<std::pair<F, float>> loaded;
        for (const PlayerRelations& r : f->PlayerRelationsList()) loaded.emplace_back(r.NpcFaction, r.RelationValue);
        EXPECT_EQ(loaded, expected) << c.what;
        EXPECT_EQ(log.Count(LogType::Error, "FactionsManager") > 0, c.error) << c.what;
        // The manager must be gone before the next case builds its own.
        Remove(f);
    }
}

TEST_F(FactionsTest, TheGameTableSetsGangsAgainstThePoliceAndEachOtherAndProtectsCiviliansAndOfficers) {
    // Here the manager runs on the tables the game itself uses, so a change to that content which
    // turns a gang friendly or leaves civilians unprotected shows up in this test.
    FactionsManager* f = Make(Content::GameFactionTable(), Content::GameStartingStandings());
    struct Case {
        F a, b;
        R expected;
    };
    const std::vector<Case> cases{
        {F::Civilian, F::Police, R::Friendly}, {F::Police, F::Police, R::Friendly},
        {F::Military, F::Police, R::Friendly}, {F::Gang, F::Police, R::Hostile},
        {F::Mafia, F::Police, R::Hostile},     {F::Yakuza, F::Military, R::Hostile},
        {F::Gang, F::Mafia, R::Hostile},       {F::Yakuza, F::Rednecks, R::Hostile},
        {F::Civilian, F::Gang, R::Neutral},    {F::Civilian, F::Yakuza, R::Neutral},
        {F::Player, F::Gang, R::Hostile},      {F::Player, F::Civilian, R::Neutral},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->GetRelations(c.a, c.b), c.expected) << ToString(c.a) << " / " << ToString(c.b);
    // Hurting an officer or a passer-by is a crime; hurting a gangster is not.
    f->PlayerAttackHuman(Person(F::Police));
    f->PlayerAttackHuman(Person(F::Civilian));
    f->PlayerAttackHuman(Person(F::Gang));
    // The officer and the civilian cost one point each and the gang member none, so the standing
    // ends at -2.
    EXPECT_EQ(f->GetPlayerRelationsValue(F::Police), -2.0f);
}

}  // namespace
