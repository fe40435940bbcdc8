/*
 * Keeps a corner and a size and computes far edges and centre when asked, so moving an edge
 * rewrites the size while moving the position or centre preserves it. A negative width or height
 * is stored as given. Contains and Overlaps then work on the raw edges unless allowInverse sends
 * the rects through Normalized first.
 */
#pragma once
// Axis-aligned 2-D rectangle: position (x, y) of the minimum corner plus width and height.
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect Zero() { return {}; }
    // For example, MinMaxRect(2, 3, 5, 7) stores width 3 and height 4.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    // Moving one edge keeps the opposite edge where it is.
    void SetXMin(float v) { const float xmax = XMax(); x = v; width = xmax - x; }
    // The far edge is read before y changes. With y = 2 and height = 4, SetYMin(3) leaves YMax at
    // 6 and height at 3.
    void SetYMin(float v) { const float ymax = YMax(); y = v; height = ymax - y; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }

    constexpr Vector2 Position() const { return {x, y}; }
    void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    constexpr Vector2 Size() const { return {width, height}; }
    void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Uses the current size, so set the size first; a later SetSize holds the corner and shifts
    // the centre.
    void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    void Set(float nx, float ny, float w, float h) { x = nx; y = ny; width = w; height = h; }

    // Min edges inclusive, max edges exclusive. allowInverse also accepts negative width or height.
    bool Contains(const Vector2& p, bool allowInverse = false) const {
        const Rect r = allowInverse ? Normalized() : *this;
        // With half-open edges, a point at x = 10 belongs to the rect starting there and not to a
        // neighbour ending there. A rect of zero width contains no point.
        return p.x >= r.XMin() && p.x < r.XMax() && p.y >= r.YMin() && p.y < r.YMax();
    }
    // Shared interior, touching edges do not count.
    bool Overlaps(const Rect& o, bool allowInverse = false) const {
        const Rect a = allowInverse ? Normalized() : *this;
        const Rect b = allowInverse ? o.Normalized() : o;
        return b.XMax() > a.XMin() && b.XMin() < a.XMax() && b.YMax() > a.YMin() && b.YMin() < a.YMax();
    }
    // Point for normalised coordinates (0..1 across the rect), clamped to the rect.
    constexpr Vector2 NormalizedToPoint(const Vector2& n) const {
        // Coordinates outside 0..1 stop at an edge: n.x = 1.5 gives the same x as 1.
        return {x + width * Mathf::Clamp01(n.x), y + height * Mathf::Clamp01(n.y)};
    }
    Vector2 PointToNormalized(const Vector2& p) const {
        return {Mathf::InverseLerp(XMin(), XMax(), p.x), Mathf::InverseLerp(YMin(), YMax(), p.y)};
    }

    // Compares the four floats exactly, without the tolerance that Vector2 equality has.
    constexpr bool operator==(const Rect& o) const = default;

    std::string ToString(int decimals = 2) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Rect& r) -> decltype(os << std::string()) { return os << r.ToString(); }

private:
    constexpr Rect Normalized() const {
        // Sorts the edges on each axis: x = 10 with width -4 becomes x = 6 with width 4.
        return MinMaxRect(Mathf::Min(XMin(), XMax()), Mathf::Min(YMin(), YMax()), Mathf::Max(XMin(), XMax()),
                          Mathf::Max(YMin(), YMax()));
    }
};

}  // namespace engine
