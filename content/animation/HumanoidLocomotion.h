#pragma once
// Where the locomotion cycles sit on the blend parameters and how fast their roots move,
// shared by the clips and the controllers so the two always agree.

namespace Content {

struct HumanoidLocomotion {
    // "Forward" of each grounded cycle, and its root speed (units per second).
    static constexpr float kWalkForward = 0.4f, kRunForward = 0.8f, kSprintForward = 1.0f;
    static constexpr float kWalkSpeed = 1.5f, kRunSpeed = 4.0f, kSprintSpeed = 6.5f;
    static constexpr float kWalkCycle = 1.1f, kRunCycle = 0.72f, kSprintCycle = 0.6f;
    // Crouched, aiming (a unit stick), swimming and climbing (up the wall) cycles.
    static constexpr float kCrouchForward = 0.8f, kCrouchSpeed = 1.2f;
    static constexpr float kStrafeSpeed = 1.8f;
    static constexpr float kSwimForward = 0.8f, kSwimSpeed = 1.6f;
    static constexpr float kClimbSpeed = 0.25f;
    // Turning on the spot at "Turn" = +-1, degrees per second.
    static constexpr float kTurnRate = 90.f;
};

}  // namespace Content
