#pragma once
// A vehicle's engine sound set: read by the driving controller, which takes the car data's clips
// over it when the model has its own.
#include <memory>
#include <vector>

#include "engine/object/Behaviour.h"

namespace engine {
class AudioClip;
}

namespace Game::Vehicle {

class VehicleSound : public engine::Behaviour {
public:
    // Played once at each change of engine clip.
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    // One per engine-sound step; the first is the clip the engine starts with.
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
};

}  // namespace Game::Vehicle
