// The player's weapon holder: equipping into slots with the saved loadout, refusals, the
// pending request and its dispatch, and hits turned into damage.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/character/UpgradeListContent.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UIGame.h"
#include "game/vehicles/Transformer.h"
#include "tests/game/combat/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::GlobalComponent::BaseProfile;
using Game::Shop::Loadout;
using Game::Shop::PlayerStoreProfile;
using Game::Weapons::AttackState;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::WeaponArchetype;

// The stored loadout's entry for a slot, or none.
std::optional<int32_t> StoredSlot(int32_t slot) {
    // A missing key or entry is kept apart from a stored 0: the first means that nothing was
    // written for the slot, the second that it was written as having no owned weapon.
    if (!BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey)) return std::nullopt;
    const Loadout stored = BaseProfile::GetValue<Loadout>(PlayerStoreProfile::loadoutSavingKey);
    const auto at = stored.Weapons.find(Loadout::KeyFromWeaponSlot(slot));
    if (at == stored.Weapons.end()) return std::nullopt;
    return at->second;
}

// The same lookup in the loadout in memory, which can differ from the stored one: a temporary
// weapon appears here only.
std::optional<int32_t> HeldSlot(int32_t slot) {
    const auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
    const auto at = weapons.find(Loadout::KeyFromWeaponSlot(slot));
    if (at == weapons.end()) return std::nullopt;
    return at->second;
}

TEST_F(WeaponTest, EquippingAndUnequippingWriteTheLoadoutKeys) {
    Arm();
    TestGun* pistol = Template<TestGun>("Pistol");
    TestGun* rifle = Template<TestGun>("Rifle");
    TestGun* trial = Template<TestGun>("TrialGun");
    TestGun* quest = Template<TestGun>("QuestGun");
    // Marks item 13 as being on trial, which makes the third case write 0 instead of its id.
    Game::Shop::ShopManager::BoughtItemsTry[13] = 1;

    enum class Do { Equip, Unequip };
    struct Case {
        const char* label;
        Do action;
        GameItemWeapon* item;
        int32_t slot;
        bool temporary;
        int32_t returned;             // equip only
        std::optional<int32_t> held;  // the in-memory loadout entry afterwards
        std::optional<int32_t> stored;
        bool trialKept;
    };
    // The cases form one sequence and their order matters, because each starts from the slots the
    // one before left. Equipping returns the id of the item it replaces, or 0 for an empty slot:
    // the rifle returns 11 for the pistol, the trial gun returns 12 for the rifle.
    const Case cases[] = {
        {"into an empty slot", Do::Equip, Item(11, pistol), kSide, false, 0, 11, 11, false},
        {"into the slot in hand", Do::Equip, Item(12, rifle), kSide, false, 11, 12, 12, false},
        {"a trial is not saved as owned", Do::Equip, Item(13, trial), kSide, false, 12, 0, 0, true},
        {"into the main slot", Do::Equip, Item(14, quest), kMain, false, 0, 14, 14, false},
        {"the slot in hand emptied", Do::Unequip, nullptr, kMain, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Taken before the change, so that the copy pushed out of the slot can still be checked
        // afterwards.
        Weapon* before = holder->WeaponSet.Slots[size_t(c.slot)].WeaponInstance.Get();
        if (c.action == Do::Equip) {
            EXPECT_EQ(holder->EquipWeapon(c.item, c.slot, c.temporary), c.returned);
            WeaponSlot& slot = holder->WeaponSet.Slots[size_t(c.slot)];
            Weapon* instance = slot.WeaponInstance.Get();
            ASSERT_NE(instance, nullptr);
            // The slot keeps both the template and the copy made from it; the copy is what is held
            // in the hand.
            EXPECT_EQ(slot.WeaponPrefab.Get(), c.item->Weapon.Get());
            EXPECT_EQ(holder->CurrentWeapon(), instance);
            EXPECT_EQ(holder->CurrentSlotIndex(), c.slot);
            EXPECT_TRUE(instance->GetGameObject()->ActiveInHierarchy());
            EXPECT_EQ(instance->GetTransform()->Parent(), hand->GetTransform());
            // The slot remembers the item itself only for a trial. The loadout has just 0 for it,
            // so this is where the item can still be found.
            EXPECT_EQ(slot.GameItemCfg.Get() == c.item, c.trialKept);
            // A weapon equipped for good uses up its reserve, unlike the temporary one further
            // down. The cast holds because the items equipped in these cases are guns.
            EXPECT_TRUE(static_cast<RangedWeapon*>(instance)->IsFiniteAmmo);
        } else {
            holder->UnEquipWeapon(c.slot);
            const WeaponSlot& slot = holder->WeaponSet.Slots[size_t(c.slot)];
            EXPECT_EQ(slot.WeaponPrefab.Get(), nullptr);
            EXPECT_EQ(slot.WeaponInstance.Get(), nullptr);
            EXPECT_EQ(slot.GameItemCfg.Get(), nullptr);
            // Emptying the slot in hand falls back to the fists. Choosing a slot that is already
            // empty does not; it leaves nothing in hand.
            EXPECT_EQ(holder->CurrentWeapon(), fists);
        }
        // The copy that left the slot went back to the pool, out of sight.
        if (before && before != holder->WeaponSet.Slots[size_t(c.slot)].WeaponInstance.Get()) {
            EXPECT_FALSE(before->GetGameObject()->ActiveSelf());
        }
        EXPECT_EQ(HeldSlot(c.slot), c.held);
        EXPECT_EQ(StoredSlot(c.slot), c.stored);
    }

    // Temporarily: an endless reserve and nothing stored.
    TestGun* handed = Template<TestGun>("HandedGun");
    EXPECT_EQ(holder->EquipWeapon(Item(15, handed), kUniversal, true), 0);
    auto* instance = static_cast<RangedWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsFiniteAmmo);
    // The loadout in memory names the temporary weapon while the stored one has no entry for its
    // slot, so it will not survive a reload.
    EXPECT_EQ(HeldSlot(kUniversal), 15);
    EXPECT_EQ(StoredSlot(kUniversal), std::nullopt);

    // What was stored comes back on the next load.
    PlayerStoreProfile::CurrentLoadout = Loadout::New();
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(HeldSlot(kMain), 0);
    EXPECT_EQ(HeldSlot(kSide), 0);
    EXPECT_EQ(HeldSlot(kFists), std::nullopt);
}

