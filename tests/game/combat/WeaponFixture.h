/*
 * Puts a human body with five weapon slots into a test scene and swaps its real weapons for ones
 * that write down what they are asked to do. Arm places the body, fills the slot array, lets the
 * holder create the fists from their template and only then initializes the holder. Template and
 * Item supply further weapons and the items that carry them. A test drives the holder and reads
 * the public fields of TestGun, TestFists or RecordingVictim afterwards. Both weapon doubles share
 * the base's cooldown by writing lastAttackTime from engine time, so frames must pass between two
 * attacks that should both count.
 */
#pragma once
// A placed body whose holder has the player's slot layout (fists, melee, side arm, main gun,
// a universal slot that must be bought), weapons that record what reaches them, and the
// saved profile behind a registry of the stored types.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Time.h"
#include "engine/types/TypeRegistry.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/player/HitEntity.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace weapontest {

using engine::GameObject;
using engine::Vector3;
using Game::Character::HitEntity;
using Game::Items::GameItemWeapon;
using Game::Weapons::AttackMethod;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedAttackState;
using Game::Weapons::RangedWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponController;
using Game::Weapons::WeaponSlot;
using Game::Weapons::WeaponSlotTypes;

// A gun that answers Shoot while it is not told to hold fire and, like a real one, shoots
// only off cooldown.
class TestGun : public RangedWeapon {
public:
    int invoked = 0;
    int deinits = 0;
    std::vector<float> shotTimes;
    AttackMethod lastMethod = AttackMethod::None;
    HitEntity* lastOwner = nullptr;
    HitEntity* lastVictim = nullptr;
    Vector3 lastDirection;

    TestGun() {
        RangedWeaponType = Game::Weapons::RangedWeaponType::AssaultRifle;
        // Record takes nothing from this count, so the gun does not run dry by its own shots.
        ammoInCartridgeCount = 1000;
    }
    RangedAttackState GetRangedAttackState() override { return RangedAttackState::Shoot; }
    void DeInit() override {
        // Counted before the base call, which still runs so that its own cleanup is kept.
        ++deinits;
        RangedWeapon::DeInit();
    }
    void Attack(HitEntity* owner) override { Record(AttackMethod::Attack, owner, nullptr, {}); }
    void Attack(HitEntity* owner, const Vector3& direction) override {
        Record(AttackMethod::AttackByDirection, owner, nullptr, direction);
    }
    void Attack(HitEntity* owner, HitEntity* victim) override { Record(AttackMethod::AttackEntity, owner, victim, {}); }

private:
    // The three Attack overloads end here. The call's details are stored even on cooldown, so
    // invoked counts requests while shotTimes holds real shots: two calls in one frame leave
    // invoked at 2 with at most one new shot time.
    void Record(AttackMethod method, HitEntity* owner, HitEntity* victim, const Vector3& direction) {
        ++invoked;
        lastMethod = method;
        lastOwner = owner;
        lastVictim = victim;
        lastDirection = direction;
        if (IsOnCooldown()) return;
        // Starts the next cooldown; without it each later call would pass the check above.
        lastAttackTime = engine::Time::GetTime();
        shotTimes.push_back(lastAttackTime);
    }
};

// Fists that always offer the same strike and remember every strike started.
class TestFists : public MeleeWeapon {
public:
    std::vector<int32_t> strikes;
    int32_t GetMeleeAttackState() override {
        return int32_t(IsOnCooldown() ? Game::Weapons::MeleeAttackState::Idle : Game::Weapons::MeleeAttackState::PunchRight1);
    }
    // Does not test the cooldown itself. A caller that strikes without asking GetMeleeAttackState
    // first still adds an entry and restarts the delay.
    void MeleeAttack(int32_t attackState) override {
        strikes.push_back(attackState);
        lastAttackTime = engine::Time::GetTime();
    }
};

