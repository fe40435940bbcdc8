/*
 * Runs one button of the weapon chooser, tied by index to a slot of the player's weapon holder.
 * Enabling the button redraws it from the slot, and a click selects the slot and closes the
 * chooser. Drawing also settles trial items: when the trial time is over, the item is returned,
 * the slot is emptied and the player is told. The slot is looked up afresh each time, so nothing
 * is cached between calls.
 */
#include "game/hud/UIWeaponHelper.h"

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/economy/GameItem.h"
#include "game/economy/ShopManager.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/player/PlayerManager.h"

namespace Game::Weapons {

namespace {
// Null when there is no player manager or it has no holder, so callers must check.
WeaponController* PlayerHolder() {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    return players ? players->WeaponController.Get() : nullptr;
}
}  // namespace

// The prefab wins over the live instance; null means that the slot holds neither.
const Weapon* UIWeaponHelper::SlotWeapon(const WeaponSlot& slot) {
    if (const Weapon* prefab = slot.WeaponPrefab.Get()) return prefab;
    return slot.WeaponInstance.Get();
}

// Points into the holder's own set, so use it at once and do not store it. An index outside the
// set gives null.
WeaponSlot* UIWeaponHelper::RelatedSlot() const {
    WeaponController* holder = PlayerHolder();
    if (!holder || !holder->WeaponSet.ValidIndex(RelatedSlotIndex)) return nullptr;
    return &holder->WeaponSet.Slots[size_t(RelatedSlotIndex)];
}

void UIWeaponHelper::Awake() {
    if (!Button.Get()) Button = GetComponent<engine::Button>();
    if (!ButtonIcon.Get()) ButtonIcon = GetComponent<engine::Image>();
    engine::Button* button = Button.Get();
    // Awake can run again without adding a second listener, which would handle each click twice.
    if (!button || bound) return;
    button->OnClick().AddListener(this, &UIWeaponHelper::OnClick);
    bound = true;
}

void UIWeaponHelper::OnEnable() { UpdateImage(); }

// A slot that can not be found counts as not locked, so locked implies that the slot exists.
bool UIWeaponHelper::SlotIsLocked() const {
    const WeaponSlot* slot = RelatedSlot();
    return slot && !slot->Available();
}

void UIWeaponHelper::OnClick() {
    WeaponController* holder = PlayerHolder();
    if (!holder) {
        engine::Log::Error("UIWeaponHelper: no player weapon holder to choose a slot of");
        return;
    }
    if (SlotIsLocked()) {
        // The slot's unlock purchase belongs to the shop's weapon dialog.
        engine::Log::Warningf("UIWeaponHelper: weapon slot {} is locked until its unlock item is bought",
                              RelatedSlotIndex);
        return;
    }
    holder->ChooseSlot(RelatedSlotIndex);
    // The manager's panel is preferred; a panel above this button is closed just when the manager
    // or its link is missing.
    if (WeaponManager* weapons = WeaponManager::Instance(); weapons && weapons->chooseWeaponPanel.Get()) {
        weapons->CloseWeaponPanel();
    } else if (UI::ChooseWeaponPanel* panel = GetComponentInParent<UI::ChooseWeaponPanel>()) {
        engine::Log::Warning("UIWeaponHelper: the weapon manager holds no weapon panel; closing the one above");
        panel->ClosePanel();
    }
}

void UIWeaponHelper::UpdateImage() {
    // Once more after a hand-back, to show the slot emptied.
    if (ShowSlot()) ShowSlot();
}

// Returns true only when this pass emptied the slot, which asks the caller for one more drawing.
// The second result is not used, so there are at most two passes.
bool UIWeaponHelper::ShowSlot() {
    engine::GameObject* tag = TryTag.Get();
    // Hidden first, so each early return below leaves no stale trial mark.
    if (tag) tag->SetActive(false);
    WeaponSlot* slot = RelatedSlot();
    const Weapon* weapon = slot ? SlotWeapon(*slot) : nullptr;
    const bool locked = SlotIsLocked();
    // A locked slot stays clickable although it may hold no weapon, so that OnClick can answer for
    // it; an empty unlocked one does not.
    if (engine::Button* button = Button.Get()) button->SetInteractable(weapon || locked);
    if (engine::Image* icon = WeaponIcon.Get()) {
        // The lock picture is needed just for a locked slot without a weapon. The icon is the
        // weapon's picture first, then the lock, then the empty slot.
        const Shop::ShopManager* shop = locked && !weapon ? Shop::ShopManager::Instance() : nullptr;
        const std::shared_ptr<engine::Sprite>& lock = shop ? shop->ShopIcons.LockedSlotSprite : nullptr;
        icon->SetSprite(weapon ? weapon->image : lock ? lock : EmptySlotIcon);
    }
    if (engine::GameObject* mark = WaterMark.Get()) mark->SetActive(weapon == nullptr);
    if (!tag) {
        engine::Log::Warning(MissingTryTagWarning);
        return false;
    }
    const Items::GameItem* trial = slot ? slot->GameItemCfg.Get() : nullptr;
    if (!trial) return false;
    if (!Shop::ShopManager::TryTimeOver(trial->ID)) {
        // The trial is still running or the item is no trial at all; the mark shows just for items
        // listed as on trial.
        tag->SetActive(Shop::ShopManager::BoughtItemsTry.contains(trial->ID));
        return false;
    }
    // Out of every slot of the default holder; this slot too when it belongs to another model.
    const bool handedBack = Shop::ShopManager::ReturnTrialItem(trial) > 0;
    // Read again because the return above may already have emptied this slot; it is unequipped
    // here only if the item is still in place.
    if (slot->GameItemCfg.Get() == trial)
        if (WeaponController* holder = PlayerHolder()) holder->UnEquipWeapon(RelatedSlotIndex);
    const bool emptied = slot->GameItemCfg.Get() != trial;
    // The notice appears if anything was taken back, even when this slot itself kept its item.
    if (handedBack || emptied)
        if (auto* panel = UI::UniversalYesNoPanel::Instance())
            panel->DisplayOffer(trial->ShopVariables.Name + std::string(Shop::ShopManager::TryTimeOverText), nullptr);
    // A locked set keeps the weapon: showing it again would only repeat this.
    return emptied;
}

}  // namespace Game::Weapons
