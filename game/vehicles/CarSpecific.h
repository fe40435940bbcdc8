#pragma once
// A car's model data: the door animator, tail lights, engine, gear and brake clips, the paint
// of the body the driver sees.
#include <memory>
#include <vector>

#include "engine/object/Handle.h"
#include "game/core/IInitable.h"
#include "game/vehicles/VehicleSpecific.h"

namespace engine {
class Animator;
class AudioClip;
class RendererComponent;
}  // namespace engine

namespace Game::Vehicle {

class CarSpecific : public VehicleSpecific, public GlobalComponent::IInitable {
public:
    static constexpr const char* LeftDoorOpenTrigger = "LeftOpen";
    static constexpr const char* RightDoorOpenTrigger = "RightOpen";
    static constexpr const char* EnterInCarAnimatorBool = "EnterInCar";

    engine::Handle<engine::Animator> CarAnimator;
    float GetOutAnimationTime = 3;
    float PitchOffset = 0;
    std::vector<engine::Handle<engine::GameObject>> Taillights;
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
    std::shared_ptr<engine::AudioClip> BrakeSound;
    std::vector<engine::Handle<engine::RendererComponent>> BodyRenderers;

    // Painted like the player's current vehicle.
    void Init() override;
    // Door poses back as the template's.
    void DeInit() override;
};

}  // namespace Game::Vehicle
