/*
 * Generates the city car's meshes in code and builds objects that draw them. The lower body and
 * the cabin are lofted through cross-sections along z, with trim boxes, doors and wheels added by
 * hand-placed faces. Shared makes all the meshes once on first use, and the static material lists
 * match the submesh enums by index, so every car draws the same data. BuildDetailed gives a body
 * with hinged doors and switchable brake lamps, BuildSimple a single closed mesh, and wheels are
 * drawn separately. The car faces +z, its left side is -x, and the tyres rest on y = 0.
 */
#include "content/vehicles/CarModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/animation/CarDoorClips.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector2;
using engine::Vector3;

// Submeshes of the body and door meshes, in the order of BodySlots().
enum Slot : int32_t { Paint = 0, Trim, Glass, Chrome, HeadLamp, TailLamp, kSlotCount };
// Submeshes of the wheel mesh.
enum WheelSlot : int32_t { Tyre = 0, Rim, Hub, kWheelSlotCount };

constexpr float kHalfWidth = CarModel::kWidth * 0.5f;
constexpr float kFrontZ = CarModel::kLength * 0.5f;
// Lowest line of the body between the arches; the bumpers start at this height as well.
constexpr float kSillY = 0.26f;
constexpr float kChamfer = 0.07f;
// Measured from the wheel's centre, so the gap over the tyre is this less the wheel radius.
constexpr float kArchRadius = 0.40f;
constexpr float kRimRadius = 0.2f;

// Faces keep their front outward whatever order their corners come in: the corners are
// turned round when the face would look into the body.
void Face(MeshBuilder& mb, int32_t sub, Vector3 a, Vector3 b, Vector3 c, const Vector3& out) {
    // The length of this product is twice the triangle's area, so the test below drops faces with
    // no real area, such as those with a doubled corner. Its direction tells which way the corners
    // turn.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.SqrMagnitude() < 1e-12f) return;
    // The out vector need not be exact or of unit length; only the sign against the normal counts.
    // Swapping two corners turns the face round.
    if (Vector3::Dot(n, out) < 0) std::swap(b, c);
    mb.Triangle(sub, a, b, c, {0, 0}, {1, 0}, {0, 1});
}

// The corners must follow one another round the outline; starting from either end does not matter,
// as each half is turned by the triangle version.
void Face(MeshBuilder& mb, int32_t sub, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
          const Vector3& out) {
    // Split along the diagonal that keeps both halves real (a corner may be doubled).
    Face(mb, sub, a, b, c, out);
    Face(mb, sub, a, c, d, out);
}

void Cube(MeshBuilder& mb, int32_t sub, const Vector3& mn, const Vector3& mx) { mb.Box(sub, mn, mx, 1.0f, false); }

// A body made of cross-sections along z: each a convex outline (x, y) with the same corner
// count, joined edge by edge to the next; the first and last close with a cap.
struct Section {
    float z;
    // Corner i joins corner i of the next section, so the corners must be listed in the same order
    // in each.
    std::vector<Vector2> outline;
};
using EdgeSlot = std::function<int32_t(size_t segment, size_t edge)>;

Vector3 At(const Section& s, size_t i) { return {s.outline[i].x, s.outline[i].y, s.z}; }

// The mean of the corners. It lies inside the outline because the outline is convex, which the
// outward directions and the caps in Loft depend on.
Vector3 Middle(const Section& s) {
    Vector2 m(0, 0);
    for (const Vector2& p : s.outline) m = m + p;
    m = m * (1.0f / float(s.outline.size()));
    return {m.x, m.y, s.z};
}

