// The hero chains kills with the plasma blades in the city: three strangers cut down one
// after another show "X3 COMBO with PlasmaBlades" on the meter and start the blades' heal,
// damage burst and speed burst with their glows; past the window the meter hides.
#include <gtest/gtest.h>

#include "content/character/HumanoidBody.h"
#include "content/scenes/GameScenes.h"
#include "content/weapons/SpecialWeapons.h"
#include "engine/input/VirtualInput.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/BaseParticlesVFX.h"
#include "game/combat/ComboEffects.h"
#include "game/combat/ComboManager.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/SpecialWeaponComboController.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "tests/game/playthrough/PlayerSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;
using Game::Character::Human;

// Fights with a virtual fire button, then compares what the combo manager, the equipped weapon and
// its two burst components report. The kills run in one loop, and the blades' damage is read
// before it so that the same baseline serves twice: exceeded during the burst, matched again after
// it. The button is set through static calls rather than on the fixture, so TearDown releases it
// before the base class takes the scene down, however the test body ended.
class ComboPlaythrough : public playthroughtest::PlayerSceneTest {
protected:
    void TearDown() override {
        VirtualInput::SetButtonUp("Fire");
        PlayerSceneTest::TearDown();
    }
};

TEST_F(ComboPlaythrough, ThreeKillsWithThePlasmaBladesShowTheMeterAndStartTheirEffects) {
    GameObject* body = EnterCity();
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<Game::Character::Player>();
    auto* holder = body->GetComponent<Game::Weapons::WeaponController>();
    auto* combos = Game::Weapons::ComboManager::Instance();
    ASSERT_TRUE(player && holder && combos);
    GameObject* meter = combos->ComboPanel.Get()->GetGameObject();
    EXPECT_FALSE(meter->ActiveSelf());

    // The blades: the last slot.
    const int32_t slot = int32_t(holder->WeaponSet.Slots.size()) - 1;
    holder->ChooseSlot(slot);
    Frames(10);
    // The cast gives null for a weapon that isn't melee, so the next assertion also catches a
    // wrong choice of slot.
    auto* blades = dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(blades, nullptr);
    ASSERT_EQ(blades->WeaponNameInList, Game::Shop::WeaponNameList::PlasmaBlades);
    auto* damage = blades->GetComponent<Game::Weapons::DamageBurstCombo>();
    auto* speed = blades->GetComponent<Game::Weapons::SpeedBurstCombo>();
    ASSERT_TRUE(damage && speed);
    const float baseDamage = blades->Damage;
    // Lowered by hand so that healing has room to show as a value above 40.
    player->Health.Current = 40;

    engine::Transform* t = body->GetTransform();
    Content::HumanoidBody::RegisterTemplates();
    GameObject* original = engine::Templates::Get(Content::HumanoidBody::kTemplateName).Get();
    for (int kill = 1; kill <= 3; ++kill) {
        SCOPED_TRACE(kill);
        // Worked out afresh each round, because the hero may have moved or turned during the last
        // fight.
        const Vector3 at = t->Position() + t->Forward() * 0.8f;
        GameObject* go = engine::Instantiate(original, at, engine::Quaternion::LookRotation(-t->Forward()));
        go->SetName("Stranger");
        auto* stranger = go->GetComponent<Human>();
        stranger->Faction = Game::GlobalComponent::Faction::Gang;
        Frames(10);
        // Set only after the stranger has run for 10 frames; the low value keeps each fight short,
        // so that the kills can chain.
        stranger->Health.Current = 20;
        VirtualInput::SetButtonDown("Fire");
        // Stops at the frame of death; the limit of 400 turns a hero who can't land a hit into a
        // failure instead of an endless loop.
        for (int i = 0; i < 400 && !stranger->Dead; ++i) Frame();
        VirtualInput::SetButtonUp("Fire");
        ASSERT_TRUE(stranger->Dead) << "health " << stranger->Health.Current;
        // The multiplier counts the first kill as well: 1, 2, then 3.
        EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, kill);
        Frames(20);
    }
    EXPECT_TRUE(meter->ActiveSelf());
    EXPECT_EQ(combos->ComboMeterText.Get()->GetText(), "X3 COMBO with PlasmaBlades");
    EXPECT_GT(player->Health.Current, 40) << "healed by each kill";
    EXPECT_TRUE(damage->IsActive());
    // Three kills leave two stacks here, one fewer than the multiplier.
    EXPECT_EQ(damage->currStacks, 2);
    EXPECT_GT(blades->Damage, baseDamage);
    EXPECT_TRUE(speed->IsActive());
    ASSERT_NE(damage->VFX.Get(), nullptr);
    EXPECT_TRUE(damage->VFX.Get()->IsActive()) << "the burst's glow";

    // Past the window the meter hides; the bursts end on their timers.
    const float lastKill = combos->previousKillTime;
    // Waits on game time, not on a frame count: half a second beyond the window counted from the
    // last kill, with 3000 frames as the upper limit.
    for (int i = 0; i < 3000 && engine::Time::GetTime() < lastKill + combos->maxTimeBetweenKills + 0.5f; ++i) Frame();
    EXPECT_FALSE(meter->ActiveSelf());
    EXPECT_FALSE(damage->IsActive());
    EXPECT_FLOAT_EQ(blades->Damage, baseDamage);
}

}  // namespace