TEST_F(WeaponTest, RefusedSlotsAndALockedSetChangeNothing) {
    Arm();
    TestGun* gun = Template<TestGun>("Gun");
    GameItemWeapon* item = Item(21, gun);
    ASSERT_EQ(holder->EquipWeapon(item, kSide, false), 0);
    // A copy, so that later changes to the current loadout would show up in the comparison.
    const Loadout before = PlayerStoreProfile::CurrentLoadout;
    Weapon* inHand = holder->CurrentWeapon();

    const int32_t count = int32_t(holder->WeaponSet.Slots.size());
    // Just below the range, the first index past the end, and one well beyond it. Each of the
    // three calls has to refuse the index and log one error of its own.
    for (int32_t index : {-1, count, count + 3}) {
        SCOPED_TRACE(index);
        engine::LogCapture log;
        EXPECT_EQ(holder->EquipWeapon(item, index, false), -1);
        holder->UnEquipWeapon(index);
        holder->ChooseSlot(index);
        EXPECT_EQ(log.Count(engine::LogType::Error), 3);
        EXPECT_EQ(holder->CurrentWeapon(), inHand);
        EXPECT_EQ(holder->CurrentSlotIndex(), kSide);
        EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons, before.Weapons);
    }

    // The quest gun stays in hand while the set is locked.
    holder->LockWeponSet();
    EXPECT_EQ(holder->EquipWeapon(Item(22, Template<TestGun>("Other")), kMain, false), -1);
    holder->UnEquipWeapon(kSide);
    holder->ChooseSlot(kFists);
    holder->ActivateFists();
    EXPECT_EQ(holder->CurrentWeapon(), inHand);
    EXPECT_EQ(holder->WeaponSet.Slots[kMain].WeaponPrefab.Get(), nullptr);
    EXPECT_EQ(holder->WeaponSet.Slots[kSide].WeaponPrefab.Get(), gun);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons, before.Weapons);
    holder->UnlockWeponSet();
    // The same call that was refused above now works, so it was the lock that held it back.
    holder->ActivateFists();
    EXPECT_EQ(holder->CurrentWeapon(), fists);
    EXPECT_FALSE(inHand->GetGameObject()->ActiveSelf());

    // No item, or an item without a weapon, is refused as well.
    GameItemWeapon* empty = Item(23, nullptr);
    // The cast gives both list elements the same type, without which the loop could not deduce
    // one.
    for (GameItemWeapon* bad : {static_cast<GameItemWeapon*>(nullptr), empty}) {
        engine::LogCapture log;
        EXPECT_EQ(holder->EquipWeapon(bad, kMain, false), -1);
        EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    }
    EXPECT_EQ(holder->CurrentWeapon(), fists);
}