// Joins each section to the next with one quad per edge. Sections come rear to front, since the
// first is capped towards -z and the last towards +z, and there must be at least one. A negative
// submesh, from the slot function or for a cap, leaves that part open.
void Loft(MeshBuilder& mb, const std::vector<Section>& sections, const EdgeSlot& slot, int32_t backCap,
          int32_t frontCap) {
    for (size_t k = 0; k + 1 < sections.size(); ++k) {
        const Section &s0 = sections[k], &s1 = sections[k + 1];
        const Vector3 axis = (Middle(s0) + Middle(s1)) * 0.5f;
        const size_t n = s0.outline.size();
        for (size_t e = 0; e < n; ++e) {
            const int32_t sub = slot(k, e);
            if (sub < 0) continue;
            // The last edge wraps back to corner 0 and closes the outline.
            const size_t f = (e + 1) % n;
            const Vector3 a = At(s0, e), b = At(s0, f), c = At(s1, f), d = At(s1, e);
            const Vector3 mid = (a + b + c + d) * 0.25f;
            // Outward is taken from the centre line to the middle of the face. Dropping z keeps
            // the choice to the cross-section, so a change of size between the two sections cannot
            // tip it.
            Vector3 out = mid - axis;
            out.z = 0;
            Face(mb, sub, a, b, c, d, out);
        }
    }
    // Closes an end with a fan of triangles round the section's middle, one for each edge.
    auto cap = [&](const Section& s, int32_t sub, float dir) {
        if (sub < 0) return;
        const Vector3 m = Middle(s);
        for (size_t e = 0; e < s.outline.size(); ++e)
            Face(mb, sub, m, At(s, e), At(s, (e + 1) % s.outline.size()), Vector3(0, 0, dir));
    };
    cap(sections.front(), backCap, -1);
    cap(sections.back(), frontCap, 1);
}

// Height of the body's shoulder line along the car, rear to front.
float ShoulderY(float z) {
    struct Key {
        float z, y;
    };
    // Must stay sorted by z, as the search below takes the first key at or beyond z. Beyond either
    // end the end height is used.
    static const Key keys[] = {{-kFrontZ, 0.74f}, {-1.98f, 0.86f}, {-1.5f, 0.9f},  {0.86f, 0.9f},
                               {1.05f, 0.875f},   {1.9f, 0.77f},   {kFrontZ, 0.66f}};
    if (z <= keys[0].z) return keys[0].y;
    for (size_t i = 1; i < std::size(keys); ++i)
        if (z <= keys[i].z) {
            // Straight-line blend between two keys: z = 1.475 lies halfway from 1.05 to 1.9, so t
            // = 0.5 and the height is 0.8225.
            const float t = (z - keys[i - 1].z) / (keys[i].z - keys[i - 1].z);
            return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * t;
        }
    return keys[std::size(keys) - 1].y;
}

// The underside rises in an arch over each wheel.
float UndersideY(float z) {
    float y = kSillY;
    for (float axle : {CarModel::kFrontAxleZ, CarModel::kRearAxleZ}) {
        const float dz = z - axle;
        // A half circle about the wheel's centre, which lies one wheel radius above the ground.
        // The root stays real because only points within the arch radius get here; right over the
        // axle the height is the wheel radius plus 0.40.
        if (std::fabs(dz) < kArchRadius)
            y = std::max(y, CarModel::kWheelRadius + std::sqrt(kArchRadius * kArchRadius - dz * dz));
    }
    return y;
}

float HalfWidthAt(float z) {
    // The sides run straight to 1.85 from the middle and then draw in by 0.3 per unit of length:
    // at z = 2.0 each side is 0.045 narrower.
    const float end = std::fabs(z) - 1.85f;
    return end > 0 ? kHalfWidth - 0.3f * end : kHalfWidth;
}

