/*
 * Puts items into effect for the player: EquipItem picks a handler by item type, and the handler
 * changes the loadout, the weapon controller, the abilities or another manager. The current
 * loadout in PlayerStoreProfile is the shared state. Skins are written there as item ids under
 * slot keys, and Redress then rebuilds the look of the model and its ragdoll from it. Skins and
 * abilities can take each other on and off, so the withAbility, withSkin and withoutUpdate flags
 * limit how far one call spreads. Init must load the loadout before EquipAll replays it.
 */
#include "game/economy/StuffManager.h"

#include <algorithm>
#include <memory>

#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/GameItemVehicle.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/economy/StuffHelper.h"
#include "game/player/Player.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/RenderAlpha.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/GarageManager.h"

namespace Game::Shop {

using Character::Superpowers::PlayerAbilityManager;
using Items::GameItem;
using Items::GameItemAbility;
using Items::GameItemClothes;
using Items::GameItemSkin;
using Items::GameItemWeapon;
using Items::ItemsTypes;
using Items::SkinSlot;

GlobalComponent::FoundByType<StuffManager> StuffManager::instance{"StuffManager"};

namespace {

GameItem* CatalogueItem(int32_t id) {
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    // Id 0 marks an empty slot and is never looked up, so callers can pass a slot's id straight in
    // and test the result for null.
    return items && id != 0 ? items->GetItem(id) : nullptr;
}

// The item as its kind's class; a wrong one is refused with the kind's warning.
template <typename T>
T* As(GameItem* item, const char* warning) {
    // The Type field only chose the handler; this cast checks that the object really is of the
    // matching class.
    T* typed = dynamic_cast<T*>(item);
    if (!typed) engine::Log::Warning(warning);
    return typed;
}

// Null without a player manager or when its controller handle is empty; each caller here tests for
// that.
Weapons::WeaponController* DefaultWeaponController() {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    return players ? players->DefaultWeaponController.Get() : nullptr;
}

void RefreshShop() {
    if (ShopManager* shop = ShopManager::Instance()) shop->UpdateInfo();
}

void RaiseEquipEvent(GameItem* item) {
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.EquipItemEvent(item);
}

// A slot without a key turns into an empty string, which is good enough for a lookup. EquipSkin
// needs to tell the two apart before it writes, so it tests the optional itself.
std::string_view KeyOf(SkinSlot slot) { return Loadout::KeyFromSkinSlot(slot).value_or(std::string_view{}); }

int32_t IDIn(const Loadout& loadout, SkinSlot slot) {
    const auto at = loadout.Skin.find(KeyOf(slot));
    return at == loadout.Skin.end() ? 0 : at->second;
}

// Items are compared by ID, as the loadout stores ids and not pointers. Two nulls do not count as
// the same item.
bool SameItem(const GameItem* a, const GameItem* b) { return a && b && a->ID == b->ID; }

void Show(engine::SkinnedMeshRenderer* renderer, bool on) {
    if (renderer) renderer->SetEnabled(on);
}

// Shown, with the clothes' materials and, unless it only recolours, its mesh; an item
// without them keeps what the renderer has.
void Dress(engine::SkinnedMeshRenderer* renderer, const GameItemClothes& clothes, bool withMesh) {
    if (!renderer) return;
    renderer->SetEnabled(true);
    if (withMesh && clothes.SkinMesh) renderer->SetSharedMesh(clothes.SkinMesh);
    if (!clothes.SkinMaterials.empty()) renderer->SetSharedMaterials(clothes.SkinMaterials);
}

// The model's own shape of a slot: the mesh of the default clothes drawn on that slot's renderer.
std::shared_ptr<engine::Mesh> OwnShape(const StuffHelper& helper, SkinSlot slot) {
    // Only the first occupied slot is compared, since that is the renderer a garment's mesh is put
    // on. Default clothes that merely change materials have no shape to give and are passed over.
    for (const auto& handle : helper.DefaultClotheses)
        if (const GameItemClothes* own = handle.Get();
            own && !own->OnlyChangeMat && !own->OccupiedSlots.empty() && own->OccupiedSlots.front() == slot)
            return own->SkinMesh;
    return nullptr;
}

// A recolour paints the slot's own shape, not what a garment worn before left on its renderer.
void Recolour(engine::SkinnedMeshRenderer* renderer, const GameItemClothes& clothes, const StuffHelper& helper,
              SkinSlot slot) {
    if (!renderer) return;
    // The mesh has to be put back here because Dress is called without it and would leave the last
    // garment's shape. If no default clothes start at this slot, the renderer keeps the mesh it
    // has.
    if (std::shared_ptr<engine::Mesh> own = OwnShape(helper, slot)) renderer->SetSharedMesh(std::move(own));
    Dress(renderer, clothes, false);
}

// A worn model is drawn with the body: the body's show/hide switch (hidden while he aims
// through his own eyes) takes it in, in the state the body is in now.
void JoinBodyDrawing(const StuffHelper& helper, engine::GameObject& worn) {
    auto* alpha = helper.GetComponent<Character::RenderAlpha>();
    if (!alpha) return;
    // Each redress destroys the earlier accessory models, so their handles in this list go empty.
    // They are dropped first, or the list would grow with every change of clothes.
    std::erase_if(alpha->rd, [](const engine::Handle<engine::RendererComponent>& r) { return !r.Get(); });
    for (engine::RendererComponent* r : worn.GetComponentsInChildren<engine::RendererComponent>(true)) {
        alpha->rd.emplace_back(r);
        r->GetGameObject()->SetActive(alpha->isShow);
    }
}

// The attachment keys, in the order they are redressed.
constexpr std::string_view AccessoryKeys[] = {"HatID",         "MaskID",        "GlassID",     "LeftBraceletID",
                                              "RightBraceletID", "LeftHuckleID", "RightHuckleID", "LeftPalmID",
                                              "RightPalmID",   "LeftToeID",     "RightToeID",  "AddBodyID"};

}  // namespace

StuffManager* StuffManager::Instance() { return instance.Get(); }

// The list belongs to the GameItemPowerUp class, not to this manager; callers get a reference to
// it, so what they change is changed for all.
std::vector<engine::Handle<Items::GameItemPowerUp>>& StuffManager::ActivePowerUps() {
    return Items::GameItemPowerUp::ActivePowerUps;
}

void StuffManager::Awake() { instance.Take(this); }

void StuffManager::OnDestroy() {
    instance.Release(this);
    // The list is static and would outlive the manager with its handles, so it is emptied by hand.
    ActivePowerUps().clear();
}

// Fills in only a helper whose handle is empty, so one that was set before is kept. Either may
// still be null afterwards, which callers have to check.
void StuffManager::ResolveHelpers() {
    Character::PlayerManager* players = Character::PlayerManager::Instance();
    if (!players || (CurrentHelper.Get() && CurrentHelperRagdoll.Get())) return;
    players->EnsureDefaultSetUp();
    if (!CurrentHelper.Get()) CurrentHelper = players->DefaultStuffHelper;
    if (!CurrentHelperRagdoll.Get()) CurrentHelperRagdoll = players->DefaultRagdollStuffHelper;
}

StuffHelper* StuffManager::HelperOr(StuffHelper* customHelper) {
    // A helper given by the caller wins and leaves the current ones unresolved. Otherwise the
    // result can be null.
    if (customHelper) return customHelper;
    ResolveHelpers();
    return CurrentHelper.Get();
}

void StuffManager::Init() {
    instance.Take(this);
    PlayerStoreProfile::LoadLoadout();
    EquipAll();
}

void StuffManager::EquipAll() {
    ResolveHelpers();
    // Without a model to dress nothing is equipped at all, weapons included.
    if (!CurrentHelper.Get()) return;
    // A copy is walked, so a change to the loadout's weapons during equipping cannot upset the
    // loop.
    const auto weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
    for (const auto& [key, id] : weapons) {
        const auto slot = Loadout::WeaponSlotFromKey(key);
        auto* weapon = dynamic_cast<GameItemWeapon*>(CatalogueItem(id));
        if (slot && weapon) EquipWeapon(weapon, *slot, true);
    }
    // The ids are gathered first because EquipSkin writes to the same map. An item that holds two
    // slots is listed twice, and an empty slot adds 0, for which EquipItem only recounts the
    // bonuses.
    std::vector<int32_t> skins;
    for (const auto& [key, id] : PlayerStoreProfile::CurrentLoadout.Skin) skins.push_back(id);
    for (int32_t id : skins) EquipItem(CatalogueItem(id), true);
    // Still needed when the loadout has no skin entries, as the loop above then never recounts.
    CalculatePlayerBonusStats();
}

// For weapons and skins, equipOnly means put it on, where a second use would otherwise take it
// off; it also holds back the equip event below. Weapons and abilities return from the switch and
// skip the shared tail, so their own code has to do any saving. A null item is allowed and only
// recounts the bonuses.
void StuffManager::EquipItem(GameItem* item, bool equipOnly) {
    if (!item) {
        CalculatePlayerBonusStats();
        return;
    }
    switch (item->Type) {
        case ItemsTypes::Weapon: ProceedWeapon(item, equipOnly); return;
        case ItemsTypes::Ability: ProceedAbility(item); return;
        // Accessories take the common tail too, so the bonuses they give count at once.
        case ItemsTypes::Accessory:
        case ItemsTypes::Clothes: ProceedSkin(item, equipOnly); break;
        case ItemsTypes::PatronContainer: ProceedPatronContainer(item); break;
        case ItemsTypes::Pack: ProceedPack(item); break;
        case ItemsTypes::Bonus: ProceedBonus(item); break;
        case ItemsTypes::PowerUp: ProceedPowerUp(item, false); break;
        case ItemsTypes::Vehicle: ProceedVehicle(item); break;
        default: engine::Log::Error("Unknown item type"); break;
    }
    if (!equipOnly) RaiseEquipEvent(item);
    // Has to follow the switch, since the bonuses are summed from the loadout that the handler has
    // just changed.
    CalculatePlayerBonusStats();
    PlayerStoreProfile::SaveLoadout();
}

// Toggles a weapon: one already carried is taken off, or left alone with equipOnly. One not
// carried goes into a free slot of its type, but only while the shop is closed and such a slot
// exists.
void StuffManager::ProceedWeapon(GameItem* item, bool equipOnly) {
    auto* weapon = As<GameItemWeapon>(item, "Trying to proceed unknown item as weapon.");
    if (!weapon) return;
    if (std::string key; AlredyEquiped(weapon, key)) {
        if (equipOnly) return;
        UnequipWeapon(key);
        RaiseEquipEvent(item);
        return;
    }
    // Inside the shop the slot is chosen on its dialog, which comes with the shop screens.
    if (const ShopManager* shop = ShopManager::Instance(); shop && shop->IsOpen()) return;
    if (!CanEquipInstantly(weapon, false)) return;
    Weapons::WeaponController* controller = DefaultWeaponController();
    if (!controller) return;
    // A negative result means that no slot of the weapon's type is free.
    const int32_t slot =
        controller->WeaponSet.GetEmptySlotOfTypeInt(Weapons::WeaponController::GetTargetSlot(weapon->Weapon.Get()));
    if (slot >= 0 && !AlredyEquiped(weapon)) controller->EquipWeapon(weapon, slot);
}

void StuffManager::ProceedSkin(GameItem* item, bool equipOnly) {
    auto* skin = As<GameItemSkin>(item, "Trying to proceed unknown item as skin.");
    if (!skin) return;
    // With equipOnly even a worn skin goes through EquipSkin again, which is how EquipAll gets a
    // loaded loadout onto the model. Otherwise a second use takes the skin off together with its
    // abilities.
    if (equipOnly || !AlredyEquiped(skin)) EquipSkin(skin, false);
    else UnequipSkin(skin, true, false);
}

// Only takes an ability off, along with its related skins. One that is not added is left as it is,
// because adding needs a slot index that this call does not have.
void StuffManager::ProceedAbility(GameItem* item) {
    auto* ability = As<GameItemAbility>(item, "Trying to proceed unknown item as ability.");
    if (!ability) return;
    // Otherwise the slot is chosen on the shop's dialog, which comes with the shop screens.
    if (PlayerAbilityManager::IsAbilityAdded(ability)) UnequipAbility(ability, true);
}

void StuffManager::ProceedPatronContainer(GameItem* item) {
    auto* ammo = As<Items::GameItemAmmo>(item, "Trying to proceed unknown item as ammo.");
    if (!ammo) return;
    // No loadout slot is involved; the ammo manager is told which ammo type to update, and without
    // a manager nothing happens.
    if (Weapons::AmmoManager* manager = Weapons::AmmoManager::Instance()) manager->UpdateAmmo(ammo->AmmoType);
}

void StuffManager::ProceedPack(GameItem* item) {
    auto* pack = As<Items::GameItemPack>(item, "Trying to proceed unknown item as ItemPack.");
    if (!pack) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) {
        engine::Log::Error("No shop in the scene: the pack " + pack->ShopVariables.Name + " gives nothing");
        return;
    }
    // The loop runs over a copy, so it stays valid even if giving an item alters the pack. Empty
    // handles are skipped.
    const auto packed = pack->PackedItems;
    for (const auto& each : packed)
        if (GameItem* packedItem = each.Get()) shop->Give(GlobalComponent::ItemGainType::Unknow, packedItem, false);
}