TEST_F(WeaponTest, AHolderWithNothingInHandDispatchesNothingAndTheBodyFightsAsWithout) {
    Arm();
    Frames(80);  // the body takes its holder, the fists come off their first cooldown
    // Taken with the fists in hand, to show that the body reaches its weapon through the holder
    // before that weapon is taken away.
    const AttackState bare = human->UpdateAttackState(true);
    EXPECT_EQ(bare.MeleeAttackState, MeleeAttackState::PunchRight1);  // the fists strike

    // An empty slot chosen: nothing in hand.
    holder->ChooseSlot(kMain);
    ASSERT_EQ(holder->CurrentWeapon(), nullptr);
    engine::LogCapture log;
    // The three forms of attack reach the holder through the body. With nothing in hand none of
    // them may leave a request behind, or it could be fired later with whichever weapon comes
    // next.
    human->Attack();
    human->Attack(human);
    human->Attack(Vector3(0, 0, 1));
    EXPECT_EQ(holder->PendingAttack().AttackMethod, AttackMethod::None);
    // These calls can arrive when no weapon is held, so they must return quietly: no log entry,
    // and no strike passed on to the fists that were put away.
    holder->InvokedAttack();
    holder->MeleeWeaponAttack(3);
    holder->CheckReloadOnWakeUp();
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_TRUE(fists->strikes.empty());

    // The body's queries answer as for a body with no holder at all.
    const AttackState with = human->UpdateAttackState(true);
    // Only the body's reference is cleared. The holder lives on and is asked directly below.
    human->weaponController.Reset();
    const AttackState without = human->UpdateAttackState(true);
    EXPECT_EQ(with.MeleeAttackState, without.MeleeAttackState);
    EXPECT_EQ(with.RangedAttackState, without.RangedAttackState);
    EXPECT_EQ(with.RangedWeaponType, without.RangedWeaponType);
    EXPECT_EQ(with.CanAttack, without.CanAttack);
    EXPECT_EQ(with.Aim, without.Aim);
    // With nothing in hand the holder answers like bare hands: melee, ammunition available, no
    // cooldown. A caller needs no null check before asking.
    EXPECT_EQ(holder->CurrentArchetype(), WeaponArchetype::Melee);
    EXPECT_TRUE(holder->CurrentWeaponHasAmmo());
    EXPECT_FALSE(holder->CurrentWeaponOnCooldown());
}

TEST_F(WeaponTest, TheRequestDispatchesByItsMethod) {
    Arm();
    TestGun* gun = nullptr;
    ASSERT_EQ(holder->EquipWeapon(Item(31, Template<TestGun>("Gun")), kSide, false), 0);
    // The gun must be fetched from the holder, because requests go to the equipped copy and not to
    // the template, whose counters would stay at 0.
    gun = static_cast<TestGun*>(holder->CurrentWeapon());
    auto* victim = GameObject::Create("Victim")->AddComponent<RecordingVictim>();

    {
        // Set-up leaves no request: firing it is an error and nothing else.
        engine::LogCapture log;
        holder->AttackWithWeapon();
        EXPECT_EQ(log.Count(engine::LogType::Error, "Unsupported attack method!"), 1);
        EXPECT_EQ(gun->invoked, 0);
    }
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas cannot capture anything; the holder and the
        // victim are passed in instead.
        void (*request)(WeaponController&, HitEntity*);
        AttackMethod method;
        HitEntity* victim;
        Vector3 direction;
    };
    const Case cases[] = {
        {"plain", [](WeaponController& h, HitEntity*) { h.Attack(); }, AttackMethod::Attack, nullptr, {}},
        {"at an entity", [](WeaponController& h, HitEntity* v) { h.Attack(v); }, AttackMethod::AttackEntity, victim, {}},
        {"along a direction", [](WeaponController& h, HitEntity*) { h.Attack(Vector3(1, 0, 0)); },
         AttackMethod::AttackByDirection, nullptr, Vector3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.request(*holder, victim);
        // The copy is shared by the cases and its counter keeps growing, so each case measures
        // from its own starting value.
        const int before = gun->invoked;
        holder->AttackWithWeapon();
        holder->AttackWithWeapon();  // firing keeps the request
        EXPECT_EQ(gun->invoked, before + 2);
        EXPECT_EQ(gun->lastMethod, c.method);
        EXPECT_EQ(gun->lastOwner, human);
        // The direction case runs after the one with a victim and expects null here, so a new
        // request has to replace the whole of the old one and not just the parts it sets.
        EXPECT_EQ(gun->lastVictim, c.victim);
        EXPECT_EQ(gun->lastDirection, c.direction);
    }
}