// Picks the z stations, makes a six-cornered section at each from the shoulder, underside and
// width curves, and lofts them. A curve shows only as well as the stations sample it.
void LowerBody(MeshBuilder& mb) {
    std::vector<float> zs;
    for (float z = -kFrontZ; z < kFrontZ; z += 0.2f) zs.push_back(z);
    // Dense over the arches so that they read round.
    for (float axle : {CarModel::kFrontAxleZ, CarModel::kRearAxleZ})
        for (int32_t k = -8; k <= 8; ++k) zs.push_back(axle + kArchRadius * float(k) / 8.0f);
    zs.push_back(kFrontZ);
    std::sort(zs.begin(), zs.end());
    // Regular and arch stations can fall almost together, which would give sliver faces. Only
    // neighbours are compared, so the list must be sorted first; the first of a close pair stays.
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::fabs(a - b) < 0.02f; }), zs.end());
    std::vector<Section> sections;
    for (float z : zs) {
        // The underside is held at least 0.09 below the shoulder, so a high arch cannot push
        // through the chamfer: under a shoulder of 0.9 it stops at 0.81.
        const float w = HalfWidthAt(z), top = ShoulderY(z), bottom = std::min(UndersideY(z), top - kChamfer - 0.02f);
        // The edges follow from this corner order: 0 is the left wall, 1 to 3 are the chamfers and
        // the top, 4 is the right wall, and 5 closes the underside. The loft below picks the dark
        // trim by that last number.
        sections.push_back({z,
                            {{-w, bottom},
                             {-w, top - kChamfer},
                             {-w + kChamfer, top},
                             {w - kChamfer, top},
                             {w, top - kChamfer},
                             {w, bottom}}});
    }
    Loft(mb, sections, [](size_t, size_t edge) { return edge == 5 ? int32_t(Trim) : int32_t(Paint); }, Paint, Paint);
}

// The glasshouse: windscreen, side windows and rear window, a painted roof and rear pillars.
struct CabinStation {
    // Half widths at the foot and at the top of the glass; a smaller top makes the sides lean in.
    float z, bottom, top, bottomHalf, topHalf;
};
// Listed from the windscreen's foot back to the rear window's foot, so Cabin has to walk it
// backwards for Loft. The pillar code takes entries 0 and 1 as the windscreen's foot and head.
constexpr CabinStation kCabin[] = {{0.9f, 0.885f, 0.9f, 0.8f, 0.79f},
                                   {0.04f, 0.9f, 1.42f, 0.8f, 0.66f},
                                   {-1.0f, 0.9f, 1.43f, 0.8f, 0.66f},
                                   {-1.58f, 0.9f, 0.97f, 0.8f, 0.74f}};

void Cabin(MeshBuilder& mb) {
    std::vector<Section> sections;
    for (auto it = std::rbegin(kCabin); it != std::rend(kCabin); ++it)
        sections.push_back({it->z, {{-it->bottomHalf, it->bottom}, {-it->topHalf, it->top}, {it->topHalf, it->top},
                                    {it->bottomHalf, it->bottom}}});
    // Sections run rear to front: segment 0 is the rear window, 1 the roof, 2 the windscreen.
    Loft(mb, sections,
         [](size_t segment, size_t edge) {
             // Edge 3 is the cabin's floor, left out because the lower body lies under it. Edge 1
             // is the top and edges 0 and 2 are the sides.
             if (edge == 3) return -1;
             if (edge == 1) return segment == 1 ? int32_t(Paint) : int32_t(Glass);
             // The sides of the rearmost segment are painted, which makes the rear pillars;
             // further forward they are glass.
             return segment == 0 ? int32_t(Paint) : int32_t(Glass);
         },
         Paint, -1);
    // Pillars: a painted strip up each edge of the windscreen and between the side windows.
    const CabinStation &base = kCabin[0], &roof = kCabin[1];
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 b0(side * base.bottomHalf, base.bottom, base.z), t0(side * roof.topHalf, roof.top, roof.z);
        const Vector3 inward(-side * 0.09f, 0, 0);
        // The windscreen's normal, from its slope and the x axis. The next line turns it upwards
        // and scales it to 6 mm, so the painted strip lies over the glass and does not flicker
        // against it.
        const Vector3 screen = Vector3::Cross(t0 - b0, Vector3(1, 0, 0)).Normalized();
        const Vector3 lift = (screen.y < 0 ? -screen : screen) * 0.006f;
        Face(mb, Paint, b0 + lift, t0 + lift, t0 + inward + lift, b0 + inward + lift, lift);
        // The side face's outward normal leans in with the tumblehome.
        const Vector3 sideOut = Vector3(side * (roof.top - roof.bottom), roof.bottomHalf - roof.topHalf, 0).Normalized();
        // Two strips per side, given by their front edge: one from -0.44 to -0.36 and one from 0
        // to 0.06. They are moved out by 6 mm along the leaning side, whose normal comes from a
        // rise of 0.52 and a lean of 0.14.
        for (float z : {-0.36f, 0.06f}) {
            const float z1 = z == 0.06f ? 0.0f : -0.44f;
            const Vector3 o = sideOut * 0.006f;
            Face(mb, Paint, Vector3(side * roof.bottomHalf, roof.bottom, z) + o, Vector3(side * roof.topHalf, roof.top, z) + o,
                 Vector3(side * roof.topHalf, roof.top, z1) + o, Vector3(side * roof.bottomHalf, roof.bottom, z1) + o,
                 sideOut);
        }
    }
}

