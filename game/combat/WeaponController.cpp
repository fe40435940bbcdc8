/*
 * Keeps a character's weapons, with at most one current, and routes attacks through it. A weapon
 * is picked either from the WeaponSet slots, which are tied to the loadout and to copies of
 * prefabs, or from the plain Weapons list; both ways put the old weapon away with DeInitWeapon and
 * set up the new one with InitWeapon. Attack stores a request, InvokedAttack carries it out, and
 * the callbacks bound in InitWeapon handle sound, flash, kick and damage. The player handle, set
 * in Initialization, decides whether ammo text, camera kick and melee scaling apply.
 */
#include "game/combat/WeaponController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraEffectKinds.h"
#include "game/camera/EffectManager.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/core/BaseSoundController.h"
#include "game/core/PoolManager.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/UIGame.h"
#include "game/player/HitEntity.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/Transformer.h"

namespace Game::Weapons {

using Character::HitEntity;
using Shop::Loadout;
using Shop::PlayerStoreProfile;

namespace {
// Null or a weapon of another kind gives null, so callers need one test for both cases.
RangedWeapon* AsRanged(Weapon* w) { return dynamic_cast<RangedWeapon*>(w); }
MeleeWeapon* AsMelee(Weapon* w) { return dynamic_cast<MeleeWeapon*>(w); }

void ShowText(engine::Text* text, bool show) {
    if (text) text->SetEnabled(show);
}

// A slot's copy goes back to the pool (or away, without one).
void ReturnCopy(Weapon* copy) {
    if (!copy) return;
    if (GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(copy);
    else engine::Destroy(copy->GetGameObject());
}
}  // namespace

// --- set-up and switching

void WeaponController::Initialization() {
    playerProfile = GetComponent<PlayerStoreProfile>();
    HitEntity* own = GetComponent<HitEntity>();
    const auto* human = dynamic_cast<const Character::Human*>(own);
    const bool isPlayer = human && human->IsPlayer();
    // Set before ActivateFists, because InitWeapon can lead to UpdateAmmoText, which writes
    // nothing unless IsPlayerOwner is already true.
    player = isPlayer ? own : nullptr;
    ActivateFists();
    Owner = own;
    if (!own) engine::Log::Error("Can't find owner!");
    else if (isPlayer && !AmmoText.Get()) engine::Log::Warning("AmmoText is not set");
    if (auto* sound = GetComponent<GlobalComponent::BaseSoundController>()) sound->IsInGameSound = true;
    attackTargetParameters.AttackMethod = AttackMethod::None;
    BindToGameScreen(true);
}

void WeaponController::BindToGameScreen(bool bind) {
    UI::UIGame* screen = UI::UIGame::Instance();
    // Asking for the state already reached does nothing, so repeated initialization adds no second
    // handler. Without a screen the flag stays as it was, and a later call can still bind.
    if (!screen || bind == boundToGameScreen) return;
    if (bind) screen->OnExitInMenu() += engine::Bind(this, &WeaponController::OnExitToMenu);
    else screen->OnExitInMenu() -= engine::Bind(this, &WeaponController::OnExitToMenu);
    boundToGameScreen = bind;
}

void WeaponController::OnDestroy() { BindToGameScreen(false); }

void WeaponController::Deinitialization() {
    // Lighter than DeInitWeapon: the weapon stays current, visible and bound to this holder, and
    // just its own DeInit runs.
    if (Weapon* w = CurrentWeapon()) w->DeInit();
}

void WeaponController::OnExitToMenu() {
    // The player's holder, so the loaded cartridge goes back to the saved reserve.
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    const HitEntity* body = players ? players->Player.Get() : nullptr;
    if (body && body->GetComponent<WeaponController>() == this) Deinitialization();
}

void WeaponController::ChooseSlot(int32_t slotIndex) {
    // A locked set refuses silently, while a bad index is logged; in both cases the weapon in hand
    // is untouched.
    if (WeaponSet.Locked) return;
    if (!WeaponSet.ValidIndex(slotIndex)) {
        engine::Log::Errorf("{}: no weapon slot {} (there are {})", GetGameObject()->Name(), slotIndex,
                            WeaponSet.Slots.size());
        return;
    }
    // The old weapon has to be put away while currentWeapon still names it. Choosing the slot
    // already in hand runs the whole cycle again on the same weapon.
    DeInitWeapon(CurrentWeapon());
    // An empty slot gives null here. InitWeapon then returns at once, and the slot still becomes
    // the current index with nothing in hand.
    currentWeapon = WeaponSet.Slots[size_t(slotIndex)].WeaponInstance;
    InitWeapon();
    currentSlotIndex = slotIndex;
}

void WeaponController::ActivateFists() {
    Weapon* current = CurrentWeapon();
    if (WeaponSet.Locked) {
        // The quest weapon stays in hand; only a stale icon is refreshed.
        const engine::Image* icon = WeaponImage.Get();
        if (current && icon && icon->GetSprite() != current->image) InitWeapon();
        return;
    }
    DeInitWeapon(current);
    // Fists are found by slot type rather than by a fixed index. currentSlotIndex is not changed,
    // so it keeps naming the slot chosen last.
    const WeaponSlot* fists = WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None);
    currentWeapon = fists ? fists->WeaponInstance.Get() : nullptr;
    InitWeapon();
}

void WeaponController::InitWeapon() {
    Weapon* w = CurrentWeapon();
    if (!w) return;
    if (engine::Image* icon = WeaponImage.Get()) icon->SetSprite(w->image);
    // The object is active while Init and the bindings run, even when weapons are hidden; the last
    // line of this method switches it off again in that case.
    w->GetGameObject()->SetActive(true);
    w->Init();
    // The callbacks capture a handle instead of the bare pointer, so a weapon that outlives this
    // holder calls into nothing.
    const engine::Handle<WeaponController> self(this);
    w->PerformAttackEvent = [self](Weapon* x) {
        if (WeaponController* c = self.Get()) c->PerformAttackEvent(x);
    };
    w->InflictDamageEvent = [self](Weapon* x, HitEntity* owner, HitEntity* victim, const engine::Vector3& pos,
                                   const engine::Vector3& dir, float reduction) {
        if (WeaponController* c = self.Get()) c->InflictDamageEvent(x, owner, victim, pos, dir, reduction);
    };
    RangedWeapon* ranged = AsRanged(w);
    // A ranged weapon with an EnergyCost has no cartridge to show here, so it gets neither the
    // ammo callbacks nor the text, just like a melee weapon.
    if (ranged && ranged->EnergyCost == 0) {
        ranged->AmmoChangedEvent = [self](Weapon* x) {
            if (WeaponController* c = self.Get()) c->AmmoChanged(x);
        };
        ranged->RechargeStartedEvent = [self](Weapon* x) {
            if (WeaponController* c = self.Get()) c->RechargeStarted(x);
        };
        ShowText(AmmoText.Get(), true);
        UpdateAmmoText(ranged);
    } else {
        ShowText(AmmoText.Get(), false);
    }
    if (!isShowWeapon) w->GetGameObject()->SetActive(false);
}

void WeaponController::DeInitWeapon(Weapon* weapon) {
    if (!weapon) return;
    // The attack and damage callbacks go first, so nothing done inside DeInit can reach this
    // holder as a shot or a hit.
    weapon->PerformAttackEvent = Weapon::AttackEvent{};
    weapon->InflictDamageEvent = Weapon::DamageEvent{};
    weapon->DeInit();
    ShowText(AmmoText.Get(), false);
    weapon->GetGameObject()->SetActive(false);
}

void WeaponController::HideWeapon() {
    // The flag outlasts the current weapon: anything InitWeapon sets up later stays hidden until
    // ShowWeapon. The weapon remains current with its callbacks bound, as just its object is
    // switched.
    isShowWeapon = false;
    if (Weapon* w = CurrentWeapon()) w->GetGameObject()->SetActive(false);
}

void WeaponController::ShowWeapon() {
    isShowWeapon = true;
    if (Weapon* w = CurrentWeapon()) w->GetGameObject()->SetActive(true);
}

// --- slots and the loadout

int32_t WeaponController::EquipWeapon(Items::GameItemWeapon* weaponItem, int32_t slotIndex, bool temporary) {
    // Returns the item id that the loadout held for this slot, 0 when there was none, or -1 when
    // the set is locked, the index is bad or the item has no weapon. These checks come before any
    // change, so a refusal leaves slot and loadout as they were.
    if (WeaponSet.Locked) return -1;
    if (!WeaponSet.ValidIndex(slotIndex)) {
        engine::Log::Errorf("{}: cannot equip into weapon slot {} (there are {})", GetGameObject()->Name(), slotIndex,
                            WeaponSet.Slots.size());
        return -1;
    }
    if (!weaponItem || !weaponItem->Weapon.Get()) {
        engine::Log::Errorf("{}: no weapon item to equip into slot {}", GetGameObject()->Name(), slotIndex);
        return -1;
    }
    WeaponSlot& slot = WeaponSet.Slots[size_t(slotIndex)];
    const std::string key = Loadout::KeyFromWeaponSlot(slotIndex);
    // The slot's copy is given back further down, so the hands must let go of it first; otherwise
    // currentWeapon would keep naming a returned copy. The second test is needed because the
    // list-based switching changes the current weapon without touching currentSlotIndex.
    if (slotIndex == currentSlotIndex || (slot.WeaponInstance.Get() && slot.WeaponInstance.Get() == CurrentWeapon()))
        ActivateFists();

    std::map<std::string, int32_t>& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
    const auto held = weapons.find(key);
    // Read before the entry is overwritten: a slot holding item 12 that receives item 30 returns
    // 12 and stores 30.
    const int32_t result = held != weapons.end() ? held->second : 0;

    slot.GameItemCfg.Reset();
    if (Shop::ShopManager::BoughtItemsTry.contains(weaponItem->ID)) {
        // A trial is not saved as owned equipment.
        if (held != weapons.end()) held->second = 0;
        // The slot remembers the trial item itself, since its loadout entry names nothing.
        slot.GameItemCfg = weaponItem;
    } else {
        weapons[key] = weaponItem->ID;
    }

    // The prefab must be set before the placeholder is updated, because the new copy is made from
    // it.
    slot.WeaponPrefab = weaponItem->Weapon;
    UpdateWeaponSlotPlaceholder(slotIndex);
    // Taken after the rebuild, as the earlier copy has gone back. It is null when no copy could be
    // made, and then both casts below fail and the settings are skipped.
    Weapon* instance = slot.WeaponInstance.Get();
    if (RangedWeapon* ranged = AsRanged(instance)) ranged->IsFiniteAmmo = !temporary;
    else if (AsMelee(instance)) UpdatePlayerStats();

    // A temporary weapon that is not a trial still changes the loadout in memory; just the save is
    // left out.
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    // The new weapon is taken in hand whatever was held before, even when another slot was
    // current.
    ChooseSlot(slotIndex);
    return result;
}

void WeaponController::UnEquipWeapon(int32_t slotIndex) {
    if (WeaponSet.Locked) return;
    if (!WeaponSet.ValidIndex(slotIndex)) {
        engine::Log::Errorf("{}: cannot unequip weapon slot {} (there are {})", GetGameObject()->Name(), slotIndex,
                            WeaponSet.Slots.size());
        return;
    }
    WeaponSlot& slot = WeaponSet.Slots[size_t(slotIndex)];
    Weapon* instance = slot.WeaponInstance.Get();
    // Both tests matter: the index can name a slot that is no longer in hand, and the weapon in
    // hand may have been chosen without the index.
    if (slotIndex == currentSlotIndex || (instance && instance == CurrentWeapon())) ActivateFists();
    // Taking away the fists themselves leaves nothing in hand.
    if (instance && instance == CurrentWeapon()) {
        DeInitWeapon(instance);
        currentWeapon.Reset();
    }
    // Id 0 marks the slot as empty, the same value that EquipWeapon reports for a slot with no
    // entry.
    PlayerStoreProfile::CurrentLoadout.Weapons[Loadout::KeyFromWeaponSlot(slotIndex)] = 0;
    slot.WeaponPrefab.Reset();
    // By now the hands hold something else or nothing, so the copy can leave without currentWeapon
    // pointing at it.
    ReturnCopy(instance);
    slot.WeaponInstance.Reset();
    slot.GameItemCfg.Reset();
    PlayerStoreProfile::SaveLoadout();
}

// Rebuilds the slot's copy from its prefab. The old copy goes back first, and a slot without a
// prefab simply ends up empty. A failed copy is logged and also leaves the slot empty.
void WeaponController::UpdateWeaponSlotPlaceholder(int32_t slotIndex) {
    if (!WeaponSet.ValidIndex(slotIndex)) return;
    WeaponSlot& slot = WeaponSet.Slots[size_t(slotIndex)];
    ReturnCopy(slot.WeaponInstance.Get());
    slot.WeaponInstance.Reset();
    Weapon* prefab = slot.WeaponPrefab.Get();
    if (!prefab) return;
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    Weapon* copy = pool ? pool->GetFromPool(prefab) : engine::Instantiate(prefab);
    if (!copy) {
        engine::Log::Errorf("{}: no copy of the weapon {} for slot {}", GetGameObject()->Name(),
                            prefab->GetGameObject()->Name(), slotIndex);
        return;
    }
    engine::Transform* holder = slot.Placeholder.Get();
    if (!holder) {
        engine::Log::Errorf("{}: weapon slot {} has no placeholder; the weapon hangs on the body",
                            GetGameObject()->Name(), slotIndex);
        holder = GetTransform();
    }
    engine::Transform* t = copy->GetTransform();
    t->SetParent(holder, false);
    // The pose is set after parenting because these values are relative to the holder. A pooled
    // copy may still carry the pose of its last use, so all three parts are reset.
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalPosition(engine::Vector3::Zero());
    t->SetLocalScale(engine::Vector3::One());
    slot.WeaponInstance = copy;
    // Copies wait switched off; InitWeapon activates the one that becomes current.
    copy->GetGameObject()->SetActive(false);
}

// Several weapon types share a slot kind, such as Pistol and SMG in Additional. Null and a type
// without a case both end at Universal.
WeaponSlotTypes WeaponController::GetTargetSlot(const Weapon* weapon) {
    if (!weapon) return WeaponSlotTypes::Universal;
    switch (weapon->Type) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol:
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle:
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
    }
    return WeaponSlotTypes::Universal;
}

