#pragma once
// A combat NPC's weapon kit: a pooled object holding the weapons and the two hand holders
// they sit in. The first use lists the weapons and notes their reserve; each later use
// starts them with that reserve again.
#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::Weapons {
class Weapon;
}

namespace Game::NPC {

class BaseNPC;
class SmartHumanoidWeaponController;

class WeaponForSmartHumanoidNPC : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> RightHandWeaponPlaceholder;
    engine::Handle<engine::GameObject> LeftHandWeaponPlaceholder;
    std::vector<engine::Handle<Weapons::Weapon>> weaponsInCase;
    std::vector<int32_t> weaponsStartAmmo;
    engine::Handle<SmartHumanoidWeaponController> currentWeaponController;

    // Puts the holders into the NPC's hands and hands the weapons to the controller.
    void Init(BaseNPC* npc, SmartHumanoidWeaponController* controller);
    // Empties the controller's list and takes the holders back.
    void DeInit();

private:
    bool listed = false;
};

}  // namespace Game::NPC