void StuffManager::ProceedBonus(GameItem* item) {
    auto* bonus = As<Items::GameItemBonus>(item, "Trying to proceed unknown item as bonus.");
    if (!bonus) return;
    using GlobalComponent::PlayerInfoManager;
    // Money is added to the present sum, so 500 with a bonus of 200 becomes 700. Other bonus types
    // change nothing here.
    if (bonus->BonusType == Items::BonusTypes::Money) PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + bonus->BonusValue);
}

void StuffManager::ProceedPowerUp(GameItem* item, bool equipOnly) {
    auto* powerUp = As<Items::GameItemPowerUp>(item, "Trying to proceed unknown item as PowerUp.");
    if (!powerUp) return;
    // The item's own isActive flag decides the toggle; with equipOnly an active power-up is
    // activated again rather than stopped.
    if (equipOnly || !powerUp->isActive) powerUp->Activate();
    else powerUp->Deactivate();
}

void StuffManager::ProceedVehicle(GameItem* item) {
    auto* vehicle = As<Items::GameItemVehicle>(item, "Trying to proceed unknown item as vehicle.");
    if (!vehicle) return;
    if (Vehicle::GarageManager* garage = Vehicle::GarageManager::Instance()) garage->SetVehicle(vehicle);
    else engine::Log::Error("No garage in the scene: the vehicle " + vehicle->ShopVariables.Name + " is not set");
}

