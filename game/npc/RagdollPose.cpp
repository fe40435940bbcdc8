/*
 * Walks the ragdoll's hierarchy and the source's side by side, setting each parent before its
 * children, since moving a parent afterwards would carry the placed children along.
 */
#include "game/npc/RagdollPose.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Game::NPC {

void CopyPoseRecurse(engine::Transform* source, engine::Transform* ragdoll, int32_t layer,
                     const engine::Vector3& velocity) {
    ragdoll->SetPosition(source->Position());
    ragdoll->SetRotation(source->Rotation());
    ragdoll->SetLocalScale(source->LocalScale());
    if (layer >= 0) ragdoll->GetGameObject()->SetLayer(layer);
    if (engine::Rigidbody* body = ragdoll->GetGameObject()->GetComponent<engine::Rigidbody>())
        body->SetVelocity(velocity);
    // The ragdoll's children lead, so extra source bones are ignored. An unmatched part ends its
    // branch: nothing beneath it is visited.
    for (int32_t i = 0; i < ragdoll->ChildCount(); ++i) {
        engine::Transform* part = ragdoll->GetChild(i);
        if (engine::Transform* bone = source->Find(part->GetGameObject()->Name()))
            CopyPoseRecurse(bone, part, layer, velocity);
    }
}

}  // namespace Game::NPC
