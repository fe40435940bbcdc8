// Kill combos on the player's own model: the chains per weapon and overall, the window from
// the pedestrian setting, the meter, and the effects a special weapon starts at its
// thresholds (damage, defence and speed bursts, immunity, the heal) with the finisher's lock.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/ComboEffects.h"
#include "game/combat/ComboManager.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/SpecialWeaponComboController.h"
#include "game/combat/WeaponController.h"
#include "game/core/QualityManager.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerDieManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using engine::GameObject;
using Game::Character::HitEntity;
using Game::Shop::WeaponNameList;
using Game::Weapons::ComboManager;
using Game::Weapons::SpecialWeaponComboController;

// Drives kill combos by reporting kills straight to ComboManager, without any fighting. The
// manager keeps one chain for the current weapon and one overall, and a
// SpecialWeaponComboController on the bat turns the weapon chain into effects and the meter. Tests
// usually create the manager, then the controller and its effects, then draw the bat and kill.
// Time passes only through Frames, so windows and effect durations are converted to frame counts,
// with a few extra frames to get past the end.
class ComboTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Spawn();
        holder = player->GetComponent<Game::Weapons::WeaponController>();
        ASSERT_NE(holder, nullptr);
    }
    // The manager with its meter; started at once.
    ComboManager* Manager(bool withMeter = true) {
        // The meter's references are filled in before the frame runs, so the manager already has
        // them when it starts. That frame also sets the combo window, which tests read afterwards.
        GameObject* go = GameObject::Create("ComboManager");
        auto* m = go->AddComponent<ComboManager>();
        if (withMeter) {
            GameObject* panel = GameObject::Create("ComboPanel");
            m->ComboPanel = panel->AddComponent<engine::RectTransform>();
            GameObject* text = GameObject::Create("ComboText");
            text->GetTransform()->SetParent(panel->GetTransform(), false);
            m->ComboMeterText = text->AddComponent<engine::Text>();
            GameObject* slider = GameObject::Create("ComboSlider");
            slider->GetTransform()->SetParent(panel->GetTransform(), false);
            m->ComboMeterSlider = slider->AddComponent<engine::Slider>();
        }
        Frames(1);
        return m;
    }
    // A plain victim names no ability as its killer, so its death is credited to the weapon in
    // hand.
    HitEntity* Victim(const char* name = "Victim") {
        auto* e = GameObject::Create(name)->AddComponent<HitEntity>();
        victims.push_back(e);
        return e;
    }
    // The frames let the weapon change settle before a kill is credited to whatever the holder has
    // in hand.
    void Choose(int32_t slot) {
        holder->ChooseSlot(slot);
        Frames(5);
    }
    // Relies on the spawned player carrying a melee weapon in slot 1. The cast gives null for
    // anything else, and callers use the result unchecked.
    Game::Weapons::MeleeWeapon* Bat() const {
        return dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->WeaponSet.Slots[1].WeaponInstance.Get());
    }
    // A special weapon's controller on the bat, its effects beside it.
    SpecialWeaponComboController* Special() {
        auto* c = Bat()->GetGameObject()->AddComponent<SpecialWeaponComboController>();
        return c;
    }
    // Puts the effect beside the controller and adds a trigger row for it. The threshold is the
    // weapon chain's multiplier from which kills start or stack the effect: with 1, the first kill
    // already counts. Calling it twice gives two independent rows, even for the same effect type.
    template <typename T>
    T* Effect(SpecialWeaponComboController* c, int32_t threshold) {
        auto* e = c->GetGameObject()->AddComponent<T>();
        c->comboEffectTriggers.push_back({threshold, {engine::Handle<ComboManager::BaseComboEffect>(e)}});
        return e;
    }
    // Reports the kill directly, so the victim's health plays no part. Without a victim a new one
    // is made; passing the same entity again counts as another kill.
    void Kill(ComboManager* m, HitEntity* victim = nullptr) { m->ComboCount(victim ? victim : Victim()); }
    bool MeterShown(const ComboManager* m) const { return m->ComboPanel.Get()->GetGameObject()->ActiveSelf(); }
    const std::string& MeterText(const ComboManager* m) const { return m->ComboMeterText.Get()->GetText(); }

    Game::Weapons::WeaponController* holder = nullptr;
    std::vector<HitEntity*> victims;
};

