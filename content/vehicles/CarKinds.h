#pragma once
// The car kinds beside the city car: a panel van, a low sports car, a taxi, an ambulance and a
// police car. Each starts from the city car's builders and changes what makes it that kind: its
// name, size, body proportions and fittings (high roof, spoiler, roof sign, box body, light bar),
// paints and livery, weight and health, and a wreck: the charred body with loose wheel bodies
// on both sides.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class GameObject;
}

namespace Game::Vehicle {
class DrivableCar;
}

namespace Content {

class CarKinds {
public:
    enum class Fitting { None, HighRoof, Spoiler, TaxiSign, AmbulanceBox, PoliceBar };
    struct Kind {
        std::string name;  // the template names end in it
        Game::Vehicle::VehicleList list;
        Game::Vehicle::VehicleSize size;
        Fitting fitting;
        // The city car's body stretched across (x) and in height (y); the axles stay where they are.
        engine::Vector3 stretch;
        float mass, health, maxSpeed;

        std::string Car() const { return "Prefab/Vehicles/" + name; }
        std::string Specific() const { return Car() + "Specific"; }
        std::string Wreck() const { return Car() + "Wreck"; }
        // The height of the top of the body or its fittings.
        float Height() const;
    };

    static const std::vector<Kind>& All();
    static const Kind* Find(Game::Vehicle::VehicleList list);

    // Every kind's templates (and the city car's); idempotent.
    static void RegisterTemplates();
    // A car of the kind from the pool, standing parked there.
    static Game::Vehicle::DrivableCar* Park(const Kind& kind, const engine::Vector3& at, float yaw);

    // A wreck's loose wheels, each a rigid body, under these children of its root.
    static constexpr const char* kLeftWheels = "LeftWheels";
    static constexpr const char* kRightWheels = "RightWheels";
};

}  // namespace Content
