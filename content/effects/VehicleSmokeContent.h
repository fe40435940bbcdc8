#pragma once
// What a damaged car gives off at its smoke point: a thin grey smoke when lightly hurt, a thick
// dark one when badly hurt, and flames under black smoke when it burns; and the blast of a car
// blowing up, bigger than a rocket's.
#include <string_view>

namespace Content {

class VehicleSmokeContent {
public:
    static constexpr std::string_view kLowSmoke = "Prefab/Effects/CarSmokeLow";
    static constexpr std::string_view kMediumSmoke = "Prefab/Effects/CarSmokeMedium";
    static constexpr std::string_view kFlames = "Prefab/Effects/CarFlames";
    static constexpr std::string_view kCarExplosion = "Prefab/Effects/CarExplosion";
    static constexpr float kCarExplosionRange = 10;
    static constexpr float kCarExplosionDamage = 200;
    static constexpr float kCarExplosionForce = 1500;

    // Idempotent.
    static void RegisterTemplates();
};

}  // namespace Content