// Tells whether an item can go on without a slot being chosen for it. With onBuy a weapon passes
// without a look at the slots; otherwise it needs a controller and a free slot of its type. Types
// not listed, abilities and power-ups among them, answer false.
bool StuffManager::CanEquipInstantly(const GameItem* item, bool onBuy) {
    if (!item) return false;
    switch (item->Type) {
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory:
        case ItemsTypes::Vehicle: return true;
        case ItemsTypes::Weapon: {
            if (onBuy) return true;
            const auto* weapon = dynamic_cast<const GameItemWeapon*>(item);
            const Weapons::WeaponController* controller = DefaultWeaponController();
            return weapon && controller &&
                   controller->WeaponSet.GetEmptySlotOfTypeInt(
                       Weapons::WeaponController::GetTargetSlot(weapon->Weapon.Get())) >= 0;
        }
        default: return false;
    }
}

bool StuffManager::AlredyEquiped(const GameItem* item) {
    std::string key;
    return AlredyEquiped(item, key);
}

// Where to look depends on the kind: a power-up has its own flag, a vehicle is compared with the
// garage's main one, an ability is asked of its manager, and the rest are searched by id in the
// loadout, weapons before skins. The key is filled only by a loadout hit, so true with an empty
// key is a normal answer. A skin in several slots reports the first key found.
bool StuffManager::AlredyEquiped(const GameItem* item, std::string& key) {
    key.clear();
    if (!item) return false;
    if (const auto* powerUp = dynamic_cast<const Items::GameItemPowerUp*>(item)) return powerUp->isActive;
    if (const auto* vehicle = dynamic_cast<const Items::GameItemVehicle*>(item)) {
        const Vehicle::GarageManager* garage = Vehicle::GarageManager::Instance();
        // The prefab must be set, or a vehicle without one would match a garage that has no main
        // vehicle, null against null.
        return garage && vehicle->VehiclePrefab.Get() && garage->MainVehicleTemplate() == vehicle->VehiclePrefab.Get();
    }
    if (const auto* ability = dynamic_cast<const GameItemAbility*>(item)) return PlayerAbilityManager::IsAbilityAdded(ability);
    const Loadout& loadout = PlayerStoreProfile::CurrentLoadout;
    for (const auto& [slotKey, id] : loadout.Weapons)
        if (id == item->ID) {
            key = slotKey;
            return true;
        }
    for (const auto& [slotKey, id] : loadout.Skin)
        if (id == item->ID) {
            key = slotKey;
            return true;
        }
    return false;
}

