#pragma once

namespace engine {

// Tyre grip in one direction; the grip coefficient is extremumValue × stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    float Grip() const { return extremumValue * stiffness; }
};

}  // namespace engine
