/*
 * Lends one set of weapons to an NPC and takes it back. The first Init fills weaponsInCase and
 * weaponsStartAmmo side by side, so an index means the same weapon in both; later calls only write
 * the stored reserve back. DeInit undoes the attachment but keeps both lists.
 */
#include "game/npc/WeaponForSmartHumanoidNPC.h"

#include "engine/object/Transform.h"
#include "game/combat/RangedWeapon.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/SmartHumanoidWeaponController.h"

namespace Game::NPC {

namespace {
void Reparent(engine::GameObject* holder, engine::GameObject* under) {
    if (holder && under) holder->GetTransform()->SetParent(under->GetTransform(), false);
}
}  // namespace

void WeaponForSmartHumanoidNPC::Init(BaseNPC* npc, SmartHumanoidWeaponController* controller) {
    if (!listed) {
        listed = true;
        weaponsInCase.clear();
        weaponsStartAmmo.clear();
        for (Weapons::Weapon* w : GetComponentsInChildren<Weapons::Weapon>(true)) {
            weaponsInCase.emplace_back(w);
            const auto* ranged = dynamic_cast<const Weapons::RangedWeapon*>(w);
            // A weapon that is not ranged still gets an entry, 0, so the indices stay aligned.
            weaponsStartAmmo.push_back(ranged ? ranged->AmmoOutOfCartridgeCount : 0);
            w->GetGameObject()->SetActive(false);
        }
    } else {
        for (size_t i = 0; i < weaponsInCase.size(); ++i)
            if (auto* ranged = dynamic_cast<Weapons::RangedWeapon*>(weaponsInCase[i].Get()))
                ranged->AmmoOutOfCartridgeCount = weaponsStartAmmo[i];
    }
    if (const SpecificNPCLinks* links = npc ? npc->SpecificNpcLinks.Get() : nullptr) {
        Reparent(RightHandWeaponPlaceholder.Get(), links->RightHand.Get());
        Reparent(LeftHandWeaponPlaceholder.Get(), links->LeftHand.Get());
    }
    currentWeaponController = engine::Handle<SmartHumanoidWeaponController>(controller);
    // The controller gets its own copy of the handles, so clearing its list in DeInit leaves
    // weaponsInCase intact.
    if (controller) controller->Weapons.assign(weaponsInCase.begin(), weaponsInCase.end());
}

void WeaponForSmartHumanoidNPC::DeInit() {
    if (SmartHumanoidWeaponController* c = currentWeaponController.Get()) c->Weapons.clear();
    currentWeaponController.Reset();
    // Otherwise the holders would stay attached to the NPC's hands.
    Reparent(RightHandWeaponPlaceholder.Get(), GetGameObject());
    Reparent(LeftHandWeaponPlaceholder.Get(), GetGameObject());
}

}  // namespace Game::NPC