// Adds the boxes both models share; the seams are only for the closed model, because the detailed
// one has door meshes that bring their own.
void Trimmings(MeshBuilder& mb, bool doorSeams) {
    // Bumpers, grille and mirrors in black plastic.
    Cube(mb, Trim, {-kHalfWidth + 0.04f, kSillY, kFrontZ - 0.1f}, {kHalfWidth - 0.04f, 0.43f, kFrontZ + 0.05f});
    Cube(mb, Trim, {-kHalfWidth + 0.04f, kSillY, -kFrontZ - 0.05f}, {kHalfWidth - 0.04f, 0.43f, -kFrontZ + 0.1f});
    Cube(mb, Trim, {-0.42f, 0.47f, kFrontZ - 0.05f}, {0.42f, 0.6f, kFrontZ + 0.02f});
    for (float side : {-1.0f, 1.0f}) {
        // Mirrors a range and puts its ends back in rising order for the box: 0.8 to 0.99 becomes
        // -0.99 to -0.8 on the left.
        auto span = [side](float a, float b) { return std::pair(std::min(side * a, side * b), std::max(side * a, side * b)); };
        auto [mx0, mx1] = span(0.8f, 0.99f);
        Cube(mb, Trim, {mx0, 0.93f, 0.62f}, {mx1, 1.03f, 0.75f});
        auto [hx0, hx1] = span(0.5f, 0.77f);
        Cube(mb, HeadLamp, {hx0, 0.5f, kFrontZ - 0.06f}, {hx1, 0.61f, kFrontZ + 0.015f});
        // The surround is 1 cm larger all round but ends 7 mm behind the lamp's front, so it shows
        // as a rim and does not cover the lamp.
        Cube(mb, Chrome, {hx0 - 0.01f, 0.49f, kFrontZ - 0.07f}, {hx1 + 0.01f, 0.62f, kFrontZ + 0.008f});
        auto [tx0, tx1] = span(0.5f, 0.77f);
        Cube(mb, TailLamp, {tx0, 0.6f, -kFrontZ - 0.02f}, {tx1, 0.72f, -kFrontZ + 0.06f});
        if (doorSeams) {
            // The parked model's doors are drawn shut: seams and a handle on the side.
            const float x = side * (kHalfWidth + 0.004f);
            const Vector3 out(side, 0, 0);
            for (float z : {CarModel::kDoorFrontZ, CarModel::kDoorRearZ})
                Face(mb, Trim, {x, 0.3f, z - 0.012f}, {x, 0.3f, z + 0.012f}, {x, ShoulderY(z) - kChamfer, z + 0.012f},
                     {x, ShoulderY(z) - kChamfer, z - 0.012f}, out);
            Face(mb, Trim, {x, 0.76f, -0.22f}, {x, 0.79f, -0.22f}, {x, 0.79f, -0.06f}, {x, 0.76f, -0.06f}, out);
        }
    }
    // Number plates.
    Cube(mb, Chrome, {-0.26f, 0.3f, kFrontZ + 0.05f}, {0.26f, 0.41f, kFrontZ + 0.06f});
    Cube(mb, Chrome, {-0.26f, 0.45f, -kFrontZ - 0.03f}, {0.26f, 0.56f, -kFrontZ - 0.02f});
}

