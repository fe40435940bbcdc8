#include "game/hud/UIWeaponHelper.h"

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/player/PlayerManager.h"

namespace Game::Weapons {

namespace {
WeaponController* PlayerHolder() {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    return players ? players->WeaponController.Get() : nullptr;
}
}  // namespace

const Weapon* UIWeaponHelper::SlotWeapon(const WeaponSlot& slot) {
    if (const Weapon* prefab = slot.WeaponPrefab.Get()) return prefab;
    return slot.WeaponInstance.Get();
}

WeaponSlot* UIWeaponHelper::RelatedSlot() const {
    WeaponController* holder = PlayerHolder();
    if (!holder || !holder->WeaponSet.ValidIndex(RelatedSlotIndex)) return nullptr;
    return &holder->WeaponSet.Slots[size_t(RelatedSlotIndex)];
}

void UIWeaponHelper::Awake() {
    if (!Button.Get()) Button = GetComponent<engine::Button>();
    if (!ButtonIcon.Get()) ButtonIcon = GetComponent<engine::Image>();
    engine::Button* button = Button.Get();
    if (!button || bound) return;
    button->OnClick().AddListener(this, &UIWeaponHelper::OnClick);
    bound = true;
}

void UIWeaponHelper::OnEnable() { UpdateImage(); }

void UIWeaponHelper::OnClick() {
    WeaponController* holder = PlayerHolder();
    if (!holder) {
        engine::Log::Error("UIWeaponHelper: no player weapon holder to choose a slot of");
        return;
    }
    holder->ChooseSlot(RelatedSlotIndex);
    if (WeaponManager* weapons = WeaponManager::Instance(); weapons && weapons->chooseWeaponPanel.Get()) {
        weapons->CloseWeaponPanel();
    } else if (UI::ChooseWeaponPanel* panel = GetComponentInParent<UI::ChooseWeaponPanel>()) {
        engine::Log::Warning("UIWeaponHelper: the weapon manager holds no weapon panel; closing the one above");
        panel->ClosePanel();
    }
}

void UIWeaponHelper::UpdateImage() {
    if (engine::GameObject* tag = TryTag.Get()) tag->SetActive(false);
    const WeaponSlot* slot = RelatedSlot();
    const Weapon* weapon = slot ? SlotWeapon(*slot) : nullptr;
    if (engine::Button* button = Button.Get()) button->SetInteractable(weapon != nullptr);
    if (engine::Image* icon = WeaponIcon.Get()) icon->SetSprite(weapon ? weapon->image : EmptySlotIcon);
    if (engine::GameObject* mark = WaterMark.Get()) mark->SetActive(weapon == nullptr);
}

}  // namespace Game::Weapons
