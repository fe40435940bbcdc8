/*
 * Gives the layout a rectangle of four bounds, with the tests and set operations needed to cut
 * areas apart. Nothing puts the bounds in order: Inset and Intersection can return a maximum below
 * its minimum, and Empty is how to tell. Subtract builds on these, with Overlaps to pass untouched
 * parts through, Intersection to clip the hole and Empty to drop pieces without area.
 */
#pragma once
// An axis-aligned rectangle on the ground plane (x and z), the unit the city layout is
// drawn in.
#include <algorithm>
#include <vector>

#include "engine/math/Vector3.h"

namespace Content {

struct GroundRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;

    static constexpr GroundRect FromCenter(float cx, float cz, float width, float depth) {
        return {cx - width * 0.5f, cz - depth * 0.5f, cx + width * 0.5f, cz + depth * 0.5f};
    }

    constexpr float Width() const { return maxX - minX; }
    constexpr float Depth() const { return maxZ - minZ; }
    constexpr float CenterX() const { return (minX + maxX) * 0.5f; }
    constexpr float CenterZ() const { return (minZ + maxZ) * 0.5f; }
    constexpr float Area() const { return Width() * Depth(); }
    // Also true for inverted rects; test it before Area, since two negative sides multiply to a
    // positive area.
    constexpr bool Empty() const { return Width() <= 0 || Depth() <= 0; }
    engine::Vector3 Center(float y) const { return {CenterX(), y, CenterZ()}; }

    // Closed on every edge, so a point on a shared border lies in both neighbours, unlike
    // Overlaps.
    constexpr bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    constexpr bool ContainsRect(const GroundRect& o) const {
        return o.minX >= minX && o.maxX <= maxX && o.minZ >= minZ && o.maxZ <= maxZ;
    }
    // True when the interiors overlap (touching edges do not count).
    constexpr bool Overlaps(const GroundRect& o) const {
        return o.minX < maxX && o.maxX > minX && o.minZ < maxZ && o.maxZ > minZ;
    }
    constexpr GroundRect Inset(float d) const { return {minX + d, minZ + d, maxX - d, maxZ - d}; }
    constexpr GroundRect Expanded(float d) const { return Inset(-d); }
    constexpr GroundRect Intersection(const GroundRect& o) const {
        return {std::max(minX, o.minX), std::max(minZ, o.minZ), std::min(maxX, o.maxX), std::min(maxZ, o.maxZ)};
    }
    constexpr bool operator==(const GroundRect&) const = default;
};

// The parts of a rectangle outside the holes, as non-overlapping rectangles.
inline std::vector<GroundRect> Subtract(const GroundRect& r, const std::vector<GroundRect>& holes) {
    std::vector<GroundRect> parts{r};
    for (const GroundRect& h : holes) {
        std::vector<GroundRect> next;
        for (const GroundRect& p : parts) {
            if (!p.Overlaps(h)) {
                next.push_back(p);
                continue;
            }
            const GroundRect c = p.Intersection(h);
            // Full-width strips below and above the hole, then side pieces limited to the hole's
            // depth, so none overlap. A 10 by 10 part from 0 with a hole from 4 to 6 on both axes
            // leaves 40 + 40 + 8 + 8 = 96, which is 100 - 4.
            const GroundRect pieces[4] = {{p.minX, p.minZ, p.maxX, c.minZ},
                                          {p.minX, c.maxZ, p.maxX, p.maxZ},
                                          {p.minX, c.minZ, c.minX, c.maxZ},
                                          {c.maxX, c.minZ, p.maxX, c.maxZ}};
            for (const GroundRect& q : pieces)
                if (!q.Empty()) next.push_back(q);
        }
        parts = std::move(next);
    }
    return parts;
}

}  // namespace Content