TEST_F(ComboTest, KillsChainPerWeaponAndOverall) {
    ComboManager* m = Manager();
    // The handlers record what listeners are told, apart from the stored state, so a missing or
    // doubled event shows up even when the multipliers are right.
    std::vector<int> weaponEvents;
    int overallEvents = 0;
    m->WeaponComboEvent.Add([&](const ComboManager::ComboInfo& i) { weaponEvents.push_back(i.ComboMultiplier); });
    m->OverallComboEvent.Add([&](const ComboManager::ComboInfo&) { ++overallEvents; });

    Choose(1);
    HitEntity* last = Victim("Last");
    Kill(m);
    Frames(5);
    Kill(m);
    Frames(5);
    Kill(m, last);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 3);
    EXPECT_EQ(m->WeaponComboInfo().WeaponNameInList, WeaponNameList::Bat);
    EXPECT_EQ(m->WeaponComboInfo().LastVictim.Get(), last);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 3);

    // The fists for the fourth: a new weapon chain, the overall one goes on.
    Choose(0);
    Kill(m);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 1);
    EXPECT_EQ(m->WeaponComboInfo().WeaponNameInList, WeaponNameList::Fists);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 4);

    // A kick's kill counts as the kick's, whatever is in the hand.
    HitEntity* kicked = Victim();
    // The ability on the victim takes precedence over the held weapon. As it differs from the
    // fists, the weapon chain restarts at 1 while the overall one goes on to 5.
    kicked->KilledByAbillity = WeaponNameList::SuperKick;
    Kill(m, kicked);
    EXPECT_EQ(m->WeaponComboInfo().WeaponNameInList, WeaponNameList::SuperKick);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 1);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 5);

    // A wrecked car neither counts nor breaks the chain.
    auto* car = GameObject::Create("Car")->AddComponent<Game::Vehicle::VehicleStatus>();
    Kill(m, car);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 5);
    // The same kick again continues the chain to 2, which proves that the car in between didn't
    // reset it.
    Kill(m, kicked);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 2);
    // Six kills counted so far: three with the bat, one with the fists and two kicks. The car
    // raised neither event.
    EXPECT_EQ(overallEvents, 6);
    EXPECT_EQ(weaponEvents, (std::vector<int>{1, 2, 3, 1, 1, 2}));

    // At the wheel only the overall chain is told.
    Game::Character::PlayerInteractionsManager::Instance()->inVehicle = true;
    // The overall event rises to 7 while the weapon list stays at 6 entries.
    Kill(m, kicked);
    EXPECT_EQ(overallEvents, 7);
    EXPECT_EQ(weaponEvents.size(), 6u);
    // The flag belongs to a shared instance, so it is put back before the rest of the test counts
    // on kills made on foot.
    Game::Character::PlayerInteractionsManager::Instance()->inVehicle = false;

    // Past the window both chains end; the next kill starts them again.
    const int frames = int(m->maxTimeBetweenKills / engine::Time::FixedDeltaTime()) + 5;
    Frames(frames);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 0);
    Kill(m);
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 1);

}

