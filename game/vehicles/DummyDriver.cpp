#include "game/vehicles/DummyDriver.h"

#include "engine/object/Transform.h"
#include "game/npc/HumanoidStatusNPC.h"

namespace Game::Vehicle {

void DummyDriver::DropRagdoll(Character::HitEntity*, const engine::Vector3& direction, bool canWakeUp, bool, float) {
    engine::GameObject* model = DriverModel.Get();
    if (!model) return;
    DriverModel.Reset();
    // Out of the seat first, so the ragdoll does not ride along with the bike.
    model->GetTransform()->SetParent(nullptr, true);
    if (auto* npc = model->GetComponent<NPC::HumanoidStatusNPC>()) npc->ReplaceOnRagdoll(canWakeUp, direction);
    else model->SetActive(false);
}

}  // namespace Game::Vehicle
