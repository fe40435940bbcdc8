#pragma once
// The city car as generated meshes: a painted body with wheel arches, bumpers, grille and
// mirrors, a cabin with windows, head lights and tail lights, hinged doors, and tyres on
// spoked rims. The detailed model (the one that opens its doors and lights its brake lights)
// and the low-detail parked model share the meshes and materials. Model space: x right,
// y up, z forward, the origin on the ground under the middle of the car.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

namespace Content {

class CarModel {
public:
    static constexpr float kLength = 4.14f;
    static constexpr float kWidth = 1.74f;
    static constexpr float kHeight = 1.44f;
    static constexpr float kWheelRadius = 0.31f;
    static constexpr float kWheelWidth = 0.21f;
    static constexpr float kFrontAxleZ = 1.28f;
    static constexpr float kRearAxleZ = -1.26f;
    static constexpr float kHalfTrack = 0.74f;
    // Doors hinge at their front edge and swing out this far.
    static constexpr float kDoorFrontZ = 0.86f;
    static constexpr float kDoorRearZ = -0.36f;
    // Materials whose name holds this are the paint slot the game recolours.
    static constexpr std::string_view kPaintMark = "#colored";

    struct WheelSpot {
        const char* name;
        engine::Vector3 center;  // at rest, tyre on the ground
        bool front;
        bool left;
    };
    // Front left, front right, rear left, rear right.
    static const std::array<WheelSpot, 4>& Wheels();

    // The paint choices, shared; each is named with the paint mark.
    static const std::vector<std::shared_ptr<engine::Material>>& BodyMaterials();
    // The plain paint the meshes carry until a car is painted.
    static const std::shared_ptr<engine::Material>& PrimerPaint();

    // What the detailed model holds for the car's data.
    struct Detailed {
        engine::GameObject* model = nullptr;
        std::vector<engine::MeshRenderer*> bodyRenderers;  // each with the paint slot
        engine::GameObject* leftDoor = nullptr;            // hinge objects, closed at identity
        engine::GameObject* rightDoor = nullptr;
        std::vector<engine::GameObject*> taillights;       // brake lamps, off
    };
    // "Model" under parent (the door clips' names): body, cabin, lamps, both doors on their hinges, brake lamps off.
    static Detailed BuildDetailed(engine::GameObject& parent);
    // "SimpleModel" under parent: the closed car as one renderer with the paint slot, no brake
    // lamps and no wheels.
    static engine::MeshRenderer* BuildSimple(engine::GameObject& parent);
    // "ParkedWheels" under parent: the four wheels at rest, for while the wheel colliders are off.
    static engine::MeshRenderer* BuildParkedWheels(engine::GameObject& parent);
    // A tyre on its rim, the axle along x, centred on the object.
    static engine::MeshRenderer* BuildWheel(engine::GameObject& wheel);
};

}  // namespace Content
