#pragma once
// Object utilities shared by the vehicle set-up.
#include "engine/object/Transform.h"

namespace Game::GlobalComponent {

class Utils {
public:
    // Copies local pose from ethalon to subject, then into each matching child: the subject's
    // child at the same index when it has the same name, else its child of that name.
    static void CopyTransforms(const engine::Transform* ethalon, engine::Transform* subject);
};

}  // namespace Game::GlobalComponent