// Puts a weapon into the given slot and moves it if it is held elsewhere. Asked for slot 2 while
// it sits in slot 2, it is taken off and stays off; asked for slot 3, it leaves 2 and goes into 3.
// With equipOnly there is no such check, no save and no shop refresh, which suits the replay in
// EquipAll.
void StuffManager::EquipWeapon(GameItemWeapon* weaponItem, int32_t slotIndex, bool equipOnly) {
    Weapons::WeaponController* controller = DefaultWeaponController();
    if (!weaponItem || !controller) {
        engine::Log::Error("EquipWeapon: no weapon item or no player weapon holder");
        return;
    }
    if (std::string key; !equipOnly && AlredyEquiped(weaponItem, key)) {
        const auto held = Loadout::WeaponSlotFromKey(key);
        if (held) controller->UnEquipWeapon(*held);
        // If the key named no weapon slot, held is empty and equals no index, so the weapon is
        // simply equipped below.
        if (held == slotIndex) {
            RefreshShop();
            return;
        }
    }
    controller->EquipWeapon(weaponItem, slotIndex);
    if (!equipOnly) {
        PlayerStoreProfile::SaveLoadout();
        RefreshShop();
    }
}

// A key that names no weapon slot takes nothing off, but the shop is still refreshed and the
// loadout saved.
void StuffManager::UnequipWeapon(std::string_view slotKey) {
    if (Weapons::WeaponController* controller = DefaultWeaponController())
        if (const auto slot = Loadout::WeaponSlotFromKey(slotKey)) controller->UnEquipWeapon(*slot);
    RefreshShop();
    PlayerStoreProfile::SaveLoadout();
}