TEST_F(ComboTest, ThePlayersDeathEndsTheChainsAndTheEffects) {
    // The die manager exists before the combo manager starts, so its event is there to be listened
    // to.
    auto* die = GameObject::Create("PlayerDieManager")->AddComponent<Game::Character::PlayerDieManager>();
    ComboManager* m = Manager();
    SpecialWeaponComboController* special = Special();
    auto* rage = Effect<Game::Weapons::EnrageCombo>(special, 1);
    Choose(1);
    Kill(m);
    Kill(m);
    ASSERT_TRUE(MeterShown(m));
    ASSERT_TRUE(rage->IsActive());
    // No frame runs between the event and the checks, so the chains, the meter and the effect must
    // be cleared inside the call.
    die->PlayerDiedEvent.Invoke(engine::Time::GetTime());
    EXPECT_EQ(m->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 0);
    EXPECT_FALSE(MeterShown(m));
    EXPECT_FALSE(rage->IsActive());
}

// The automatic window is 90 seconds divided by the pedestrian count, scaled by the multiplier and
// cut to whole seconds: 90 / 5 = 18, and 90 / 10 doubled is 18 too. With automatic mode off the
// field keeps the value it was created with.
TEST_F(ComboTest, TheWindowComesFromThePedestrianSetting) {
    struct Case {
        int32_t pedestrians;
        float mult;
        bool automatic;
        float window;
    } cases[] = {
        {5, 1, true, 18},   // the default density
        {10, 1, true, 9},
        {7, 1, true, 12},   // whole seconds: 90 / 7 is 12
        {10, 2, true, 18},
        {10, 1, false, 3},  // the scene's own value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pedestrians);
        // The setting and both fields have to be in place before the frame, because the window is
        // worked out when the manager starts.
        Game::GlobalComponent::QualityManager::SetCountPedestrians(c.pedestrians);
        GameObject* go = GameObject::Create("ComboManager");
        auto* m = go->AddComponent<ComboManager>();
        m->AutoCalculateMult = c.mult;
        m->AutoCalculateMaxTime = c.automatic;
        Frames(1);
        EXPECT_FLOAT_EQ(m->maxTimeBetweenKills, c.window);
        // Destroyed at once so that the next case's manager doesn't start beside this one.
        engine::DestroyImmediate(go);
    }
    EXPECT_FLOAT_EQ(ComboManager::AutoWindow(1, 0), 0) << "no division by zero";
}

TEST_F(ComboTest, TheMeterShowsTheChainAndRunsDownWithTheWindow) {
    ComboManager* m = Manager();
    EXPECT_FALSE(MeterShown(m));
    // The meter belongs to the special weapon's controller, not to combos in general, so the bat
    // needs one before its kills can show.
    SpecialWeaponComboController* special = Special();
    Choose(1);
    Kill(m);
    Frames(1);
    Kill(m);
    EXPECT_TRUE(MeterShown(m));
    EXPECT_EQ(MeterText(m), "X2 COMBO with Bat");
    Frames(3);
    // The first reading is taken a few frames after the kill, once the slider has been updated;
    // the second only has to be lower and still above 0, so the exact rate isn't fixed here.
    const float full = m->ComboMeterSlider.Get()->Value();
    Frames(50);
    EXPECT_LT(m->ComboMeterSlider.Get()->Value(), full) << "runs down";
    EXPECT_GT(m->ComboMeterSlider.Get()->Value(), 0);

    // Kills with another weapon are not this special weapon's: the meter hides.
    Choose(0);
    Kill(m);
    EXPECT_FALSE(MeterShown(m));

    Choose(1);
    // The fists' kill broke the bat's chain, so the meter comes back at X1, not X3.
    Kill(m);
    EXPECT_TRUE(MeterShown(m));
    EXPECT_EQ(MeterText(m), "X1 COMBO with Bat");
    Frames(int(m->maxTimeBetweenKills / engine::Time::FixedDeltaTime()) + 5);
    EXPECT_FALSE(MeterShown(m));
    EXPECT_EQ(MeterText(m), "");
    // A previous kill time of 0 means that no chain is running.
    EXPECT_EQ(m->previousKillTime, 0);
    (void)special;
}

