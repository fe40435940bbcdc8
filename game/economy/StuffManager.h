#pragma once
// Puts catalogue items on the player: weapons into slots, clothes and accessories on the body
// and its ragdoll, powers into their slots, packs, bonuses, power-ups and the garage's
// vehicle; and sums the stat bonuses of what is worn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Items {
class GameItem;
class GameItemAbility;
class GameItemPowerUp;
class GameItemSkin;
class GameItemWeapon;
enum class SkinSlot : int32_t;
}  // namespace Game::Items

namespace Game::Shop {

class Loadout;
class StuffHelper;
class UpgradeList;

class StuffManager : public engine::Behaviour {
public:
    // The default model's helper and its ragdoll's (taken from the player manager when empty).
    engine::Handle<StuffHelper> CurrentHelper;
    engine::Handle<StuffHelper> CurrentHelperRagdoll;

    // Found once in the scene and kept; none without one.
    static StuffManager* Instance();
    // The running power-ups, in activation order.
    static std::vector<engine::Handle<Items::GameItemPowerUp>>& ActivePowerUps();

    // Loads the loadout and puts everything in it on again.
    void Init();
    void EquipAll();
    // equipOnly: only make sure it is on (restoring); else a player's tap, which toggles most kinds.
    void EquipItem(Items::GameItem* item, bool equipOnly);

    static bool CanEquipInstantly(const Items::GameItem* item, bool onBuy);
    static bool AlredyEquiped(const Items::GameItem* item);
    // key: the loadout key it was found under (weapons and skins), else empty.
    static bool AlredyEquiped(const Items::GameItem* item, std::string& key);

    void EquipWeapon(Items::GameItemWeapon* weaponItem, int32_t slotIndex, bool equipOnly);
    void UnequipWeapon(std::string_view slotKey);
    static bool WeaponSlotIsEmpty(int32_t slotIndex);

    void EquipAbility(Items::GameItemAbility* abilityItem, int32_t slotIndex);
    void UnequipAbility(Items::GameItemAbility* abilityItem, bool withSkin);

    void EquipSkin(Items::GameItemSkin* skin, bool withoutUpdate);
    void UnequipSkin(Items::GameItemSkin* skin, bool withAbility, bool withoutUpdate);
    static bool SkinSlotIsEmpty(Items::SkinSlot slot);
    static int32_t IDInSkinSlot(Items::SkinSlot slot);
    static Items::GameItem* ItemInSkinSlot(Items::SkinSlot slot);
    // Per slot the item occupies, the skin there whose first slot differs from the item's.
    static std::vector<Items::GameItem*> GetSkinConflicts(const Items::GameItem* item);

    // Redress a model from a loadout; none means CurrentHelper and the current loadout.
    void UpdateClothes(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);
    void UpdateAllAccesories(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);

    // Bonuses of every worn skin's attributes; a stat without an entry is skipped.
    static void CalculateBonusStats(UpgradeList& upgradeValues);

    void Awake() override;
    void OnDestroy() override;

private:
    void ProceedWeapon(Items::GameItem* item, bool equipOnly);
    void ProceedAbility(Items::GameItem* item);
    void ProceedSkin(Items::GameItem* item, bool equipOnly);
    void ProceedPatronContainer(Items::GameItem* item);
    void ProceedPack(Items::GameItem* item);
    void ProceedBonus(Items::GameItem* item);
    void ProceedPowerUp(Items::GameItem* item, bool equipOnly);
    void ProceedVehicle(Items::GameItem* item);
    void Redress();
    void ResolveHelpers();
    StuffHelper* HelperOr(StuffHelper* customHelper);
    static void CalculatePlayerBonusStats();

    static GlobalComponent::FoundByType<StuffManager> instance;
};

}  // namespace Game::Shop