// A door in its hinge's space (the hinge at the door's front edge on the body's side).
MeshBuilder DoorMesh(float side) {
    // The side is -1 for the left door and 1 for the right. The door runs from z = 0 at the hinge
    // back to -length, so turning the object about its own origin swings it.
    MeshBuilder mb(kSlotCount);
    const float length = CarModel::kDoorFrontZ - CarModel::kDoorRearZ;
    const float thick = 0.05f;
    const Vector3 out(side, 0, 0);
    // Cut into six slices so that the top edge follows the curve of the shoulder; adding
    // kDoorFrontZ takes a slice's z back to body space for the lookup.
    for (int32_t k = 0; k < 6; ++k) {
        const float z0 = -length * float(k) / 6.0f, z1 = -length * float(k + 1) / 6.0f;
        const float top0 = ShoulderY(CarModel::kDoorFrontZ + z0) - kChamfer, top1 = ShoulderY(CarModel::kDoorFrontZ + z1) - kChamfer;
        // The outer skin stands 5 mm out from the body and the inner one 5 cm in: for the left
        // door, x = -0.005 and 0.05.
        const float xo = side * 0.005f, xi = -side * thick;
        Face(mb, Paint, {xo, 0.3f, z0}, {xo, top0, z0}, {xo, top1, z1}, {xo, 0.3f, z1}, out);
        Face(mb, Trim, {xi, 0.3f, z0}, {xi, top0, z0}, {xi, top1, z1}, {xi, 0.3f, z1}, -out);
        Face(mb, Paint, {xo, top0, z0}, {xi, top0, z0}, {xi, top1, z1}, {xo, top1, z1}, Vector3(0, 1, 0));
        Face(mb, Paint, {xo, 0.3f, z0}, {xi, 0.3f, z0}, {xi, 0.3f, z1}, {xo, 0.3f, z1}, Vector3(0, -1, 0));
    }
    const float topFront = ShoulderY(CarModel::kDoorFrontZ) - kChamfer, topRear = ShoulderY(CarModel::kDoorRearZ) - kChamfer;
    const float xo = side * 0.005f, xi = -side * thick;
    Face(mb, Paint, {xo, 0.3f, 0}, {xi, 0.3f, 0}, {xi, topFront, 0}, {xo, topFront, 0}, Vector3(0, 0, 1));
    Face(mb, Paint, {xo, 0.3f, -length}, {xi, 0.3f, -length}, {xi, topRear, -length}, {xo, topRear, -length},
         Vector3(0, 0, -1));
    // Dark seams along the front and rear edges, as the parked model draws them.
    const float sx = side * 0.006f;
    // Each seam is 24 mm wide and lies just inside the door's edge. It is 1 mm proud of the skin,
    // and the handle below stands out further still.
    for (float z : {-0.012f, -length + 0.012f})
        Face(mb, Trim, {sx, 0.3f, z - 0.012f}, {sx, 0.3f, z + 0.012f}, {sx, topFront, z + 0.012f},
             {sx, topFront, z - 0.012f}, out);
    const float hx = side * 0.012f;
    Face(mb, Trim, {hx, 0.76f, -1.08f}, {hx, 0.79f, -1.08f}, {hx, 0.79f, -0.92f}, {hx, 0.76f, -0.92f}, out);
    return mb;
}

