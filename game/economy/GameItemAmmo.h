#pragma once
// An ammunition pack: its kind selects the shared reserve, its stack is what one pack holds.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/WeaponTypes.h"
#include "game/economy/GameItem.h"

namespace Game::Items {

class GameItemAmmo : public GameItem {
public:
    Weapons::AmmoTypes AmmoType = Weapons::AmmoTypes::None;
    // The pack's model (pickups, the shop's preview).
    engine::Handle<engine::GameObject> ammoPrefab;

    GameItemAmmo() { Type = ItemsTypes::PatronContainer; }

    // Makes the shared reserve of its kind unless the scene has one.
    void Init() override;
    bool SameParametrWithOther(ItemParameters p) const override {
        const auto* kind = ParameterAt<Weapons::AmmoTypes>(p, 0);
        return kind && *kind == AmmoType;
    }
};

}  // namespace Game::Items
