/*
 * Turns a hill into a grid of grass quads and a ramp into a wedge. Both return a builder with a
 * submesh for each ground surface and positions relative to the given origin, the hill by
 * subtracting it from each corner, the ramp through its placing matrix.
 */
#include "content/city/TerrainMesher.h"

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace Content {

using engine::Vector3;

MeshBuilder TerrainMesher::Hill(const Content::Hill& hill, const Vector3& o) {
    MeshBuilder mb(kGroundSurfaceCount);
    if (hill.radius <= 0) return mb;
    // Rounding up keeps cells at 2 m or less: a radius of 15.5 gives 31 / 2, so 16 cells of 1.9375
    // m.
    const int32_t n = std::max(2, int32_t(std::ceil(hill.radius * 2 / kHillCell)));
    const float step = hill.radius * 2 / float(n);
    const float x0 = hill.center.x - hill.radius, z0 = hill.center.z - hill.radius;
    auto height = [&](float x, float z) {
        const float h = hill.HeightAt(x, z);
        return hill.center.y + (h > 0 ? h : -0.05f);
    };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const float ax = x0 + step * float(i), az = z0 + step * float(j);
            const float bx = ax + step, bz = az + step;
            const Vector3 a(ax, height(ax, az), az), b(ax, height(ax, bz), bz), c(bx, height(bx, bz), bz),
                d(bx, height(bx, az), az);
            // Texture coordinates come from city positions, repeating every 6 m whatever the
            // origin.
            mb.Quad(Grass, a - o, b - o, c - o, d - o, {ax / 6, az / 6}, {bx / 6, bz / 6});
        }
    return mb;
}

MeshBuilder TerrainMesher::Ramp(const Content::Ramp& r, const Vector3& o) {
    MeshBuilder local(kGroundSurfaceCount);
    const float w = r.width * 0.5f, L = r.length, H = r.height;
    // Stunt ramps get a dark running surface that stands out on the pale quay.
    local.Quad(r.slipway ? Concrete : Asphalt, {-w, 0, 0}, {-w, H, L}, {w, H, L}, {w, 0, 0}, {0, 0},
               {r.width / 4, L / 4});
    local.Wall(Concrete, {w, 0, L}, {-r.width, 0, 0}, H, {0, 0}, {r.width / 2, H / 2});
    // The two side triangles list their corners in opposite orders so that each faces outwards.
    local.Triangle(Concrete, {-w, 0, 0}, {-w, 0, L}, {-w, H, L}, {0, 0}, {L / 2, 0}, {L / 2, H / 2});
    local.Triangle(Concrete, {w, 0, 0}, {w, H, L}, {w, 0, L}, {0, 0}, {L / 2, H / 2}, {L / 2, 0});
    MeshBuilder mb(kGroundSurfaceCount);
    mb.Append(local, engine::Matrix4x4::TRS(r.foot - o, engine::Quaternion::Euler(0, r.yaw, 0), Vector3::One()));
    return mb;
}

}  // namespace Content