void WeaponController::UpdatePlayerStats() {
    HitEntity* body = player.Get();
    if (!body) return;
    // A robot driving as a car has no melee to scale.
    if (const auto* form = body->GetGameObject()->GetComponent<Vehicle::Transformer>(); form && form->InCarForm()) return;
    // Without a stats manager the last known multiplier stays in force; InflictDamageEvent reads
    // it for the player's melee hits.
    if (const Shop::StatsManager* stats = Shop::StatsManager::Instance())
        meleeWeaponDamageMultipler = stats->GetPlayerStat(Shop::StatsList::MeleeWeaponDamage);
    // The melee weapon is looked for at this fixed index, not by slot type. If the slot holds
    // another kind of weapon or none, the cast gives null and the update is skipped.
    constexpr int32_t kMeleeSlot = 1;
    if (WeaponSet.ValidIndex(kMeleeSlot))
        if (MeleeWeapon* melee = AsMelee(WeaponSet.Slots[kMeleeSlot].WeaponInstance.Get())) melee->UpdateStats(body);
}

bool WeaponController::CheckIsThisWeaponControllerWeapon(const Weapon* weapon) const {
    // Null is refused first, so empty hands do not count as a match for a null weapon.
    return weapon && weapon == CurrentWeapon();
}

void WeaponController::CheckReloadOnWakeUp() {
    // A cartridge at 0 or below goes straight to RechargeFinish; other weapons and cartridges with
    // rounds left are not touched.
    if (RangedWeapon* ranged = AsRanged(CurrentWeapon()); ranged && ranged->AmmoInCartridgeCount() <= 0)
        ranged->RechargeFinish();
}