// Takes every hit and keeps the last.
class RecordingVictim : public HitEntity {
public:
    int hits = 0;
    float damage = 0;
    Game::Character::DamageType type = Game::Character::DamageType::Instant;
    HitEntity* owner = nullptr;
    void OnHit(Game::Character::DamageType damageType, HitEntity* by, float amount, const Vector3&, const Vector3&,
               float) override {
        // The base handler is not called, so a hit has no effect beyond these fields.
        ++hits;
        damage = amount;
        type = damageType;
        owner = by;
    }
};

class WeaponTest : public bodytest::HumanBodyTest {
protected:
    // The values are indices into WeaponSet.Slots, so they must keep the order in which Arm pushes
    // the slot types.
    enum Slot { kFists = 0, kMelee = 1, kSide = 2, kMain = 3, kUniversal = 4 };

    void SetUp() override {
        bodytest::HumanBodyTest::SetUp();
        registry = std::make_unique<engine::TypeRegistry>(
            std::initializer_list<engine::TypeRegistry::Registrar>{&Game::RegisterCoreTypesInto});
        registry->EnsureBuilt();
        Game::GlobalComponent::DuvraSerializier::UseRegistry(registry.get());
    }
    void TearDown() override {
        bodytest::HumanBodyTest::TearDown();
        // The serializer was given a raw pointer to a registry the fixture owns. It is cleared
        // while the registry still exists, because the unique_ptr frees it when the fixture is
        // destroyed.
        Game::GlobalComponent::DuvraSerializier::UseRegistry(nullptr);
    }

    // An inactive template object carrying the weapon.
    template <class W>
    W* Template(const std::string& name, float delay = 1, float damage = 10) {
        GameObject* go = GameObject::Create(name);
        W* w = go->AddComponent<W>();
        w->AttackDelay = delay;
        w->Damage = damage;
        go->SetActive(false);
        return w;
    }
    GameItemWeapon* Item(int32_t id, Weapon* weapon) {
        auto* item = GameObject::Create("Item" + std::to_string(id))->AddComponent<GameItemWeapon>();
        // The same number keys the ownership tables. Init is left to the caller, after the weapon
        // has been set.
        item->ID = id;
        item->Weapon = weapon;
        return item;
    }
    // The player's body with the fists in hand; the universal slot needs unlockItem bought.
    WeaponController* Arm(bool asPlayer = true) {
        human = Place(Vector3(0, 0.05f, 0), asPlayer);
        if (asPlayer) manager->Player = human;
        GameObject* body = human->GetGameObject();
        hand = GameObject::Create("WeaponsPlaceholder");
        hand->GetTransform()->SetParent(body->GetTransform(), false);
        unlockItem = GameObject::Create("SlotUnlock")->AddComponent<Game::Items::GameItem>();
        unlockItem->ID = 900;
        holder = body->GetComponent<WeaponController>();
        const WeaponSlotTypes types[] = {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional,
                                         WeaponSlotTypes::Main, WeaponSlotTypes::Universal};
        for (WeaponSlotTypes type : types) {
            WeaponSlot slot;
            slot.WeaponSlotType = type;
            // The five slots share one placeholder, the hand object.
            slot.Placeholder = hand->GetTransform();
            holder->WeaponSet.Slots.push_back(slot);
        }
        // Set on the stored slot, since the loop pushed copies of its local one.
        holder->WeaponSet.Slots[kUniversal].BuyToUnlock = unlockItem;
        fistsTemplate = Template<TestFists>("Fists", 1.5f, 5);
        holder->WeaponSet.Slots[kFists].WeaponPrefab = fistsTemplate;
        // Creates the instance that the next line reads, so the prefab must be in the slot first.
        // Strikes are recorded on that instance, not on fistsTemplate.
        holder->UpdateWeaponSlotPlaceholder(kFists);
        fists = static_cast<TestFists*>(holder->WeaponSet.Slots[kFists].WeaponInstance.Get());
        holder->Initialization();
        return holder;
    }

    std::unique_ptr<engine::TypeRegistry> registry;
    Game::Character::Human* human = nullptr;
    GameObject* hand = nullptr;
    Game::Items::GameItem* unlockItem = nullptr;
    WeaponController* holder = nullptr;
    TestFists* fistsTemplate = nullptr;
    TestFists* fists = nullptr;
};

}  // namespace weapontest