TEST_F(WeaponTest, MeleeHitsOfThePlayerTakeTheDamageStat) {
    auto* stats = GameObject::Create("Stats")->AddComponent<Game::Shop::StatsManager>();
    stats->upgradeValues = Content::PlayerUpgradeList();
    Game::Shop::StatsMas* melee = stats->upgradeValues.GetStatMas(Game::Shop::StatsList::MeleeWeaponDamage);
    ASSERT_NE(melee, nullptr);
    // The same factor at each level, so the result does not depend on how far the player has
    // upgraded.
    melee->values = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
    auto* victim = GameObject::Create("Victim")->AddComponent<RecordingVictim>();

    struct Case {
        const char* label;
        bool player;
        bool meleeWeapon;
        float damage;
        bool carForm = false;
    };
    // The weapon deals 10. The stat turns it into 10 * 1.5 = 15 only when the holder is the
    // player, the weapon is a melee one and the player is not in car form; each of the other cases
    // breaks one of these conditions.
    const Case cases[] = {
        {"player, melee", true, true, 15},
        {"player, firearm", true, false, 10},
        {"other holder, melee", false, true, 10},
        {"player as a robot in car form, melee", true, true, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Arm(c.player);
        if (c.carForm)
            human->GetGameObject()->AddComponent<Game::Vehicle::Transformer>()->currentForm =
                Game::Vehicle::Transformer::Form::Car;
        // The two types are cast to their common base because the conditional operator needs one
        // type for both branches.
        Weapon* weapon = c.meleeWeapon ? static_cast<Weapon*>(Template<TestFists>("Knife", 1, 10))
                                       : static_cast<Weapon*>(Template<TestGun>("Gun", 1, 10));
        holder->EquipWeapon(Item(41, weapon), c.meleeWeapon ? kMelee : kSide, false);
        Weapon* inHand = holder->CurrentWeapon();
        ASSERT_NE(inHand, nullptr);
        // The holder attaches its handler when it takes the weapon in hand. Raising the event
        // directly then tests the path from hit to damage without an animation or a real
        // collision.
        ASSERT_TRUE(inHand->InflictDamageEvent);
        inHand->InflictDamageEvent(inHand, human, victim, Vector3(0, 1, 1), Vector3(0, 0, 1), 0.2f);
        EXPECT_FLOAT_EQ(victim->damage, c.damage);
        EXPECT_EQ(victim->owner, human);
        EXPECT_EQ(victim->type, inHand->WeaponDamageType);
        // A weapon put away raises nothing through the holder any more.
        holder->ActivateFists();
        EXPECT_FALSE(inHand->InflictDamageEvent);
        EXPECT_FALSE(inHand->PerformAttackEvent);
    }
}

TEST_F(WeaponTest, TheAmmunitionTextOffersAmmunitionOnlyWhenAllIsSpent) {
    Arm();
    GameObject* hud = GameObject::Create("AmmoText");
    // The text and the button are assigned before the gun is equipped, since taking a firearm in
    // hand is what turns the text on.
    holder->AmmoText = hud->AddComponent<engine::Text>();
    GameObject* buy = GameObject::Create("BuyAmmo");
    holder->BuyAmmoBtn = buy;
    holder->EquipWeapon(Item(51, Template<TestGun>("Gun")), kSide, false);
    auto* gun = static_cast<TestGun*>(holder->CurrentWeapon());
    EXPECT_TRUE(holder->AmmoText.Get()->Enabled());

    struct Case {
        int32_t cartridge, reserve;
        const char* text;
        bool offered;
    };
    // Ammunition is offered only when the cartridge and the reserve are both empty. With 0 / 12
    // the gun can still be reloaded, so the button stays hidden.
    for (const Case& c : {Case{0, 0, "0 / 0", true}, Case{3, 0, "3 / 0", false}, Case{0, 12, "0 / 12", false}}) {
        SCOPED_TRACE(c.text);
        gun->ammoInCartridgeCount = c.cartridge;
        gun->AmmoOutOfCartridgeCount = c.reserve;
        // The counts are plain fields, so writing them shows nothing; the event is what makes the
        // holder refresh the text and the button.
        gun->AmmoChangedEvent(gun);
        EXPECT_EQ(holder->AmmoText.Get()->GetText(), c.text);
        EXPECT_EQ(buy->ActiveSelf(), c.offered);
    }
    holder->ActivateFists();
    // The fists use no ammunition, so the text is switched off with them.
    EXPECT_FALSE(holder->AmmoText.Get()->Enabled());
}

TEST_F(WeaponTest, LeavingForTheMenuPutsAwayOnlyThePlayersWeaponAndHiddenWeaponsStayHidden) {
    auto* screen = GameObject::Create("UIGame")->AddComponent<Game::UI::UIGame>();
    struct Case {
        bool player;
        int deinits;
    };
    // The screen's exit event must put away the player's gun exactly once and leave the gun of
    // another holder alone.
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.player ? "player" : "other");
        Arm(c.player);
        holder->EquipWeapon(Item(71, Template<TestGun>("Gun")), kSide, false);
        auto* gun = static_cast<TestGun*>(holder->CurrentWeapon());
        screen->OnExitInMenu().Invoke();
        EXPECT_EQ(gun->deinits, c.deinits);
        // The holder of this case is switched off before the next one is armed under the same
        // screen.
        holder->GetGameObject()->SetActive(false);
    }

    // Hidden during a scripted animation: a weapon taken in hand stays out of sight.
    Arm();
    holder->HideWeapon();
    EXPECT_FALSE(fists->GetGameObject()->ActiveSelf());
    holder->EquipWeapon(Item(72, Template<TestGun>("Gun")), kSide, false);
    Weapon* gun = holder->CurrentWeapon();
    EXPECT_FALSE(gun->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(holder->IsShowWeapon());
    // Hiding belongs to the holder and not to one weapon: it was set with the fists in hand, and
    // showing brings out the gun taken since.
    holder->ShowWeapon();
    EXPECT_TRUE(gun->GetGameObject()->ActiveSelf());
    // A destroyed holder no longer hears the screen.
    engine::Destroy(holder);
    // Destroy takes effect at the end of the frame, so one must pass before the holder is really
    // gone.
    Frames(1);
    // The call is itself the check: it has to return without reaching into the destroyed holder.
    screen->OnExitInMenu().Invoke();
}