bool StuffManager::WeaponSlotIsEmpty(int32_t slotIndex) {
    const Weapons::WeaponController* controller = DefaultWeaponController();
    // Without a controller every slot counts as empty.
    return !controller || controller->WeaponSlotIsEmpty(slotIndex);
}

void StuffManager::EquipAbility(GameItemAbility* abilityItem, int32_t slotIndex) {
    if (!abilityItem) return;
    // The ability is added before its skins go on. Each skin may push out others, and those lose
    // their own abilities on the way.
    PlayerAbilityManager::AddAbility(abilityItem, slotIndex);
    const auto related = abilityItem->RelatedSkins;
    for (const auto& skin : related)
        if (GameItemSkin* s = skin.Get()) EquipSkin(s, false);
}

// With withSkin the related skins go too, except those that SkinCanBeRemoved refuses. They are
// taken off with withAbility false, so UnequipSkin does not call back into this method.
void StuffManager::UnequipAbility(GameItemAbility* abilityItem, bool withSkin) {
    if (!abilityItem) return;
    PlayerAbilityManager::RemoveAbility(abilityItem);
    if (!withSkin) return;
    const auto related = abilityItem->RelatedSkins;
    for (const auto& skin : related)
        if (GameItemSkin* s = skin.Get(); s && PlayerAbilityManager::SkinCanBeRemoved(s, abilityItem))
            UnequipSkin(s, false, false);
}