// --- list-based switching

void WeaponController::SwitchWeapon(bool right) {
    const int32_t n = int32_t(Weapons.size());
    // With fewer than two entries there is nothing to change to, so the current weapon is not set
    // up again.
    if (n < 2) return;
    // With three weapons, going left from 0 gives -1, which the loop lifts to 2. Going right from
    // 2 gives 3, which GetWeapon wraps to 0.
    int32_t index = currentWeaponIndex + (right ? 1 : -1);
    while (index < 0) index += n;
    InitWeapon(index);
}

void WeaponController::InitWeapon(int32_t index) {
    DeInitWeapon(CurrentWeapon());
    // With an empty list this changes nothing, and the next line sets up the same weapon that was
    // just put away.
    GetWeapon(index);
    InitWeapon();
}

void WeaponController::GetWeapon(int32_t index) {
    const int32_t n = int32_t(Weapons.size());
    if (n == 0) return;
    // The remainder of a negative number is not positive in C++, hence the added n: for n = 3,
    // index -1 gives -1, then 2, and stays 2; index 4 gives 1.
    currentWeaponIndex = ((index % n) + n) % n;
    currentWeapon = Weapons[size_t(currentWeaponIndex)];
}

Weapon* WeaponController::GetWeapon(std::string_view name) const {
    for (const engine::Handle<Weapon>& h : Weapons)
        if (Weapon* w = h.Get(); w && w->GetGameObject()->Name() == name) return w;
    // An unknown name falls back to the first entry, so a non-null result does not prove that the
    // name was found.
    return Weapons.empty() ? nullptr : Weapons.front().Get();
}

bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() < 2) return false;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        Weapon* w = Weapons[i].Get();
        if (!w || w->Archetype != archetype) continue;
        // A ranged weapon without ammo is passed over, so the search goes on to a later one that
        // can still fire.
        if (archetype == WeaponArchetype::Ranged) {
            const RangedWeapon* ranged = AsRanged(w);
            if (!ranged || ranged->AmmoCount() <= 0) continue;
        }
        // The first match in list order wins. The weapon in hand is not left out of the search, so
        // it may be put away and set up again.
        InitWeapon(int32_t(i));
        return true;
    }
    return false;
}

namespace {
// Compares resolved pointers, so a dead handle would match null; both callers therefore refuse a
// null weapon before searching.
std::vector<engine::Handle<Weapon>>::iterator Find(std::vector<engine::Handle<Weapon>>& list, const Weapon* weapon) {
    return std::find_if(list.begin(), list.end(), [weapon](const engine::Handle<Weapon>& h) { return h.Get() == weapon; });
}
}  // namespace

void WeaponController::AddWeaponInList(Weapon* weapon) {
    if (weapon && Find(Weapons, weapon) == Weapons.end()) Weapons.emplace_back(weapon);
}

void WeaponController::RemoveWeaponFromList(Weapon* weapon) {
    if (!weapon || Find(Weapons, weapon) == Weapons.end()) return;
    // The switch comes while the list is still whole, and also when the removed weapon is not the
    // one in hand. Without a usable melee entry, or with a single weapon in the list, it changes
    // nothing.
    ActivateWeaponByType(WeaponArchetype::Melee);
    Weapons.erase(Find(Weapons, weapon));
}

