#pragma once
// A body's pose handed to its ragdoll, part by part by name.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace Game::NPC {

// The ragdoll part takes the source's world position and rotation and its local scale, the
// layer (when one is given, >= 0) and, on its rigid body, the velocity; then each of its
// children takes the pose of the source's direct child of the same name. A part without a
// namesake keeps its own pose.
void CopyPoseRecurse(engine::Transform* source, engine::Transform* ragdoll, int32_t layer,
                     const engine::Vector3& velocity);

}  // namespace Game::NPC
