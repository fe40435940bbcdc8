/*
 * Holds the fixed shapes of street props and traffic lights, built from boxes, cylinders and
 * ellipsoids in a MeshBuilder. For a prop kind, Mesh, Materials and Colliders are separate tables
 * that have to agree: submesh numbers pick entries of the material list, and collider sizes repeat
 * mesh dimensions. A change to one usually calls for the same change in the others. Traffic lights
 * have their own functions, with pole and lamps tied together by SignalLampPosition.
 */
#include "content/city/PropMeshes.h"

#include <algorithm>

#include "game/core/GameLayers.h"

namespace Content {
namespace {

using engine::Vector3;
using P = PropMaterial;

// Submesh order of each kind's mesh matches its Materials() list.
void Cube(MeshBuilder& mb, int32_t sub, const Vector3& center, const Vector3& size) {
    // Takes centre and size rather than corners. The underside is kept, because many parts hang in
    // the air and can be seen from below.
    mb.Box(sub, center - size * 0.5f, center + size * 0.5f, 1.0f, false);
}

}  // namespace

// Has to stay in step with the colour arrays in Materials and, for trees, the branches in Mesh.
int32_t PropMeshes::VariantCount(PropKind kind) {
    switch (kind) {
        case PropKind::Tree: return 3;
        case PropKind::Container: return 4;
        case PropKind::Bench:
        case PropKind::Bin: return 2;
        default: return 1;
    }
}

// Entry i colours submesh i. The kinds listed here return two entries, matching the two submeshes
// Mesh creates, even where both are the same metal, as for the second bin.
std::vector<PropMaterial> PropMeshes::Materials(PropKind kind, int32_t variant) {
    switch (kind) {
        case PropKind::StreetLamp:
        case PropKind::ParkLamp: return {P::DarkMetal, P::LampGlow};
        case PropKind::Bench: return {variant == 0 ? P::Wood : P::GreenPaint, P::DarkMetal};
        case PropKind::Bin: return {variant == 0 ? P::GreenPaint : P::DarkMetal, P::DarkMetal};
        case PropKind::Hydrant: return {P::RedPaint, P::DarkMetal};
        case PropKind::Tree: {
            const P leaves[3] = {P::Leaves0, P::Leaves1, P::Leaves2};
            // Clamping keeps an out-of-range variant inside the array; benches and bins need none,
            // as they treat everything but 0 as the second look.
            return {P::Bark, leaves[std::clamp(variant, 0, 2)]};
        }
        case PropKind::Bollard: return {P::DarkMetal, P::Yellow};
        case PropKind::Container: {
            const P c[4] = {P::ContainerRed, P::ContainerBlue, P::ContainerGreen, P::ContainerOrange};
            return {c[std::clamp(variant, 0, 3)], P::DarkMetal};
        }
        case PropKind::Crane: return {P::Yellow, P::DarkMetal};
        case PropKind::LowWall: return {P::Concrete, P::DarkMetal};
    }
    return {P::DarkMetal};
}

// Only trees change shape with the variant; the other kinds differ in their materials alone.
MeshBuilder PropMeshes::Mesh(PropKind kind, int32_t variant) {
    MeshBuilder mb(2);
    switch (kind) {
        case PropKind::StreetLamp:
            Cube(mb, 0, {0, 0.25f, 0}, {0.32f, 0.5f, 0.32f});
            mb.Cylinder(0, {0, 0, 0}, 0.09f, 6.5f, 8);
            // The arm and head reach out along +z, up to 2.0 from the pole, so the lamp has to be
            // turned with +z towards the road.
            Cube(mb, 0, {0, 6.45f, 0.8f}, {0.08f, 0.08f, 1.6f});
            Cube(mb, 0, {0, 6.45f, 1.7f}, {0.32f, 0.16f, 0.6f});
            // The glowing plate's top, at 6.37, meets the underside of the head.
            Cube(mb, 1, {0, 6.36f, 1.7f}, {0.26f, 0.02f, 0.5f});
            break;
        case PropKind::ParkLamp:
            mb.Cylinder(0, {0, 0, 0}, 0.06f, 3.4f, 8);
            // The globe's lowest point is 3.35, just under the post's top at 3.4, so no gap shows.
            mb.Ellipsoid(1, {0, 3.6f, 0}, {0.25f, 0.25f, 0.25f}, 10, 6);
            break;
        case PropKind::Bench:
            Cube(mb, 0, {0, 0.45f, 0.02f}, {1.8f, 0.07f, 0.45f});
            // The backrest stands at -z, so whoever sits on the bench looks along +z.
            Cube(mb, 0, {0, 0.85f, -0.22f}, {1.8f, 0.36f, 0.05f});
            for (float x : {-0.78f, 0.78f}) {
                Cube(mb, 1, {x, 0.22f, 0.0f}, {0.06f, 0.44f, 0.42f});
                Cube(mb, 1, {x, 0.65f, -0.24f}, {0.06f, 0.6f, 0.05f});
            }
            break;
        case PropKind::Bin:
            mb.Cylinder(0, {0, 0, 0}, 0.3f, 0.85f, 12);
            mb.Cylinder(1, {0, 0.85f, 0}, 0.33f, 0.06f, 12);
            break;
        case PropKind::Hydrant:
            mb.Cylinder(0, {0, 0, 0}, 0.14f, 0.62f, 10);
            // The dome is a whole ellipsoid with its lower half hidden in the body. It ends at
            // 0.74, and the small cube on top starts at 0.73 so that it touches.
            mb.Ellipsoid(0, {0, 0.62f, 0}, {0.15f, 0.12f, 0.15f}, 10, 5);
            Cube(mb, 1, {0, 0.45f, 0}, {0.46f, 0.09f, 0.09f});
            Cube(mb, 1, {0, 0.76f, 0}, {0.06f, 0.06f, 0.06f});
            break;
        case PropKind::Tree:
            mb.Cylinder(0, {0, 0, 0}, 0.18f, 3.2f, 7);
            if (variant == 0) {
                // In each variant the crown starts below the trunk's top at 3.2 (here at 2.6), so
                // the trunk ends inside the leaves.
                mb.Ellipsoid(1, {0, 4.6f, 0}, {2.4f, 2.0f, 2.4f}, 10, 7);
            } else if (variant == 1) {
                mb.Ellipsoid(1, {0, 5.0f, 0}, {1.5f, 3.0f, 1.5f}, 9, 8);
            } else {
                mb.Ellipsoid(1, {0.6f, 4.2f, 0.2f}, {1.6f, 1.4f, 1.6f}, 9, 6);
                mb.Ellipsoid(1, {-0.7f, 4.6f, -0.3f}, {1.5f, 1.3f, 1.5f}, 9, 6);
                mb.Ellipsoid(1, {0.0f, 5.4f, 0.4f}, {1.3f, 1.2f, 1.3f}, 9, 6);
            }
            break;
        case PropKind::Bollard:
            mb.Cylinder(0, {0, 0, 0}, 0.16f, 0.55f, 10);
            mb.Cylinder(1, {0, 0.55f, 0}, 0.22f, 0.1f, 10);
            break;
        case PropKind::Container:
            // The base sits at y = 0 and the top at 2.59, which PropPlacer relies on when it
            // stacks containers 2.6 apart.
            Cube(mb, 0, {0, 1.295f, 0}, {2.44f, 2.59f, 6.06f});
            // A panel on the +z end, standing 0.03 proud of the box so the two surfaces don't
            // flicker.
            Cube(mb, 1, {0, 1.295f, 3.04f}, {2.3f, 2.45f, 0.04f});
            break;
        case PropKind::Crane:
            for (float x : {-4.5f, 4.5f})
                for (float z : {-4.0f, 4.0f}) Cube(mb, 0, {x, 15.0f, z}, {0.8f, 30.0f, 0.8f});
            Cube(mb, 0, {0, 30.6f, 0}, {40.0f, 1.2f, 1.6f});
            Cube(mb, 0, {0, 29.0f, 4.0f}, {9.8f, 0.8f, 0.8f});
            Cube(mb, 0, {0, 29.0f, -4.0f}, {9.8f, 0.8f, 0.8f});
            Cube(mb, 1, {2.0f, 29.2f, 0}, {3.0f, 2.4f, 2.6f});
            // Hangs from the underside of the main beam, from 30 down to 24.
            Cube(mb, 1, {9.0f, 27.0f, 0}, {0.1f, 6.0f, 0.1f});
            break;
        case PropKind::LowWall:
            // A garden wall: coped run between two piers with metal caps.
            Cube(mb, 0, {0, 0.38f, 0}, {3.0f, 0.76f, 0.35f});
            // The coping runs from 0.76, the top of the wall, to 0.82 and overhangs it by 0.05 on
            // all sides; the piers rise above it to 0.88.
            Cube(mb, 0, {0, 0.79f, 0}, {3.1f, 0.06f, 0.45f});
            for (float x : {-1.4f, 1.4f}) {
                Cube(mb, 0, {x, 0.44f, 0}, {0.42f, 0.88f, 0.5f});
                Cube(mb, 1, {x, 0.9f, 0}, {0.3f, 0.04f, 0.36f});
            }
            break;
    }
    return mb;
}

// Simplified shapes in the mesh's own space. Fields go in the order type, centre, size, radius,
// height: boxes leave the last two at 0 and capsules leave size empty. Apart from the crane's
// beam, centres lie at half the height, so the shapes start at the ground.
std::vector<PropShape> PropMeshes::Colliders(PropKind kind) {
    using T = PropShape::Type;
    switch (kind) {
        case PropKind::StreetLamp: return {{T::Capsule, {0, 3.3f, 0}, {}, 0.16f, 6.6f}};
        case PropKind::ParkLamp: return {{T::Capsule, {0, 1.9f, 0}, {}, 0.12f, 3.8f}};
        case PropKind::Bench: return {{T::Box, {0, 0.5f, -0.05f}, {1.8f, 1.0f, 0.55f}, 0, 0}};
        case PropKind::Bin: return {{T::Box, {0, 0.46f, 0}, {0.64f, 0.92f, 0.64f}, 0, 0}};
        case PropKind::Hydrant: return {{T::Capsule, {0, 0.4f, 0}, {}, 0.2f, 0.8f}};
        // Covers the trunk alone; the crown can be passed through.
        case PropKind::Tree: return {{T::Capsule, {0, 1.7f, 0}, {}, 0.25f, 3.4f}};
        case PropKind::Bollard: return {{T::Capsule, {0, 0.33f, 0}, {}, 0.2f, 0.66f}};
        case PropKind::Container: return {{T::Box, {0, 1.295f, 0}, {2.44f, 2.59f, 6.06f}, 0, 0}};
        case PropKind::LowWall: return {{T::Box, {0, 0.41f, 0}, {3.1f, 0.82f, 0.45f}, 0, 0}};
        case PropKind::Crane: {
            // The four legs and the main beam, with the same numbers as in Mesh. The braces, the
            // cab and the cable have no collider.
            std::vector<PropShape> out;
            for (float x : {-4.5f, 4.5f})
                for (float z : {-4.0f, 4.0f}) out.push_back({T::Box, {x, 15.0f, z}, {0.8f, 30.0f, 0.8f}, 0, 0});
            out.push_back({T::Box, {0, 30.6f, 0}, {40.0f, 1.2f, 1.6f}, 0, 0});
            return out;
        }
    }
    return {};
}

int32_t PropMeshes::Layer(PropKind kind) {
    using L = Game::GameLayers;
    // Lamps, benches, bins, hydrants and bollards take the default, so a new kind that has to stay
    // put needs a case of its own.
    switch (kind) {
        case PropKind::Tree:
        case PropKind::Container:
        case PropKind::LowWall: return L::SimpleStaticObject;
        case PropKind::Crane: return L::ComplexStaticObject;
        default: return L::SmallDynamic;  // knocked loose when hit hard
    }
}

std::string_view PropMeshes::Tag(PropKind kind) {
    switch (kind) {
        case PropKind::Tree:
        case PropKind::StreetLamp:
        case PropKind::ParkLamp: return Game::GameTags::CameraTransparent;
        default: return Game::GameTags::Untagged;
    }
}

MeshBuilder PropMeshes::TrafficLightPole() {
    MeshBuilder mb(1);
    mb.Cylinder(0, {0, 0, 0}, 0.1f, 3.2f, 8);
    // The head's front face lies at z = 0.14, just behind the lamp centres at 0.15, so about half
    // of each lamp bulges out of it.
    Cube(mb, 0, {0, 3.15f, 0}, {0.42f, 1.15f, 0.28f});
    // Visors over the lamps.
    for (SignalLamp l : {SignalLamp::Red, SignalLamp::Amber, SignalLamp::Green}) {
        // Visors follow SignalLampPosition, so moving a lamp moves its visor too. The head box
        // above has fixed numbers and needs changing by hand.
        const Vector3 p = SignalLampPosition(l);
        Cube(mb, 0, p + Vector3(0, 0.16f, 0.1f), {0.3f, 0.03f, 0.2f});
    }
    return mb;
}

std::vector<PropShape> PropMeshes::TrafficLightColliders() {
    return {{PropShape::Type::Capsule, {0, 1.9f, 0}, {}, 0.15f, 3.8f}};
}

// One lens centred on its own origin and flattened along z, to be placed at SignalLampPosition.
MeshBuilder PropMeshes::SignalLampMesh() {
    MeshBuilder mb(1);
    mb.Ellipsoid(0, {0, 0, 0}, {0.12f, 0.12f, 0.05f}, 12, 6);
    return mb;
}

Vector3 PropMeshes::SignalLampPosition(SignalLamp lamp) {
    // Red on top, then amber and green, 0.35 apart; amber sits at the middle of the head.
    const float y = lamp == SignalLamp::Red ? 3.5f : lamp == SignalLamp::Amber ? 3.15f : 2.8f;
    return {0, y, 0.15f};
}

}  // namespace Content