// --- requests and firing

void WeaponController::Attack() {
    // Just notes the request; nothing fires until InvokedAttack. A newer request of any kind
    // replaces this one, and with empty hands the earlier request stays.
    if (CurrentWeapon()) attackTargetParameters.AttackMethod = AttackMethod::Attack;
}

void WeaponController::Attack(HitEntity* entity) {
    if (!CurrentWeapon()) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    // Held as a handle, so a victim destroyed before InvokedAttack reads as null instead of a
    // stale pointer.
    attackTargetParameters.Victim = entity;
}

void WeaponController::Attack(const engine::Vector3& direction) {
    if (!CurrentWeapon()) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackByDirection;
    attackTargetParameters.Direction = direction;
}

void WeaponController::InvokedAttack() {
    Weapon* w = CurrentWeapon();
    if (!w) return;
    HitEntity* owner = Owner.Get();
    // The request is not cleared after use, so further calls repeat the same kind of attack with
    // the same argument until a new request replaces it.
    switch (attackTargetParameters.AttackMethod) {
        case AttackMethod::Attack: w->Attack(owner); return;
        case AttackMethod::AttackByDirection: w->Attack(owner, attackTargetParameters.Direction); return;
        case AttackMethod::AttackEntity: w->Attack(owner, attackTargetParameters.Victim.Get()); return;
        default: break;
    }
    // Reached when no request has been made since Initialization, which sets the method to None.
    engine::Log::Error("Unsupported attack method!");
}

void WeaponController::MeleeWeaponAttack(int32_t attackState) {
    // The state is passed on to a melee weapon; for any other weapon or empty hands the call does
    // nothing.
    if (MeleeWeapon* melee = AsMelee(CurrentWeapon())) melee->MeleeAttack(attackState);
}

// --- handlers of the current weapon

void WeaponController::PerformAttackEvent(Weapon* weapon) {
    if (!weapon) return;
    // Played through the holder's source, not one on the weapon. A missing clip or source is fine,
    // as PlaySound checks both.
    Weapon::PlaySound(AudioSource.Get(), weapon->SoundAttack);
    if (RangedWeapon* ranged = AsRanged(weapon)) {
        MakeShotFlash(ranged->Muzzle.Get(), ranged->ShotSfx);
        MakeShotFireKick(ranged->FireKickPower);
    }
}

void WeaponController::MakeShotFlash(engine::Transform* muzzle, ShotSFXType type) {
    WeaponManager* effects = WeaponManager::Instance();
    if (effects && muzzle) effects->StartShootSFX(muzzle, type);
}

void WeaponController::MakeShotFireKick(float kickPower) {
    // The kick moves the game camera, so shots by other characters must not cause it.
    if (!IsPlayerOwner()) return;
    auto* effects = Character::CameraEffects::EffectManager::Instance();
    if (!effects) return;
    if (auto* kick = effects->Create<Character::CameraEffects::FireKick>()) {
        kick->KickAngle = kickPower;
        kick->Play();
    }
}