// In the given submeshes of a builder with `slots` of them.
MeshBuilder WheelMesh(int32_t slots, int32_t tyre, int32_t rim, int32_t hub) {
    // The wheel is centred on the origin with its axle along x, and both faces are drawn, so one
    // mesh serves either side of the car.
    MeshBuilder mb(slots);
    const float r = CarModel::kWheelRadius, hw = CarModel::kWheelWidth * 0.5f;
    constexpr int32_t kSides = 22;
    // Angle 0 is the top of the wheel and a quarter turn points to +z.
    auto ring = [](float x, float radius, float a) { return Vector3(x, radius * std::cos(a), radius * std::sin(a)); };
    for (int32_t k = 0; k < kSides; ++k) {
        const float a0 = 6.2831853f * float(k) / float(kSides), a1 = 6.2831853f * float(k + 1) / float(kSides);
        const float am = (a0 + a1) * 0.5f;
        // Taken at the middle of the slice, so it points outward for the whole tread face.
        const Vector3 radial(0, std::cos(am), std::sin(am));
        // Tread, with a shoulder rounding into each side wall.
        Face(mb, tyre, ring(-hw + 0.03f, r, a0), ring(hw - 0.03f, r, a0), ring(hw - 0.03f, r, a1), ring(-hw + 0.03f, r, a1),
             radial);
        for (float s : {-1.0f, 1.0f}) {
            const Vector3 side(s, 0, 0);
            // The shoulder slopes between tread and side wall, so its outward direction is the sum
            // of the two.
            Face(mb, tyre, ring(s * (hw - 0.03f), r, a0), ring(s * hw, r - 0.035f, a0), ring(s * hw, r - 0.035f, a1),
                 ring(s * (hw - 0.03f), r, a1), radial + side);
            Face(mb, tyre, ring(s * hw, r - 0.035f, a0), ring(s * hw, kRimRadius, a0), ring(s * hw, kRimRadius, a1),
                 ring(s * hw, r - 0.035f, a1), side);
            // The rim sits a little in from the tyre's wall.
            const float rx = s * (hw - 0.015f);
            // The short step from the side wall in to the rim looks towards the axle, hence the
            // negated direction.
            Face(mb, tyre, ring(s * hw, kRimRadius, a0), ring(rx, kRimRadius, a0), ring(rx, kRimRadius, a1),
                 ring(s * hw, kRimRadius, a1), -radial);
            Face(mb, rim, Vector3(rx, 0, 0), ring(rx, kRimRadius, a0), ring(rx, kRimRadius, a1), side);
        }
    }
    // Five dark openings between the spokes and a dark hub: the wheel is seen to turn.
    for (float s : {-1.0f, 1.0f}) {
        // 3 mm outside the rim's disc, which sits 15 mm in, so the dark shapes lie over the rim
        // yet stay inside the tyre's wall.
        const float x = s * (CarModel::kWheelWidth * 0.5f - 0.012f);
        const Vector3 side(s, 0, 0);
        for (int32_t k = 0; k < 5; ++k) {
            const float a = 6.2831853f * float(k) / 5.0f;
            // The openings repeat every 1.257 radians. Each spans 0.70 at its inner edge and 0.86
            // at its outer edge, which leaves spokes of about 0.56 and 0.40.
            const float a0 = a + 0.25f, a1 = a + 0.95f;
            Face(mb, hub, ring(x, 0.08f, a0), ring(x, 0.17f, a0 - 0.08f), ring(x, 0.17f, a1 + 0.08f), ring(x, 0.08f, a1),
                 side);
        }
        for (int32_t k = 0; k < 8; ++k) {
            const float a0 = 6.2831853f * float(k) / 8.0f, a1 = 6.2831853f * float(k + 1) / 8.0f;
            Face(mb, hub, Vector3(x, 0, 0), ring(x, 0.045f, a0), ring(x, 0.045f, a1), side);
        }
    }
    return mb;
}

// The glow is given apart from the base colour, so a lamp can look dim or bright at the same
// colour; without the keyword the emission colour has no effect.
std::shared_ptr<Material> Emissive(const char* name, const Color& c, const Color& glow) {
    auto m = CityMaterials::Plain(name, c, 0.7f);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", glow);
    return m;
}

// The paint mark in the name is what the city car's paints, the primer and the other kinds' paints
// have in common.
std::shared_ptr<Material> PaintNamed(const std::string& colour, const Color& c) {
    return CityMaterials::Plain((std::string("CarPaint") + colour + " " + std::string(CarModel::kPaintMark)).c_str(), c,
                                0.75f);
}

const std::vector<std::shared_ptr<Material>>& BodySlots() {
    static const std::vector<std::shared_ptr<Material>> slots = [] {
        // Tinted and see-through, so a driver shows in the seat.
        auto glass = Material::Create("Unlit/Transparent");
        glass->SetName("CarGlass");
        glass->SetMainColor(Color(0.12f, 0.17f, 0.22f, 0.62f));
        // Must stay in the order of Slot, as the submesh number picks the material. The primer
        // stands first, in the Paint slot.
        return std::vector<std::shared_ptr<Material>>{
            CarModel::PrimerPaint(),
            CityMaterials::Plain("CarTrim", Color(0.06f, 0.06f, 0.065f), 0.35f),
            glass,
            CityMaterials::Plain("CarChrome", Color(0.78f, 0.79f, 0.8f), 0.9f),
            Emissive("CarHeadLamp", Color(0.95f, 0.95f, 0.85f), Color(0.55f, 0.55f, 0.45f)),
            Emissive("CarTailLamp", Color(0.45f, 0.04f, 0.04f), Color(0.18f, 0.0f, 0.0f)),
        };
    }();
    return slots;
}