// Takes off whatever is in the way, then claims all the skin's slots. A displaced skin leaves
// completely, with its accessories and abilities: if a suit holds Body and Arms and a vest needs
// only Body, Arms becomes empty as well. Related accessories are equipped by the same rules. With
// withoutUpdate the caller must redress later.
void StuffManager::EquipSkin(GameItemSkin* skin, bool withoutUpdate) {
    if (!skin) return;
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout;
    for (SkinSlot slot : skin->OccupiedSlots)
        if (auto* other = dynamic_cast<GameItemSkin*>(ItemInSkinSlot(slot)); other && !SameItem(other, skin))
            UnequipSkin(other, true, true);
    for (SkinSlot slot : skin->OccupiedSlots)
        if (const auto key = Loadout::KeyFromSkinSlot(slot)) loadout.Skin[std::string(*key)] = skin->ID;
    if (auto* clothes = dynamic_cast<GameItemClothes*>(skin)) {
        const auto accessories = clothes->RelatedAccesories;
        for (const auto& accessory : accessories)
            if (GameItemSkin* a = accessory.Get()) EquipSkin(a, true);
    }
    // Redressing waits until all slots and accessories are in the loadout, so the model is rebuilt
    // once from the final state; the nested calls above pass true for that reason.
    if (!withoutUpdate) Redress();
    PlayerStoreProfile::SaveLoadout();
}

// Frees the skin's slots and those of its related accessories and, with withAbility, removes its
// abilities. These are removed without their skins, which keeps the two unequip methods from
// calling each other in circles.
void StuffManager::UnequipSkin(GameItemSkin* skin, bool withAbility, bool withoutUpdate) {
    if (!skin) return;
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout;
    // Only the keys it holds: a skin not worn leaves the slots of whatever is worn there.
    for (SkinSlot slot : skin->OccupiedSlots) {
        const auto at = loadout.Skin.find(KeyOf(slot));
        // The entry stays in the map with 0, the mark of an empty slot. IDIn reads a missing key
        // the same way.
        if (at != loadout.Skin.end() && at->second == skin->ID) at->second = 0;
    }
    if (auto* clothes = dynamic_cast<GameItemClothes*>(skin)) {
        const auto accessories = clothes->RelatedAccesories;
        for (const auto& accessory : accessories)
            if (GameItemSkin* a = accessory.Get()) UnequipSkin(a, true, true);
    }
    if (!withoutUpdate) Redress();
    if (withAbility) {
        const auto abilities = skin->RelatedAbilitys;
        for (const auto& ability : abilities)
            if (GameItemAbility* a = ability.Get()) UnequipAbility(a, false);
    }
    PlayerStoreProfile::SaveLoadout();
}

