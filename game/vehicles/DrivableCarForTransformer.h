#pragma once
// The robot's car form: entered at any speed, keeps its paint, and drowns its driver deep down.
#include "game/vehicles/DrivableCar.h"

namespace Game::Vehicle {

class DrivableCarForTransformer : public DrivableCar {
public:
    static constexpr float DamagePerDrow = 10;
    static constexpr float waterDepth = -14;

    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return true; }
    bool IsAbleToEnter() override { return true; }

    void Init() override;
    void FixedUpdate() override;
};

}  // namespace Game::Vehicle
