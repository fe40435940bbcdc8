/*
 * Describes one stairwell in two ways: Build gives the triangles to draw, while StairSlope,
 * LandingFloor and Walls give plain shapes of the same pit. They all work in the entrance's local
 * frame, with the street at y 0, and Frame and ToWorld carry the result into the city. Both
 * descriptions use the same metrics, so a change to one usually needs the other.
 */
#include "content/city/SubwayMesher.h"

#include <cmath>

#include "content/city/CityMetrics.h"
#include "engine/math/Quaternion.h"

namespace Content {
namespace {

using engine::Vector3;
using M = CityMetrics;

constexpr float kRun = M::kStairwellLength - 2.0f;
constexpr float kWall = 0.3f;
constexpr float kRail = 1.0f;

}  // namespace

engine::Matrix4x4 SubwayMesher::Frame(const SubwayEntrance& e) {
    return engine::Matrix4x4::TRS(e.top, engine::Quaternion::Euler(0, e.yaw, 0), Vector3::One());
}

SolidBox SubwayMesher::ToWorld(const SubwayEntrance& e, const SolidBox& b) {
    const engine::Matrix4x4 m = Frame(e);
    Vector3 mn = Vector3::PositiveInfinity(), mx = Vector3::NegativeInfinity();
    // Bits 0, 1 and 2 of k choose max or min on x, y and z: k = 5 is (max.x, min.y, max.z). A turn
    // can swap which corner is smallest, so the extremes are taken afresh from all eight.
    for (int32_t k = 0; k < 8; ++k) {
        const Vector3 c(k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z);
        const Vector3 p = m.MultiplyPoint3x4(c);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    return {mn, mx};
}

SolidBox SubwayMesher::LandingFloor() {
    const float w = M::kStairwellWidth * 0.5f, D = M::kStairwellDepth;
    return {{-w, -D - 0.3f, kRun}, {w, -D, M::kStairwellLength}};
}

std::vector<SolidBox> SubwayMesher::Walls() {
    const float w = M::kStairwellWidth * 0.5f, D = M::kStairwellDepth, L = M::kStairwellLength;
    // The fourth box stops 0.35 below the street and no railing stands at z = 0, so the way in
    // stays open.
    return {
        {{-w - kWall, -D - 0.3f, -kWall}, {-w, 0.0f, L + kWall}},
        {{w, -D - 0.3f, -kWall}, {w + kWall, 0.0f, L + kWall}},
        {{-w, -D - 0.3f, L}, {w, 0.0f, L + kWall}},
        {{-w, -D - 0.3f, -kWall}, {w, -0.35f, 0.0f}},
        // Railings round three sides at street level.
        {{-w - 0.14f, 0.0f, 0.0f}, {-w - 0.06f, kRail, L + 0.14f}},
        {{w + 0.06f, 0.0f, 0.0f}, {w + 0.14f, kRail, L + 0.14f}},
        {{-w - 0.14f, 0.0f, L + 0.06f}, {w + 0.14f, kRail, L + 0.14f}},
    };
}

MeshBuilder SubwayMesher::StairSlope(const SubwayEntrance&) {
    MeshBuilder mb(1);
    const float w = M::kStairwellWidth * 0.5f, D = M::kStairwellDepth;
    // At the far edge of step k the slope is at -rise * (k + 1), the height of that tread, so it
    // rests on the steps' edges without cutting into them.
    mb.Quad(0, {-w, 0, 0}, {-w, -D, kRun}, {w, -D, kRun}, {w, 0, 0});
    return mb;
}

MeshBuilder SubwayMesher::Build(const SubwayEntrance&) {
    MeshBuilder mb(kSubmeshCount);
    const float w = M::kStairwellWidth * 0.5f, D = M::kStairwellDepth, L = M::kStairwellLength;
    // The first tread is already one rise below the street, which puts the fourteenth at -D, level
    // with the landing.
    const float rise = D / float(kSteps), going = kRun / float(kSteps);
    for (int32_t k = 0; k < kSteps; ++k)
        mb.Box(Concrete, {-w, -D - 0.3f, going * float(k)}, {w, -rise * float(k + 1), going * float(k + 1)}, 1.0f);
    const SolidBox landing = LandingFloor();
    mb.Floor(Concrete, landing.min.x, landing.min.z, landing.max.x, landing.max.z, landing.max.y, 1.5f);
    // Pit walls seen from inside, and the station door at the far end.
    mb.Wall(Concrete, {-w, -D, 0}, {0, 0, L}, D, {0, 0}, {L / 2, D / 2});
    mb.Wall(Concrete, {w, -D, L}, {0, 0, -L}, D, {0, 0}, {L / 2, D / 2});
    mb.Wall(Concrete, {-w, -D, L}, {2 * w, 0, 0}, D, {0, 0}, {w, D / 2});
    mb.Wall(Concrete, {w, -D, 0}, {-2 * w, 0, 0}, D, {0, 0}, {w, D / 2});
    // The door stands 2 cm in front of the end wall, as faces in one plane would flicker.
    mb.Wall(Dark, {-0.95f, -D, L - 0.02f}, {1.9f, 0, 0}, 2.5f, {0, 0}, {1, 1});
    // Railings: posts and a top rail on three sides.
    for (float z = 0.0f; z <= L + 0.01f; z += 1.5f)
        for (float x : {-w - 0.1f, w + 0.1f}) mb.Cylinder(Metal, {x, 0, z}, 0.035f, kRail, 6);
    for (float x = -w; x <= w + 0.01f; x += 1.2f) mb.Cylinder(Metal, {x, 0, L + 0.1f}, 0.035f, kRail, 6);
    mb.Box(Metal, {-w - 0.14f, kRail - 0.06f, 0}, {-w - 0.06f, kRail, L + 0.14f}, 1.0f);
    mb.Box(Metal, {w + 0.06f, kRail - 0.06f, 0}, {w + 0.14f, kRail, L + 0.14f}, 1.0f);
    mb.Box(Metal, {-w - 0.14f, kRail - 0.06f, L + 0.06f}, {w + 0.14f, kRail, L + 0.14f}, 1.0f);
    // Sign post by the way in.
    mb.Cylinder(Metal, {w + 0.5f, 0, -0.4f}, 0.05f, 2.6f, 6);
    mb.Box(Sign, {w + 0.15f, 2.6f, -0.44f}, {w + 0.85f, 3.3f, -0.36f}, 0.7f, false);
    return mb;
}

}  // namespace Content
