#pragma once
// A helicopter's model data: the cabin door animator and its get-out time.
#include "engine/object/Handle.h"
#include "game/vehicles/VehicleSpecific.h"

namespace engine {
class Animator;
}

namespace Game::Vehicle {

class HelicopterSpecific : public VehicleSpecific {
public:
    static constexpr const char* OpenCabineTrigger = "Open";
    static constexpr const char* EnterAnimatorBool = "EnterIn";

    engine::Handle<engine::Animator> CabinAnimator;
    float GetOutAnimationTime = 0;
};

}  // namespace Game::Vehicle