// In the order of WheelSlot: tyre, rim, hub.
const std::vector<std::shared_ptr<Material>>& WheelSlots() {
    static const std::vector<std::shared_ptr<Material>> slots{
        CityMaterials::Plain("CarTyre", Color(0.045f, 0.045f, 0.05f), 0.1f),
        CityMaterials::Plain("CarRim", Color(0.7f, 0.71f, 0.73f), 0.85f),
        CityMaterials::Plain("CarHub", Color(0.1f, 0.1f, 0.11f), 0.3f),
    };
    return slots;
}

// The whole set for one car. The parked wheels are a single mesh, while the wheel mesh is drawn
// once per wheel.
struct Meshes {
    std::shared_ptr<engine::Mesh> body, leftDoor, rightDoor, brakeLamp, wheel, parkedWheels, simple;
};

// Everything is built on the first call and kept for the whole run, so later cars only add
// references to the same meshes.
const Meshes& Shared() {
    static const Meshes meshes = [] {
        Meshes m;
        MeshBuilder body(kSlotCount);
        LowerBody(body);
        Cabin(body);
        // Copied before the trim goes on, so both models share body and cabin and differ only in
        // the door seams.
        MeshBuilder simple = body;
        Trimmings(body, false);
        Trimmings(simple, true);
        m.body = body.ToMesh("CarBody");
        m.leftDoor = DoorMesh(-1).ToMesh("CarLeftDoor");
        m.rightDoor = DoorMesh(1).ToMesh("CarRightDoor");
        MeshBuilder brake(1);
        for (float side : {-1.0f, 1.0f}) {
            // Each lamp is 1 cm larger all round than the tail lamp and reaches 1 cm further back,
            // so once shown it covers the unlit one completely.
            const float x0 = std::min(side * 0.49f, side * 0.78f), x1 = std::max(side * 0.49f, side * 0.78f);
            Cube(brake, 0, {x0, 0.59f, -kFrontZ - 0.03f}, {x1, 0.73f, -kFrontZ + 0.02f});
        }
        m.brakeLamp = brake.ToMesh("CarBrakeLamps");
        m.wheel = WheelMesh(kWheelSlotCount, Tyre, Rim, Hub).ToMesh("CarWheel");
        // The four wheels at rest in one mesh, for the parked car.
        MeshBuilder parked(kWheelSlotCount);
        const MeshBuilder wheel = WheelMesh(kWheelSlotCount, Tyre, Rim, Hub);
        // Each copy is moved to its wheel's centre, so the finished mesh belongs at the car's
        // origin.
        for (const CarModel::WheelSpot& spot : CarModel::Wheels())
            parked.Append(wheel, engine::Matrix4x4::Translate(spot.center));
        m.parkedWheels = parked.ToMesh("CarParkedWheels");
        m.simple = simple.ToMesh("CarParked");
        return m;
    }();
    return meshes;
}

// The offset counts in the parent's space, which is what puts a door's origin on its hinge line.
GameObject* Child(GameObject& parent, const char* name, const Vector3& local = Vector3::Zero()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

engine::MeshRenderer* Draw(GameObject& go, const std::shared_ptr<engine::Mesh>& mesh,
                           std::vector<std::shared_ptr<Material>> materials) {
    go.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = go.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
}

}  // namespace

// The centres lie one radius above the ground, so the tyres touch y = 0. The two flags are front
// and left, in that order.
const std::array<CarModel::WheelSpot, 4>& CarModel::Wheels() {
    static const std::array<WheelSpot, 4> spots{{
        {"WheelFL", {-kHalfTrack, kWheelRadius, kFrontAxleZ}, true, true},
        {"WheelFR", {kHalfTrack, kWheelRadius, kFrontAxleZ}, true, false},
        {"WheelRL", {-kHalfTrack, kWheelRadius, kRearAxleZ}, false, true},
        {"WheelRR", {kHalfTrack, kWheelRadius, kRearAxleZ}, false, false},
    }};
    return spots;
}