bool StuffManager::SkinSlotIsEmpty(SkinSlot slot) { return IDInSkinSlot(slot) == 0; }

int32_t StuffManager::IDInSkinSlot(SkinSlot slot) { return IDIn(PlayerStoreProfile::CurrentLoadout, slot); }

GameItem* StuffManager::ItemInSkinSlot(SkinSlot slot) { return CatalogueItem(IDInSkinSlot(slot)); }

// Lists worn skins that share a slot with the item but start at a different first slot. A hat
// replacing a hat is a plain swap and is left out; a suit that starts at Body and also covers
// Hands conflicts with worn gloves that start at Hands.
std::vector<GameItem*> StuffManager::GetSkinConflicts(const GameItem* item) {
    std::vector<GameItem*> conflicts;
    const auto* skin = dynamic_cast<const GameItemSkin*>(item);
    if (!skin) {
        engine::Log::Warning("Trying to proceed unknown item as skin or accessory.");
        return conflicts;
    }
    if (skin->OccupiedSlots.empty()) return conflicts;
    const SkinSlot first = skin->OccupiedSlots.front();
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto* worn = dynamic_cast<GameItemSkin*>(ItemInSkinSlot(slot));
        // There is one entry per shared slot, so a skin that overlaps in two slots is listed
        // twice.
        if (worn && !worn->OccupiedSlots.empty() && worn->OccupiedSlots.front() != first) conflicts.push_back(worn);
    }
    return conflicts;
}

void StuffManager::Redress() {
    ResolveHelpers();
    // The model and the ragdoll are dressed from the same loadout so that they look alike; a
    // missing one is skipped.
    for (StuffHelper* helper : {CurrentHelper.Get(), CurrentHelperRagdoll.Get()})
        if (helper) UpdateAllAccesories(helper, nullptr);
    for (StuffHelper* helper : {CurrentHelper.Get(), CurrentHelperRagdoll.Get()})
        if (helper) UpdateClothes(helper, nullptr);
}

// Works in two passes: the worn clothes first, then the default clothes wherever nothing covers
// them. A null helper or loadout stands for the current one.
void StuffManager::UpdateClothes(StuffHelper* customHelper, const Loadout* customLoadout) {
    customHelper = HelperOr(customHelper);
    if (!customHelper) return;
    const Loadout& loadout = customLoadout ? *customLoadout : PlayerStoreProfile::CurrentLoadout;
    const SlotRenderer& renderers = customHelper->SlotRenderers;
    for (const auto& [key, id] : loadout.Skin) {
        const auto* clothes = dynamic_cast<const GameItemClothes*>(CatalogueItem(id));
        if (!clothes) continue;
        // A garment is a single mesh on the renderer of its first slot, and the renderers of its
        // other slots are switched off. With Body and Arms, Body gets the mesh and Arms is hidden.
        // A recolour has no mesh of its own to draw and paints every slot instead.
        for (std::size_t i = 0; i < clothes->OccupiedSlots.size(); ++i) {
            engine::SkinnedMeshRenderer* renderer = renderers.GetRenderer(clothes->OccupiedSlots[i]).Get();
            if (clothes->OnlyChangeMat) Recolour(renderer, *clothes, *customHelper, clothes->OccupiedSlots[i]);
            else if (i == 0) Dress(renderer, *clothes, true);
            else Show(renderer, false);
        }
    }
    for (const auto& handle : customHelper->DefaultClotheses) {
        const GameItemClothes* clothes = handle.Get();
        if (!clothes || clothes->OccupiedSlots.empty()) continue;
        // One worn item in any of its slots keeps the whole default garment off: defaults over
        // Thighs and Shins are not drawn if only Shins is taken. Their renderers then stay as the
        // first pass left them.
        const bool covered = std::any_of(clothes->OccupiedSlots.begin(), clothes->OccupiedSlots.end(),
                                         [&](SkinSlot slot) { return IDIn(loadout, slot) != 0; });
        if (covered) continue;
        for (std::size_t i = 0; i < clothes->OccupiedSlots.size(); ++i) {
            engine::SkinnedMeshRenderer* renderer = renderers.GetRenderer(clothes->OccupiedSlots[i]).Get();
            // HideByDefault switches off the first slot as well. OwnShape does not look at that
            // flag, so hidden default clothes can still lend their mesh to a recolour.
            if (i == 0 && !clothes->HideByDefault) Dress(renderer, *clothes, true);
            else Show(renderer, false);
        }
    }
}

