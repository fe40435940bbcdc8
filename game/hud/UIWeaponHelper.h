#pragma once
// A slot button of the weapon panel: shows the weapon in its slot of the player's holder, the
// empty-slot icon or a lock, and a mark over a weapon held on trial; tapped, it puts that
// slot's weapon in hand and closes the panel. A trial that has run out is handed back when
// the button refreshes, so the button ends showing the empty slot.
#include <cstdint>
#include <memory>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace Game::Weapons {

struct WeaponSlot;
class Weapon;

class UIWeaponHelper : public engine::Behaviour {
public:
    static constexpr const char* MissingTryTagWarning = "缺少试用标记";

    int32_t RelatedSlotIndex = 0;
    engine::Handle<engine::Button> Button;
    engine::Handle<engine::Image> ButtonIcon;
    engine::Handle<engine::Image> WeaponIcon;
    std::shared_ptr<engine::Sprite> EmptySlotIcon;
    engine::Handle<engine::GameObject> WaterMark;
    engine::Handle<engine::GameObject> TryTag;

    // The slot at RelatedSlotIndex of the player's holder; none without one.
    WeaponSlot* RelatedSlot() const;
    // The slot needs an unlock item the shop does not report as bought.
    bool SlotIsLocked() const;
    void OnClick();
    void UpdateImage();

    void Awake() override;
    void OnEnable() override;

    // The weapon a slot shows: its template, else the copy on the body (the fists and the
    // weapons built onto the body have no template); none for an empty slot.
    static const Weapon* SlotWeapon(const WeaponSlot& slot);

private:
    // Shows the slot as it is now; true when it held a trial weapon that was handed back.
    bool ShowSlot();
    bool bound = false;
};

}  // namespace Game::Weapons
