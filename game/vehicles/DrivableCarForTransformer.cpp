/*
 * Sets up the robot's car form with its own steps in place of the inherited Init, and hurts a
 * player who drives it too deep. Each physics step tests the depth first, then runs the ordinary
 * car step.
 */
#include "game/vehicles/DrivableCarForTransformer.h"

#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/npc/DriverStatus.h"
#include "game/player/WaterSensor.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Vehicle {

namespace {
// The model data's height when the car form has none (the class default).
constexpr float kDefaultModelHeight = 2;
}  // namespace

void DrivableCarForTransformer::Init() {
    // The robot keeps its colour from form to form: no new paint.
    if (!VehicleControllerPrefab.Get())
        engine::Log::Errorf("{} DrivableVehicle is missing VehicleControllerPrefab", GetGameObject()->Name());
    // A missing controller prefab is only logged; the set-up goes on from here regardless.
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    ChangeBodyColor(BodyRenderers);
    if (Character::WaterSensor* sensor = WaterSensor.Get()) sensor->Init();
}

void DrivableCarForTransformer::FixedUpdate() {
    NPC::DriverStatus* driver = CurrentDriver.Get();
    if (driver && driver->IsPlayer()) {
        const VehicleSpecific* model = VehicleSpecificPrefab.Get();
        const float height = model ? model->MaxHeight : kDefaultModelHeight;
        // Measured at half the model's height above the origin: with a height of 2, damage starts
        // once the origin drops below -15. It is scaled by the step time, so DamagePerDrow is a
        // rate per second: a step of 0.02 costs 0.2.
        if (GetTransform()->Position().y + height / 2 < waterDepth)
            driver->OnHit(Character::DamageType::Water, nullptr, engine::Time::FixedDeltaTime() * DamagePerDrow,
                          engine::Vector3::Zero(), engine::Vector3::Zero(), 0);
    }
    DrivableCar::FixedUpdate();
}

}  // namespace Game::Vehicle
