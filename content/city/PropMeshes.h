#pragma once
// Shapes of the city's small scenery and traffic lights: the mesh of each kind (origin at
// the foot, facing +z), the materials of its submeshes, its collider shapes, and the layer
// and tag the game expects on it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/MeshBuilder.h"

namespace Content {

enum class PropMaterial : uint8_t {
    DarkMetal,
    LampGlow,
    Wood,
    GreenPaint,
    RedPaint,
    Bark,
    Leaves0,
    Leaves1,
    Leaves2,
    Yellow,
    ContainerRed,
    ContainerBlue,
    ContainerGreen,
    ContainerOrange,
    Concrete,
    SignalRed,
    SignalAmber,
    SignalGreen,
    MetroSign,
};
inline constexpr int32_t kPropMaterialCount = 19;

struct PropShape {
    enum class Type : uint8_t { Box, Capsule } type = Type::Box;
    engine::Vector3 center;
    engine::Vector3 size;  // box
    float radius = 0;      // capsule, upright
    float height = 0;
};

// Which lamp of a traffic light.
enum class SignalLamp : uint8_t { Red, Amber, Green };

class PropMeshes {
public:
    static MeshBuilder Mesh(PropKind kind, int32_t variant);
    static std::vector<PropMaterial> Materials(PropKind kind, int32_t variant);
    static std::vector<PropShape> Colliders(PropKind kind);
    static int32_t Layer(PropKind kind);
    static std::string_view Tag(PropKind kind);
    // Variants a kind comes in (meshes are shared per kind and variant).
    static int32_t VariantCount(PropKind kind);

    // A traffic light: pole and signal head (the lamps are separate objects).
    static MeshBuilder TrafficLightPole();
    static std::vector<PropMaterial> TrafficLightPoleMaterials() { return {PropMaterial::DarkMetal}; }
    static std::vector<PropShape> TrafficLightColliders();
    static MeshBuilder SignalLampMesh();
    // Lamp centre in the light's own space.
    static engine::Vector3 SignalLampPosition(SignalLamp lamp);
};

}  // namespace Content
