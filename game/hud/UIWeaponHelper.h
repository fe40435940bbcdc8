#pragma once
// A slot button of the weapon panel: shows the weapon in its slot of the player's holder (or
// the empty-slot icon) and, tapped, puts that slot's weapon in hand and closes the panel.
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
    int32_t RelatedSlotIndex = 0;
    engine::Handle<engine::Button> Button;
    engine::Handle<engine::Image> ButtonIcon;
    engine::Handle<engine::Image> WeaponIcon;
    std::shared_ptr<engine::Sprite> EmptySlotIcon;
    engine::Handle<engine::GameObject> WaterMark;
    engine::Handle<engine::GameObject> TryTag;

    // The slot at RelatedSlotIndex of the player's holder; none without one.
    WeaponSlot* RelatedSlot() const;
    void OnClick();
    void UpdateImage();

    void Awake() override;
    void OnEnable() override;

    // The weapon a slot shows: its template, else the copy on the body (the fists and the
    // weapons built onto the body have no template); none for an empty slot.
    static const Weapon* SlotWeapon(const WeaponSlot& slot);

private:
    bool bound = false;
};

}  // namespace Game::Weapons
