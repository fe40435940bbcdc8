/*
 * Pins the exact text that the math types produce. The same value can be written through fmt,
 * ToString or a stream, and the tests hold these routes to one layout. Default precision differs
 * by type, and ToString can override it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/MathFormat.h"
#include "engine/math/Matrix4x4.h"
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
namespace {

// Both results are compared with a literal rather than with each other, so a change that affects
// both routes alike is still caught.
TEST(FormatTest, ToStringAndFmtGiveTheSameLiteralText) {
    struct Case { std::string viaFmt, viaToString, expected; };
    // Vectors, rectangles and the other shapes show two decimals, Color three, quaternions and
    // matrices five, and integer types none. 0.125 is an exact tie in binary and rounds to the
    // even digit, giving 0.12. Bounds are built from a size but print extents, so a size of 1
    // shows as 0.50. A matrix prints one row per line with tabs between the values, ends with a
    // newline and has its translation in the last column.
    const Case cases[] = {
        {fmt::format("{}", Vector2(1, 2)), Vector2(1, 2).ToString(), "(1.00, 2.00)"},
        {fmt::format("{}", Vector3(1, 2, 3)), Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)"},
        {fmt::format("{}", Vector3(-0.5f, 0.125f, 1234.5f)), Vector3(-0.5f, 0.125f, 1234.5f).ToString(),
         "(-0.50, 0.12, 1234.50)"},
        {fmt::format("{}", Vector4(1, 2, 3, 4)), Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)"},
        {fmt::format("{}", Quaternion::Identity()), Quaternion::Identity().ToString(),
         "(0.00000, 0.00000, 0.00000, 1.00000)"},
        {fmt::format("{}", Color::Red()), Color::Red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)"},
        {fmt::format("{}", Color32(255, 0, 10, 128)), Color32(255, 0, 10, 128).ToString(), "RGBA(255, 0, 10, 128)"},
        {fmt::format("{}", Vector2Int(3, -4)), Vector2Int(3, -4).ToString(), "(3, -4)"},
        {fmt::format("{}", Vector3Int(1, 2, 3)), Vector3Int(1, 2, 3).ToString(), "(1, 2, 3)"},
        {fmt::format("{}", Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)"},
        {fmt::format("{}", Bounds(Vector3::Zero(), Vector3::One())), Bounds(Vector3::Zero(), Vector3::One()).ToString(),
         "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)"},
        {fmt::format("{}", Ray(Vector3::Zero(), Vector3::Up())), Ray(Vector3::Zero(), Vector3::Up()).ToString(),
         "Origin: (0.00, 0.00, 0.00), Dir: (0.00, 1.00, 0.00)"},
        {fmt::format("{}", Plane(Vector3::Up(), 2.0f)), Plane(Vector3::Up(), 2.0f).ToString(),
         "(normal:(0.00, 1.00, 0.00), distance:2.00)"},
        {fmt::format("{}", Matrix4x4::Translate({1, 2, 3})), Matrix4x4::Translate({1, 2, 3}).ToString(),
         "1.00000\t0.00000\t0.00000\t1.00000\n0.00000\t1.00000\t0.00000\t2.00000\n"
         "0.00000\t0.00000\t1.00000\t3.00000\n0.00000\t0.00000\t0.00000\t1.00000\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.viaFmt, c.expected);
        EXPECT_EQ(c.viaToString, c.expected);
    }
}

// Covers a chosen number of decimals, padding to a width, and stream output.
TEST(FormatTest, DecimalsWidthAndStreams) {
    EXPECT_EQ(Vector3(1, 2, 3).ToString(1), "(1.0, 2.0, 3.0)");
    // The last digit is rounded, not cut off: 0.123456 becomes 0.1235.
    EXPECT_EQ(Vector2(0.123456f, 1).ToString(4), "(0.1235, 1.0000)");
    // The width applies to the whole text and not to each number. "(1.00, 2.00)" has 12
    // characters, so a width of 14 puts two spaces in front.
    EXPECT_EQ(fmt::format("[{:>14}]", Vector2(1, 2)), "[  (1.00, 2.00)]");
    std::ostringstream os;
    // Streaming uses each type's own default precision, two decimals for the vector and five for
    // the quaternion.
    os << Vector3(1, 2, 3) << ' ' << Quaternion::Identity();
    EXPECT_EQ(os.str(), "(1.00, 2.00, 3.00) (0.00000, 0.00000, 0.00000, 1.00000)");
}

}  // namespace
}  // namespace engine