void WeaponController::InflictDamageEvent(Weapon* weapon, HitEntity* owner, HitEntity* victim,
                                          const engine::Vector3& hitPos, const engine::Vector3& hitVector,
                                          float defenceReduction) {
    if (!weapon || !victim) return;
    // The multiplier applies just to melee hits by the player: Damage 10 with a multiplier of 1.5
    // deals 15, while a ranged hit or another character's melee hit deals 10.
    const float multiplier = player.Get() && weapon->Archetype == WeaponArchetype::Melee ? meleeWeaponDamageMultipler : 1;
    victim->OnHit(weapon->WeaponDamageType, owner, multiplier * weapon->Damage, hitPos, hitVector, defenceReduction);
}

void WeaponController::AmmoChanged(Weapon* weapon) {
    if (const RangedWeapon* ranged = AsRanged(weapon)) UpdateAmmoText(ranged);
}

void WeaponController::UpdateAmmoText() {
    if (const RangedWeapon* ranged = AsRanged(CurrentWeapon())) UpdateAmmoText(ranged);
}

void WeaponController::UpdateAmmoText(const RangedWeapon* weapon) {
    engine::Text* text = AmmoText.Get();
    if (!weapon || !IsPlayerOwner() || !text) return;
    text->SetText(weapon->AmmoCountText());
    engine::GameObject* buy = BuyAmmoBtn.Get();
    if (!buy) {
        engine::Log::Error("BuyAmmoBtn is Null!");
        return;
    }
    // The button follows the text just written, so it depends on the exact format from
    // AmmoCountText: "0 / 0" shows it, "0 / 12" hides it. A change to that format has to be made
    // here too.
    buy->SetActive(text->GetText() == "0 / 0");
}

void WeaponController::RechargeStarted(Weapon* weapon) {
    if (const RangedWeapon* ranged = AsRanged(weapon)) ranged->PlayRechargeSound(AudioSource.Get());
}

bool WeaponController::IsPlayerOwner() const { return player.Get() != nullptr; }

// --- what the body reads

Weapon* WeaponController::CurrentWeapon() const { return currentWeapon.Get(); }

WeaponArchetype WeaponController::CurrentArchetype() const {
    const Weapon* w = CurrentWeapon();
    // Empty hands count as melee, in line with CurrentMeleeType, which answers Hand for them.
    return w ? w->Archetype : WeaponArchetype::Melee;
}

RangedWeaponType WeaponController::CurrentRangedWeaponType() const {
    const RangedWeapon* ranged = AsRanged(CurrentWeapon());
    return ranged ? ranged->RangedWeaponType : RangedWeaponType::None;
}

RangedAttackState WeaponController::CurrentRangedAttackState() const {
    RangedWeapon* ranged = AsRanged(CurrentWeapon());
    return ranged ? ranged->GetRangedAttackState() : RangedAttackState::Idle;
}

MeleeWeaponType WeaponController::CurrentMeleeType() const {
    const MeleeWeapon* melee = AsMelee(CurrentWeapon());
    return melee ? melee->MeleeType : MeleeWeaponType::Hand;
}

bool WeaponController::CurrentWeaponOnCooldown() const {
    const Weapon* w = CurrentWeapon();
    return w && w->IsOnCooldown();
}

MeleeAttackState WeaponController::CurrentMeleeAttackState() const {
    MeleeWeapon* melee = AsMelee(CurrentWeapon());
    return melee ? MeleeAttackState(melee->GetMeleeAttackState()) : MeleeAttackState::None;
}

bool WeaponController::CurrentWeaponIsFists() const {
    const Weapon* w = CurrentWeapon();
    if (!w) return true;
    // A set without a fists slot gives a negative index, so the range test must come before the
    // lookup.
    const int32_t fists = WeaponSet.FirstSlotOfType(WeaponSlotTypes::None);
    return fists >= 0 && WeaponSet.Slots[size_t(fists)].WeaponInstance.Get() == w;
}

bool WeaponController::CurrentWeaponHasAmmo() const {
    const RangedWeapon* ranged = AsRanged(CurrentWeapon());
    // Melee weapons and empty hands answer true, so a caller can ask this about whatever is in
    // hand without checking its kind first.
    return !ranged || ranged->AmmoCount() > 0;
}

}  // namespace Game::Weapons