TEST_F(WeaponTest, AListOfWeaponsSwitchesInTurnAndByArchetype) {
    Arm(false);
    // Weapons placed on the body, as scene data fills the list.
    auto place = [&](auto* weapon) {
        weapon->GetGameObject()->GetTransform()->SetParent(hand->GetTransform(), false);
        holder->AddWeaponInList(weapon);
        return weapon;
    };
    TestFists* knife = place(Template<TestFists>("Knife"));
    EXPECT_FALSE(holder->ActivateWeaponByType(WeaponArchetype::Melee));  // one weapon is no choice
    TestGun* empty = place(Template<TestGun>("EmptyGun"));
    empty->ammoInCartridgeCount = 0;
    TestGun* loaded = place(Template<TestGun>("LoadedGun"));
    // Adding a weapon that is already listed changes nothing, hence three entries and not four.
    holder->AddWeaponInList(loaded);
    ASSERT_EQ(holder->Weapons.size(), 3u);

    // A gun only with ammunition: the empty one is passed over.
    EXPECT_TRUE(holder->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(holder->CurrentWeapon(), loaded);
    // No weapon of this type is listed, so the call reports false and keeps the current one in
    // hand.
    EXPECT_FALSE(holder->ActivateWeaponByType(WeaponArchetype::Grenade));
    EXPECT_EQ(holder->CurrentWeapon(), loaded);
    // The list runs knife, empty gun, loaded gun. Stepping forward from the last entry wraps to
    // the first, and stepping back from the first wraps to the last.
    holder->SwitchWeapon(true);
    EXPECT_EQ(holder->CurrentWeapon(), knife);  // round past the end
    holder->SwitchWeapon(false);
    EXPECT_EQ(holder->CurrentWeapon(), loaded);
    EXPECT_FALSE(knife->GetGameObject()->ActiveSelf());
    EXPECT_EQ(holder->GetWeapon("EmptyGun"), empty);
    // An unknown name gives the knife, neither null nor the gun in hand, so a caller cannot tell
    // from the pointer alone that the name was not found.
    EXPECT_EQ(holder->GetWeapon("Nothing"), knife);

    // Taking the weapon in hand out of the list falls back to a melee one.
    holder->RemoveWeaponFromList(loaded);
    EXPECT_EQ(holder->CurrentWeapon(), knife);
    EXPECT_EQ(holder->Weapons.size(), 2u);
}

}  // namespace
}  // namespace weapontest