// Rebuilds the attached models from nothing: each placeholder is emptied, then filled again if the
// loadout has an accessory for it. Every child of a placeholder is destroyed, whoever put it
// there, so nothing lasting can be parented to one.
void StuffManager::UpdateAllAccesories(StuffHelper* customHelper, const Loadout* customLoadout) {
    customHelper = HelperOr(customHelper);
    if (!customHelper) return;
    const Loadout& loadout = customLoadout ? *customLoadout : PlayerStoreProfile::CurrentLoadout;
    for (std::string_view key : AccessoryKeys) {
        const auto slot = Loadout::SkinSlotFromKey(key);
        engine::Transform* placeholder = slot ? customHelper->GetPlaceholder(*slot).Get() : nullptr;
        if (!placeholder) continue;
        // Counting down keeps the indices of the children still to be visited unchanged as others
        // are removed.
        for (int32_t i = placeholder->ChildCount() - 1; i >= 0; --i)
            engine::DestroyImmediate(placeholder->GetChild(i)->GetGameObject());
        const auto at = loadout.Skin.find(key);
        const auto* accessory =
            dynamic_cast<const Items::GameItemAccessory*>(CatalogueItem(at == loadout.Skin.end() ? 0 : at->second));
        // Drawn once, at its first slot.
        if (!accessory || accessory->OccupiedSlots.empty() || KeyOf(accessory->OccupiedSlots.front()) != key) continue;
        engine::GameObject* model = accessory->ModelPrefab.Get();
        if (!model) {
            engine::Log::Error("Accesorry model doesn't exist.");
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(model);
        engine::Transform* t = copy->GetTransform();
        t->SetParent(placeholder, false);
        // The local position, rotation and scale are reset so that the placeholder alone decides
        // where the model sits and how large it is.
        t->SetLocalPosition(engine::Vector3::Zero());
        t->SetLocalRotation(engine::Quaternion::Identity());
        t->SetLocalScale(engine::Vector3::One());
        copy->SetActive(true);
        JoinBodyDrawing(*customHelper, *copy);
    }
}

void StuffManager::CalculateBonusStats(UpgradeList& upgradeValues) {
    // The sums start again from zero, or each recount would add the same bonuses once more. Two
    // worn skins that give 5 and 3 to one stat leave its bonusvalue at 8.
    upgradeValues.ResetBonusValues();
    for (int32_t id : PlayerStoreProfile::CurrentLoadout.GetEquipedSkinIDs()) {
        const auto* skin = dynamic_cast<const GameItemSkin*>(CatalogueItem(id));
        if (!skin) continue;
        for (const Items::StatAttribute& attribute : skin->StatAttributes)
            if (StatsMas* stat = upgradeValues.GetStatMas(attribute.StatType())) stat->bonusvalue += attribute.GetStatValue();
    }
}

void StuffManager::CalculatePlayerBonusStats() {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    const Character::Player* player = players ? players->DefaulPlayer.Get() : nullptr;
    StatsManager* stats = player ? player->stats.Get() : nullptr;
    // The player's own stats come first and the registered manager is the fallback; with neither,
    // nothing is counted.
    if (!stats) stats = StatsManager::Instance();
    if (stats) CalculateBonusStats(stats->upgradeValues);
}

}  // namespace Game::Shop
