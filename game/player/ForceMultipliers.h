#pragma once
// Push factor per kind of object a kick or an explosion throws; the holders set their own.
namespace Game::Character {

struct ForceMultipliers {
    float none = 1.5f;         // no special kind
    float car = 2;
    float motorcycle = 1.5f;
    float human = 5;           // a living body
    float ragdoll = 5;
    float PDO = 1.5f;          // a static prop turned physical
    float hevyVehicle = 0.3f;
};

}  // namespace Game::Character