// The one primer object stands first in both the body's and the fittings' lists, so they look
// alike until painted.
const std::shared_ptr<Material>& CarModel::PrimerPaint() {
    static const std::shared_ptr<Material> primer = PaintNamed("Primer", Color(0.62f, 0.63f, 0.64f));
    return primer;
}

// Made once and handed out by reference; a change to one of these shows on each car that wears it.
const std::vector<std::shared_ptr<Material>>& CarModel::BodyMaterials() {
    static const std::vector<std::shared_ptr<Material>> paints{
        PaintNamed("Red", Color(0.72f, 0.06f, 0.05f)),     PaintNamed("Blue", Color(0.08f, 0.22f, 0.62f)),
        PaintNamed("Yellow", Color(0.9f, 0.72f, 0.08f)),   PaintNamed("Green", Color(0.1f, 0.45f, 0.2f)),
        PaintNamed("White", Color(0.88f, 0.88f, 0.86f)),   PaintNamed("Orange", Color(0.9f, 0.4f, 0.06f)),
        PaintNamed("Teal", Color(0.05f, 0.48f, 0.5f)),     PaintNamed("Maroon", Color(0.4f, 0.05f, 0.1f)),
    };
    return paints;
}

// Builds the model under parent and returns its movable parts. The body renderers are listed as
// body, left door, right door, and the returned pointers are plain ones into the new objects.
CarModel::Detailed CarModel::BuildDetailed(GameObject& parent) {
    const Meshes& meshes = Shared();
    Detailed d;
    d.model = Child(parent, CarDoorClips::kModel);
    d.bodyRenderers.push_back(Draw(*d.model, meshes.body, BodySlots()));
    const float sides[] = {-1.0f, 1.0f};
    GameObject** doors[] = {&d.leftDoor, &d.rightDoor};
    const char* names[] = {CarDoorClips::kLeftDoor, CarDoorClips::kRightDoor};
    const std::shared_ptr<engine::Mesh>* doorMeshes[] = {&meshes.leftDoor, &meshes.rightDoor};
    for (size_t i = 0; i < 2; ++i) {
        // The hinge sits on the flank at the door's front edge, matching the space DoorMesh is
        // drawn in. Its name is the one CarKinds looks up to hang strips on the door.
        GameObject* hinge = Child(*d.model, names[i], {sides[i] * kHalfWidth, 0, kDoorFrontZ});
        d.bodyRenderers.push_back(Draw(*hinge, *doorMeshes[i], BodySlots()));
        *doors[i] = hinge;
    }
    GameObject* lights = Child(*d.model, "Taillights");
    // One brake lamp material for all cars, so braking is shown by switching the lamp object and
    // not by changing the material.
    static const auto brake = Emissive("CarBrakeLamp", Color(1.0f, 0.1f, 0.08f), Color(0.95f, 0.05f, 0.03f));
    GameObject* lamps = Child(*lights, "BrakeLamps");
    Draw(*lamps, meshes.brakeLamp, {brake});
    // Starts dark; only this child is switched off, and its parent stays active.
    lamps->SetActive(false);
    d.taillights.push_back(lamps);
    return d;
}

// One object with one mesh and no moving parts; its wheels are not included and come from
// BuildParkedWheels or BuildWheel.
engine::MeshRenderer* CarModel::BuildSimple(GameObject& parent) {
    GameObject* simple = Child(parent, "SimpleModel");
    return Draw(*simple, Shared().simple, BodySlots());
}

// Draws on the given object itself and adds no child, so the caller can turn that object to spin
// the wheel.
engine::MeshRenderer* CarModel::BuildWheel(GameObject& wheel) { return Draw(wheel, Shared().wheel, WheelSlots()); }

engine::MeshRenderer* CarModel::BuildParkedWheels(GameObject& parent) {
    return Draw(*Child(parent, "ParkedWheels"), Shared().parkedWheels, WheelSlots());
}

}  // namespace Content