TEST_F(ComboTest, ADamageBurstOfTenPercentAtThreeStacksRaisesFiftyToSixtyFiveAndBack) {
    ComboManager* m = Manager();
    Bat()->SetDamage(50);
    SpecialWeaponComboController* special = Special();
    auto* burst = Effect<Game::Weapons::DamageBurstCombo>(special, 1);
    burst->MaxStacks = 5;
    burst->EffectDuration = 2;
    Choose(1);
    // With a threshold of 1 every one of the three kills adds a stack. The bonus is taken from the
    // base and not compounded: 50 + 3 x 10% of 50 = 65, where compounding would give 66.55.
    for (int i = 0; i < 3; ++i) Kill(m);
    EXPECT_EQ(burst->currStacks, 3);
    EXPECT_FLOAT_EQ(Bat()->Damage, 65);
    // The strike triggers carry their own copy of the damage, so they have to be raised with the
    // weapon. Animations without a trigger are skipped.
    for (const auto& a : Bat()->MeleeAnimations)
        if (const auto* t = a.DamageTrigger.Get()) {
            EXPECT_FLOAT_EQ(t->Damage, 65) << "the strike triggers follow";
        }

    Frames(int(burst->EffectDuration / engine::Time::FixedDeltaTime()) + 3);
    EXPECT_FALSE(burst->IsActive());
    EXPECT_FLOAT_EQ(Bat()->Damage, 50);

    // Stopping a burst that never started leaves the damage alone.
    Bat()->SetDamage(80);
    special->StopAllEffects();
    EXPECT_FLOAT_EQ(Bat()->Damage, 80);
}

TEST_F(ComboTest, AFinisherStopsTheOthersAndLocksTheWeaponsCombosForItsDuration) {
    ComboManager* m = Manager();
    SpecialWeaponComboController* special = Special();
    auto* rage = Effect<Game::Weapons::EnrageCombo>(special, 1);
    // Ten stacks and thirty seconds keep the first effect from filling up or running out during
    // the test, so only the finisher can end it.
    rage->MaxStacks = 10;
    rage->EffectDuration = 30;
    auto* finisher = Effect<Game::Weapons::EnrageCombo>(special, 3);
    finisher->IsFinisher = true;
    finisher->EffectDuration = 2;
    Choose(1);
    Kill(m);
    Kill(m);
    EXPECT_EQ(rage->currStacks, 2);
    // The third kill reaches the finisher's threshold: the other effect stops, the finisher runs,
    // and the controller is locked for its two seconds.
    Kill(m);
    EXPECT_FALSE(rage->IsActive()) << "stopped by the finisher";
    EXPECT_TRUE(finisher->IsActive());
    EXPECT_FALSE(special->comboAllowed);

    // Locked: the kill counts but starts nothing and hides the meter.
    Kill(m);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 4);
    EXPECT_FALSE(rage->IsActive());
    EXPECT_FALSE(MeterShown(m));

    // The finisher's end lifts the lock and clears the weapon chain. The next kill is therefore
    // number 1 again, below the finisher's threshold of 3, and starts only the first effect with a
    // single stack.
    Frames(int(finisher->EffectDuration / engine::Time::FixedDeltaTime()) + 3);
    EXPECT_TRUE(special->comboAllowed);
    EXPECT_EQ(special->stopCDTime, 0);
    EXPECT_EQ(m->WeaponComboInfo().ComboMultiplier, 0) << "the weapon chain starts afresh";
    Kill(m);
    EXPECT_TRUE(rage->IsActive());
    EXPECT_EQ(rage->currStacks, 1);
}

