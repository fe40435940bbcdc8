#pragma once
// Built-in shapes: unit cube, sphere of radius 0.5, capsule and cylinder 2 high with
// radius 0.5 (along Y), a 10x10 plane facing up, a unit quad facing -Z. All centred.
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class PrimitiveMesh {
public:
    // One shared mesh per type, built on first use (do not edit it; Build gives a copy).
    static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);
    static std::shared_ptr<Mesh> Build(PrimitiveType type);

    static std::shared_ptr<Mesh> Cube(const Vector3& size = Vector3::One());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int32_t segments = 24, int32_t rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int32_t segments = 20,
                                         int32_t rings = 12);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int32_t segments = 20);
    static std::shared_ptr<Mesh> Plane(float size = 10.0f, int32_t subdivisions = 10);
    static std::shared_ptr<Mesh> Quad(float size = 1.0f);

    // An object with a MeshFilter (the shared mesh) and a MeshRenderer with a default
    // "Standard" material. No collider: physics adds its own.
    static GameObject* CreatePrimitive(PrimitiveType type, std::string name = {});
};

}  // namespace engine
