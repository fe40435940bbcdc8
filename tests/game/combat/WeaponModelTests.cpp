// The weapon base's defaults and owner, the slot array's queries and the catalogue's weapon
// extremes.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/economy/ShopManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::Shop::ShopManager;
using Game::Weapons::WeaponArchetype;
using Game::Weapons::WeaponSet;
using Game::Weapons::WeaponTypes;

using WeaponModelTest = WeaponTest;

TEST_F(WeaponModelTest, UnsetTuningGetsItsDefaultsAtTheStart) {
    GameObject* cameraObject = GameObject::Create("GameCamera");
    // The expected 420 in the ranged case comes from this far clip plane.
    cameraObject->AddComponent<engine::Camera>()->SetFarClipPlane(420);
    cameraObject->AddComponent<Game::Character::Camera::CameraManager>();
    struct Case {
        const char* label;
        bool melee;
        float distance, damage, delay;
        float wantDistance, wantDamage, wantDelay;
    };
    // Negative tuning counts as unset just like zero: damage -1 and delay -2 both become 1. The
    // last row has positive values in every field and must come through unchanged.
    const Case cases[] = {
        {"melee, all unset", true, 0, 0, 0, 1, 1, 1},
        {"ranged, all unset", false, 0, -1, -2, 420, 1, 1},
        {"set values stay", false, 30, 12, 0.25f, 30, 12, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* go = GameObject::Create(c.label);
        Weapon* w = c.melee ? static_cast<Weapon*>(go->AddComponent<TestFists>())
                            : static_cast<Weapon*>(go->AddComponent<TestGun>());
        // Written before the first frame, because the defaults are filled in when the weapon
        // starts.
        w->AttackDistance = c.distance;
        w->Damage = c.damage;
        w->AttackDelay = c.delay;
        Frames(1);
        EXPECT_EQ(w->Archetype, c.melee ? WeaponArchetype::Melee : WeaponArchetype::Ranged);
        EXPECT_FLOAT_EQ(w->AttackDistance, c.wantDistance);
        EXPECT_FLOAT_EQ(w->Damage, c.wantDamage);
        EXPECT_FLOAT_EQ(w->AttackDelay, c.wantDelay);
    }
}

TEST_F(WeaponModelTest, AWeaponHeldByABodyPartAttacksForTheWholeBody) {
    human = Place(Vector3(0, 0.05f, 0), true);
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetParent(human->GetTransform(), false);
    // The blade hangs under the arm and not directly under the body, so the owner has to be found
    // through this reroute.
    arm->AddComponent<Game::NPC::BodyPartDamageReciever>()->RerouteEntity = human;
    GameObject* blade = GameObject::Create("Blade");
    blade->GetTransform()->SetParent(arm->GetTransform(), false);
    auto* knife = blade->AddComponent<TestFists>();
    // Called directly, so the owner is known without running a frame.
    knife->Init();
    EXPECT_EQ(knife->WeaponOwner(), human);

    // Off cooldown only once the delay has passed since the last attack (0 at the start).
    knife->AttackDelay = 1;
    // The knife has never struck, yet it is on cooldown: its last attack time is 0 and the clock
    // has not reached 1 second.
    EXPECT_TRUE(knife->IsOnCooldown());
    Frames(55);
    EXPECT_FALSE(knife->IsOnCooldown());
}

TEST_F(WeaponModelTest, TheSlotQueriesStayInsideTheSlotsAndSkipLockedOnes) {
    WeaponSet set;
    auto* unlock = GameObject::Create("Unlock")->AddComponent<Game::Items::GameItem>();
    unlock->ID = 77;
    TestGun* gun = Template<TestGun>("Gun");
    for (WeaponSlotTypes type : {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional,
                                 WeaponSlotTypes::Universal}) {
        WeaponSlot slot;
        slot.WeaponSlotType = type;
        set.Slots.push_back(slot);
    }
    set.Slots[3].BuyToUnlock = unlock;
    // With four slots the valid indices are 0 to 3, so these are one below, one past the end and
    // far beyond. An index outside the array reads as empty, which means SlotIsEmpty alone does
    // not prove that a weapon can be put there.
    for (int32_t index : {-1, 4, 100}) {
        EXPECT_EQ(set.WeaponInSlot(index), nullptr) << index;
        EXPECT_TRUE(set.SlotIsEmpty(index)) << index;
    }
    EXPECT_EQ(set.FirstSlotOfType(WeaponSlotTypes::Melee), 1);
    // A type with no slot gives -1 from the index query and null from the pointer query.
    EXPECT_EQ(set.FirstSlotOfType(WeaponSlotTypes::Heavy), -1);
    EXPECT_EQ(set.GetFirstSlotOfType(WeaponSlotTypes::Heavy), nullptr);

    // A side arm: its own slot first, then the universal one once its unlock is owned.
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Additional), 2);
    // The prefab alone marks the slot as taken; no instance is needed. Slot 3 is empty but its
    // unlock, item 77, is not owned, so the search finds nothing.
    set.Slots[2].WeaponPrefab = gun;
    EXPECT_EQ(set.GetEmptySlotOfType(WeaponSlotTypes::Additional), nullptr);
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Additional), -1);
    ShopManager::BoughtItemsGems[77] = 1;  // owned only in the table its price does not select
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Additional), -1);
    // The unlock's untouched price settings select the coin table, so this entry is the one that
    // opens slot 3.
    ShopManager::BoughtItemsCoins[77] = 1;
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Additional), 3);
    set.Slots[3].WeaponPrefab = gun;
    // Heavy has no slot of its own here and the universal one has just been filled, so no place is
    // left.
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Heavy), -1);

    struct Target {
        WeaponTypes type;
        WeaponSlotTypes slot;
    };
    // The last row casts a raw number to the type, to reach the fallback: a type without a mapping
    // of its own goes to the universal slot.
    for (const Target& t : {Target{WeaponTypes::None, WeaponSlotTypes::None}, Target{WeaponTypes::Melee, WeaponSlotTypes::Melee},
                            Target{WeaponTypes::Pistol, WeaponSlotTypes::Additional},
                            Target{WeaponTypes::SMG, WeaponSlotTypes::Additional},
                            Target{WeaponTypes::Rifle, WeaponSlotTypes::Main}, Target{WeaponTypes::Shotgun, WeaponSlotTypes::Main},
                            Target{WeaponTypes::Heavy, WeaponSlotTypes::Heavy},
                            Target{WeaponTypes(9), WeaponSlotTypes::Universal}}) {
        // One gun is retagged for each row, since the target slot follows from the weapon's Type.
        gun->Type = t.type;
        EXPECT_EQ(WeaponController::GetTargetSlot(gun), t.slot) << int(t.type);
    }
}

TEST_F(WeaponModelTest, TheCataloguesWeaponExtremesOnlyGrowAndDamageIsCapped) {
    struct Case {
        float damage, delay;
        float maxDamage, minDelay;
    };
    // The rows build on each other. Damage 500 is capped to 300 and its delay of 2 leaves the
    // minimum at 0.5; then damage 20 leaves 300 alone while delay 0.1 becomes the new minimum.
    // Reordering them changes the expected values.
    const Case cases[] = {{40, 0.5f, 40, 0.5f}, {500, 2, 300, 0.5f}, {20, 0.1f, 300, 0.1f}};
    for (const Case& c : cases) {
        GameItemWeapon* item = Item(1, Template<TestGun>("Gun", c.delay, c.damage));
        // Init feeds the item's weapon into the static extremes, which outlive the item. The first
        // row therefore holds only if they start no higher than 40 damage and no lower than a 0.5
        // delay.
        item->Init();
        EXPECT_FLOAT_EQ(GameItemWeapon::maxDamage, c.maxDamage);
        EXPECT_FLOAT_EQ(GameItemWeapon::minAttackDelay, c.minDelay);
    }
}

}  // namespace
}  // namespace weapontest