TEST_F(ComboTest, ImmunityGivesBackExactlyTheRequestsItMade) {
    ComboManager* m = Manager();
    SpecialWeaponComboController* special = Special();
    auto* immune = Effect<Game::Weapons::ImuneToFallCombo>(special, 1);
    immune->MaxStacks = 3;
    immune->ExplosionInvul = false;
    Choose(1);
    // Something else (a flight) holds a collision request before the combo.
    player->SetRDCollInvul(true);
    // Four kills but only three stacks, so three requests are held. Giving back one per kill would
    // release four and wrongly cancel the outside request too.
    for (int i = 0; i < 4; ++i) Kill(m);
    EXPECT_EQ(immune->HeldCollisionRequests(), 3);
    EXPECT_TRUE(player->RDCollInvul());
    EXPECT_FALSE(player->RDExpInvul());
    special->StopAllEffects();
    EXPECT_EQ(immune->HeldCollisionRequests(), 0);
    EXPECT_TRUE(player->RDCollInvul()) << "the other request still holds";
    player->SetRDCollInvul(false);
    EXPECT_FALSE(player->RDCollInvul()) << "back where it stood";
}

TEST_F(ComboTest, DefenceAndSpeedBurstsKeepUpgradesMadeBeforeTheirFirstStack) {
    using Game::Character::DamageType;
    ComboManager* m = Manager();
    SpecialWeaponComboController* special = Special();
    auto* defence = Effect<Game::Weapons::DefenceBurstCombo>(special, 1);
    defence->MaxStacks = 5;
    defence->DefencePerStack.SetValue(DamageType::Bullet, 0.1f);
    auto* speed = Effect<Game::Weapons::SpeedBurstCombo>(special, 1);
    speed->MaxStacks = 5;
    Choose(1);
    auto* c = player->GetComponent<Game::Character::AnimationController>();
    // Upgrades bought after the scene's start.
    player->Defence.SetValue(DamageType::Bullet, 0.3f);
    c->SetAirSpeed(8);
    const engine::Vector2 mults = c->SpeedMults();
    Kill(m);
    Kill(m);
    // Two stacks add 0.1 each to the defence, 0.3 + 0.2 = 0.5, while speed gains 10% of its base
    // per stack: 8 x 1.2 = 9.6.
    EXPECT_NEAR(player->Defence.GetValue(DamageType::Bullet), 0.5f, 1e-5f);
    EXPECT_NEAR(c->AirSpeed(), 8 * 1.2f, 1e-4f);
    EXPECT_NEAR(c->SpeedMults().x, mults.x * 1.2f, 1e-4f);
    // Calls the controller's handler directly; the later part goes through the player's event and
    // so also checks that the controller listens to it.
    special->OnPlayerEnterVehicle(true);
    EXPECT_FALSE(defence->IsActive());
    EXPECT_NEAR(player->Defence.GetValue(DamageType::Bullet), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(c->AirSpeed(), 8);
    EXPECT_FLOAT_EQ(c->SpeedMults().x, mults.x);

    // Getting into a vehicle, raised by the player, stops them as well.
    Kill(m);
    EXPECT_TRUE(speed->IsActive());
    player->PlayerGetInOutVehicleEvent.Invoke(true);
    EXPECT_FALSE(speed->IsActive());
}

TEST_F(ComboTest, TheHealGrowsWithTheChainUpToItsCapAndNeverPastFullHealth) {
    ComboManager* m = Manager();
    SpecialWeaponComboController* special = Special();
    auto* heal = Effect<Game::Weapons::HPRegenCombo>(special, 1);
    Choose(1);
    const float max = player->Health.Max;
    player->Health.Current = 10;
    ComboManager::ComboInfo info;
    info.WeaponNameInList = WeaponNameList::Bat;
    info.ComboMultiplier = 20;
    // Starting the effect by hand allows a multiplier of 20 without twenty kills. Health starts at
    // 10 so that half the maximum fits in and the cap on the heal, not full health, is what limits
    // it.
    heal->StartEffect(info);
    EXPECT_FLOAT_EQ(player->Health.Current, 10 + max / 2) << "capped at half the maximum";
    EXPECT_FALSE(heal->IsActive()) << "no timer";

    // One point short of full, even a single kill's heal would overshoot, so the result has to be
    // clamped to the maximum.
    player->Health.Current = max - 1;
    Kill(m);
    EXPECT_FLOAT_EQ(player->Health.Current, max);
}

}  // namespace
