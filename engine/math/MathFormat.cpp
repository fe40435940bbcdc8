// The maths types' ToString, out of line so that their headers need no fmt.
#include <fmt/format.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {

// Each nested {} takes its precision from the argument after the value, so decimals must follow
// every component. (1.5, 2) with 2 decimals prints (1.50, 2.00). fmt throws on a negative
// precision.
std::string Vector2::ToString(int decimals) const { return fmt::format("({:.{}f}, {:.{}f})", x, decimals, y, decimals); }

std::string Vector3::ToString(int decimals) const {
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals);
}

std::string Vector4::ToString(int decimals) const {
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals, w, decimals);
}

// Integer components need no precision, so there is no decimals parameter.
std::string Vector2Int::ToString() const { return fmt::format("({}, {})", x, y); }

std::string Vector3Int::ToString() const { return fmt::format("({}, {}, {})", x, y, z); }

// Prints the raw components with w last, not angles.
std::string Quaternion::ToString(int decimals) const {
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals, w, decimals);
}

std::string Color::ToString(int decimals) const {
    return fmt::format("RGBA({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", r, decimals, g, decimals, b, decimals, a, decimals);
}

// fmt prints uint8_t as a number, not a character, so opaque red reads RGBA(255, 0, 0, 255).
std::string Color32::ToString() const { return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a); }

// Shows the half-size: a box of size 2 prints extents of 1. The vectors apply decimals themselves,
// so plain {} is enough here.
std::string Bounds::ToString(int decimals) const {
    return fmt::format("Center: {}, Extents: {}", center.ToString(decimals), extents.ToString(decimals));
}

// The normal arrives as finished text; only distance needs the nested precision.
std::string Plane::ToString(int decimals) const {
    return fmt::format("(normal:{}, distance:{:.{}f})", normal.ToString(decimals), distance, decimals);
}

std::string Ray::ToString(int decimals) const {
    return fmt::format("Origin: {}, Dir: {}", origin.ToString(decimals), direction.ToString(decimals));
}

// Prints position and size, not the opposite corner.
std::string Rect::ToString(int decimals) const {
    return fmt::format("(x:{:.{}f}, y:{:.{}f}, width:{:.{}f}, height:{:.{}f})", x, decimals, y, decimals, width,
                       decimals, height, decimals);
}

}  // namespace engine
