#pragma once
// Delivers an animation event as SendMessage with DontRequireReceiver does: the named
// method of every behaviour on the active object that exposes it, enabled or not, in
// component order. The caller's scratch list keeps it free of allocations.
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/object/Handle.h"

namespace engine {

class GameObject;

class AnimationEventDispatch {
public:
    static void Send(GameObject& target, const AnimationEvent& e, std::vector<HandleId>& scratch);
};

}  // namespace engine
