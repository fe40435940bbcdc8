// The JSON text the facade writes: what reaches players' saves and the content files.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/JsonNumberFormat.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using Game::GlobalComponent::DuvraSerializier;
using Game::GlobalComponent::JsonNumberFormat;
using Game::GlobalComponent::ObjectRef;

// One row of a table test. The write step is a stored call, not a finished string, so the
// serializer runs inside the loop that checks it. The text must match to the last character,
// including the order of members and the place of $type.
struct Case {
    const char* what;
    std::function<std::string()> write;
    const char* expected;
};

// The lambda keeps its own copy of the value, so a row can be built from a temporary. T is deduced
// from the argument and decides the $type that is written: int32_t{5} gives System.Int32 and
// uint8_t{255} gives System.Byte. Text is therefore passed as std::string, because a bare literal
// would be deduced as a character pointer.
template <class T>
std::function<std::string()> Untyped(T value) {
    return [value]() { return DuvraSerializier::JSONSerialize(value); };
}

using JsonWriteTest = JsonFixture;

// A scalar at the root has no declared type around it, so it goes into an object with $content
// first and $type second. The null-like values, nullptr, an empty optional and an empty ObjectRef,
// come out as a bare null without a wrapper. A filled optional reports the type of its value, not
// a nullable type.
TEST_F(JsonWriteTest, ScalarsAtAnUntypedRootAreWrappedWithTheirType) {
    // Several values sit on edges. The smallest int is spelled as a subtraction because 2147483648
    // does not fit in an int. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // writer going through double would print a last digit of 2. The float 0.7f prints as 0.7, but
    // the same value widened to double shows its real digits, 0.699999988079071.
    const Case cases[] = {
        {"int", Untyped(int32_t{5}), R"({"$content":5,"$type":"System.Int32"})"},
        {"negative int", Untyped(int32_t{-2147483647 - 1}), R"({"$content":-2147483648,"$type":"System.Int32"})"},
        {"long", Untyped(int64_t{9007199254740993}), R"({"$content":9007199254740993,"$type":"System.Int64"})"},
        {"unsigned long", Untyped(uint64_t{18446744073709551615u}),
         R"({"$content":18446744073709551615,"$type":"System.UInt64"})"},
        {"byte", Untyped(uint8_t{255}), R"({"$content":255,"$type":"System.Byte"})"},
        {"float 0.1", Untyped(0.1f), R"({"$content":0.1,"$type":"System.Single"})"},
        {"float -1", Untyped(-1.0f), R"({"$content":-1.0,"$type":"System.Single"})"},
        {"float 0.7", Untyped(0.7f), R"({"$content":0.7,"$type":"System.Single"})"},
        {"float made double", Untyped(static_cast<double>(0.7f)),
         R"({"$content":0.699999988079071,"$type":"System.Double"})"},
        {"double 2", Untyped(2.0), R"({"$content":2.0,"$type":"System.Double"})"},
        {"bool", Untyped(true), R"({"$content":true,"$type":"System.Boolean"})"},
        {"text", Untyped(std::string("Q1")), R"({"$content":"Q1","$type":"System.String"})"},
        {"enumeration", Untyped(VehicleList::Police), R"({"$content":"Police","$type":"VehicleList"})"},
        {"null", [] { return DuvraSerializier::JSONSerialize(nullptr); }, "null"},
        {"empty nullable", Untyped(std::optional<int32_t>()), "null"},
        {"nullable with a value", Untyped(std::optional<int32_t>(5)), R"({"$content":5,"$type":"System.Int32"})"},
        {"empty untyped object", Untyped(ObjectRef()), "null"},
    };
    // The row's name is added to the failure text, and EXPECT lets the remaining rows run after a
    // mismatch.
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

// Doubles are rounded to 15 significant digits and floats normally to 7. Numbers from 0.0001 up to
// 15 integer digits stay in fixed form and get ".0" when whole; others use an exponent of at least
// two digits. So 123456789012345.0 is fixed while 1e15 becomes 1E+15, and 0.0001 is fixed while
// 0.00001 becomes 1E-05.
TEST_F(JsonWriteTest, DoublesUseFifteenDigitsAndFloatsSevenFirst) {
    // Both kinds of number share one table. Widening a float to double is exact, so a value that
    // began as a float survives the cast back unchanged.
    struct Number {
        double value;
        bool single;
        const char* expected;
    };
    // The largest float is the exception to the seven digits: these would give 3.402823E+38, but
    // the expected text carries 15 digits, and the same holds for its negative.
    const float fmax = std::numeric_limits<float>::max();
    const Number numbers[] = {
        {0.1, false, "0.1"},
        {1.0 / 3.0, false, "0.333333333333333"},
        {123456789012345.0, false, "123456789012345.0"},
        {1e15, false, "1E+15"},
        {1e20, false, "1E+20"},
        {-2.5e-7, false, "-2.5E-07"},
        {0.0001, false, "0.0001"},
        {0.00001, false, "1E-05"},
        {1.5e300, false, "1.5E+300"},
        {0.0, false, "0.0"},
        {std::numeric_limits<double>::infinity(), false, "Infinity"},
        {-std::numeric_limits<double>::infinity(), false, "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
        {0.5, true, "0.5"},
        {static_cast<double>(1.0f / 3.0f), true, "0.3333333"},
        {123456789.0, true, "123456800.0"},
        {1e-8, true, "1E-08"},
        {static_cast<double>(fmax), true, "3.40282346638529E+38"},
        {static_cast<double>(-fmax), true, "-3.40282346638529E+38"},
        {std::numeric_limits<double>::infinity(), true, "Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), true, "NaN"},
    };
    for (const Number& n : numbers) {
        // The cast to float matters for rows written as double literals. 123456789.0 becomes the
        // nearest float, 123456792, and seven digits of that give 123456800.0. It stays in fixed
        // form, where a plain %.7G would already have switched to an exponent.
        const std::string text = n.single ? JsonNumberFormat::Single(static_cast<float>(n.value))
                                          : JsonNumberFormat::Double(n.value);
        EXPECT_EQ(text, n.expected) << n.value << (n.single ? " as float" : " as double");
    }
}

// The printf form %.15G is the same rule (exactly rounded, fixed for exponents -5 < e < 15),
// so it checks every double the writer prints, short decimals and hard cases alike.
TEST_F(JsonWriteTest, DoublesMatchTheExactFifteenDigitRounding) {
    // Hand-picked values where rounding carries into a new digit or changes the form. 1e15 - 0.5
    // rounds up at 15 digits to 1E+15, so the form must be chosen after rounding, not from the
    // unrounded value. In the same way 0.00009999999999999999 rounds up to 0.0001 and leaves the
    // exponent form. The smallest and largest doubles cover the ends of the range.
    std::vector<double> values = {0.1, -231.5, 3.217, 999999999999999.0, 99999999999999.95, 0.099999999999999992,
                                  0.0001, 0.00009999999999999999, 1e-4, 1e15 - 0.5, 123456789012345.6,
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(), 9007199254740993.0, 0.30000000000000004};
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. The
    // multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64.
    uint64_t state = 7;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        const uint64_t r = next();
        const double sign = (r & 1) ? -1.0 : 1.0;
        // Short decimals: the top 20 bits give an integer up to 1048575, divided by a power of ten
        // from 10^0 to 10^8. With 231500 and 10^3, for example, the value is 231.5.
        values.push_back(sign * static_cast<double>(r >> 44) / std::pow(10.0, static_cast<double>((r >> 8) % 9)));
        // Long binary fractions: a 53-bit integer fits a double exactly, and ldexp scales it by
        // 2^-110 to 2^9 without rounding. These values seldom have a short decimal form, so they
        // exercise the rounding of the fifteenth digit.
        values.push_back(sign * std::ldexp(static_cast<double>(r >> 11), static_cast<int>((r >> 4) % 120) - 110));
        // A raw 64-bit pattern read as a double reaches the whole exponent range, including
        // subnormal numbers. Infinities and NaN are dropped because printf spells them differently
        // from the writer's Infinity and NaN.
        uint64_t bits = next();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) values.push_back(any);
    }
    for (double v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15G", v);
        std::string e = expected;
        // %G drops trailing zeros and the decimal point, so 2.0 prints as 2 and needs ".0" added
        // to match the writer. Text with an exponent, such as 1E+15, is left as it is.
        if (e.find_first_of(".E") == std::string::npos) e += ".0";
        // ASSERT stops at the first mismatch, since one wrong rule could otherwise fail for
        // thousands of values. The hexadecimal form shows the exact double, which a decimal print
        // might round away.
        ASSERT_EQ(JsonNumberFormat::Double(v), e) << std::hexfloat << v;
    }
}

TEST_F(JsonWriteTest, StringValuesEscapeControlsAndEverythingAboveAscii) {
    // The NUL is appended as a separate one-character string, because building a std::string from
    // a literal stops at the first NUL. Expected texts with raw control bytes use ordinary
    // literals, since a raw literal would keep \x01 as four characters. The CN form leaves the
    // Chinese character, the quote and the newline as they are.
    const Case cases[] = {
        {"quote and backslash", Untyped(std::string("a\"b\\c")), R"({"$content":"a\"b\\c","$type":"System.String"})"},
        {"named controls", Untyped(std::string("\a\b\f\n\r\t") + std::string(1, '\0')),
         R"({"$content":"\a\b\f\n\r\t\0","$type":"System.String"})"},
        {"other controls and slash stay raw", Untyped(std::string("\x01/\x7f")),
         "{\"$content\":\"\x01/\x7f\",\"$type\":\"System.String\"}"},
        {"Chinese", Untyped(std::string("中")), R"({"$content":"\u4e2d","$type":"System.String"})"},
        {"accented", Untyped(std::string("é")), R"({"$content":"\u00e9","$type":"System.String"})"},
        {"outside the basic plane", Untyped(std::string("\xF0\x9F\x98\x80")),
         R"({"$content":"\ud83d\ude00","$type":"System.String"})"},
        {"invalid UTF-8 byte", Untyped(std::string("a\xFFz")), R"({"$content":"a\ufffdz","$type":"System.String"})"},
        {"unescaped form", [] { return DuvraSerializier::JSONSerializeCN(std::string("中\"\n")); },
         "{\"$content\":\"中\"\n\",\"$type\":\"System.String\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

// Records put $type after their own members, while lists and arrays need a $content wrapper
// because a JSON array has no room for it. Dictionaries with text keys become plain objects, and
// those with int keys a list of Key and Value pairs. std::map sorts its keys, which keeps the
// expected order fixed.
TEST_F(JsonWriteTest, RecordsListsAndDictionaries) {
    Achievement::SaveLoadAchievmentStruct achievement;
    achievement.achiveCounter = 3;
    achievement.achiveTarget = 10;
    Loadout loadout;
    loadout.Weapons = {{"WeaponSlot0", 12}, {"WeaponSlot1", 0}};
    loadout.ActiveSuperpowers = {4, 0, 0};
    WithProperty withProperty;
    withProperty.field = 1;
    withProperty.level = 2;

    // A dictionary key of "$type" would collide with the type entry of the object form, so that
    // dictionary falls back to pairs. Keys also follow a looser escape rule than values: a newline
    // or a Chinese character stays raw in a key.
    const Case cases[] = {
        {"achievement record", Untyped(achievement),
         R"({"isDone":false,"rewardDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})"},
        {"record with a dictionary and an array", Untyped(loadout),
         R"({"Weapons":{"WeaponSlot0":12,"WeaponSlot1":0},"ActiveSuperpowers":[4,0,0],"$type":"Game.Shop.Loadout"})"},
        {"properties before fields", Untyped(withProperty), R"({"Level":2,"field":1,"$type":"Tests.WithProperty"})"},
        {"vector", Untyped(engine::Vector3(1.0f, 2.5f, -3.0f)), R"({"x":1.0,"y":2.5,"z":-3.0,"$type":"engine.Vector3"})"},
        {"rotation", Untyped(engine::Quaternion()), R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0,"$type":"engine.Quaternion"})"},
        {"colour", Untyped(engine::Color(1.0f, 0.5f, 0.25f, 1.0f)),
         R"({"r":1.0,"g":0.5,"b":0.25,"a":1.0,"$type":"engine.Color"})"},
        {"list", Untyped(std::vector<int32_t>{1, 2}),
         R"({"$content":[1,2],"$type":"System.Collections.Generic.List`1[[System.Int32]]"})"},
        {"fixed array", Untyped(std::array<int32_t, 3>{1, 2, 3}), R"({"$content":[1,2,3],"$type":"System.Int32[]"})"},
        {"text to bool", Untyped(std::map<std::string, bool>{{"Q1", true}, {"Q2", false}}),
         R"({"Q1":true,"Q2":false,"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]"})"},
        {"empty text to bool", Untyped(std::map<std::string, bool>{}),
         R"({"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]"})"},
        {"int to int", Untyped(std::map<int32_t, int32_t>{{1, 100}, {7, -3}}),
         R"({"$content":[{"Key":1,"Value":100},{"Key":7,"Value":-3}],"$type":"System.Collections.Generic.Dictionary`2[[System.Int32],[System.Int32]]"})"},
        {"keys escape only quote and backslash", Untyped(std::map<std::string, bool>{{"a\"b\\c\n中", true}}),
         "{\"a\\\"b\\\\c\n中\":true,\"$type\":\"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]\"}"},
        {"a reserved key keeps the pair form", Untyped(std::map<std::string, bool>{{"$type", true}}),
         R"({"$content":[{"Key":"$type","Value":true}],"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]"})"},
        {"untyped object holding a record", Untyped(ObjectRef::From(achievement, Registry())),
         R"({"isDone":false,"rewardDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;
}

// Members whose declared type says enough are written without $content or $type; only the root
// record names its type. Enumeration keys are written by name in the object form, unlike int keys.
// The same Chinese character is escaped in the text member and raw as a key of counts.
TEST_F(JsonWriteTest, MembersOfEveryKindInsideARecord) {
    Sample s;
    s.i8 = -5;
    s.u16 = 65535;
    s.i64 = -1;
    s.u64 = 1;
    s.d = 0.25;
    s.text = "中";
    s.vehicle = VehicleList::Tank;
    // The value 3 sets two flag bits, and their names are joined by a comma without a space.
    s.access = static_cast<Access>(3);
    s.maybe = 4;
    s.names = {"a", "b"};
    s.owned = {{VehicleList::Sedan, true}, {VehicleList::Tank, false}};
    s.counts = {{"中", 2}};
    s.pair = {1, "one"};
    EXPECT_EQ(DuvraSerializier::JSONSerialize(s),
              "{\"i8\":-5,\"u16\":65535,\"i64\":-1,\"u64\":1,\"d\":0.25,\"text\":\"\\u4e2d\",\"vehicle\":\"Tank\","
              "\"access\":\"Read,Write\",\"maybe\":4,\"names\":[\"a\",\"b\"],\"owned\":{\"Sedan\":true,"
              "\"Tank\":false},\"counts\":{\"中\":2},\"pair\":{\"Key\":1,\"Value\":\"one\"},\"$type\":"
              "\"Tests.Sample\"}");

    // Flag sets: no flag, unnamed bits, and a value an ordinary enumeration lacks.
    s = Sample();
    // Neither 8 nor 42 has a name, so both are written as digits inside quotes, which keeps the
    // member a JSON string.
    s.access = static_cast<Access>(8);
    s.vehicle = static_cast<VehicleList>(42);
    const std::string text = DuvraSerializier::JSONSerialize(s);
    EXPECT_NE(text.find("\"vehicle\":\"42\",\"access\":\"8\""), std::string::npos) << text;
    s.access = Access::None;
    EXPECT_NE(DuvraSerializier::JSONSerialize(s).find("\"access\":\"None\""), std::string::npos);
}

TEST_F(JsonWriteTest, TypeIsWrittenOnlyWhereTheSlotDeclaresAnotherType) {
    Holder h;
    // The Circle sits in a slot that takes a Shape, so it carries its own $type and lists its
    // Radius before the inherited Sides. The plain Shape in Items matches its slot and gets no
    // $type, and the empty pointer becomes null.
    h.Item = std::make_shared<Circle>();
    h.Item->Sides = 1;
    static_cast<Circle&>(*h.Item).Radius = 2.0f;
    h.Items = {std::make_shared<Shape>(), nullptr};
    EXPECT_EQ(DuvraSerializier::JSONSerialize(h),
              R"({"Item":{"Radius":2.0,"Sides":1,"$type":"Tests.Circle"},"Items":[{"Sides":0},null],"$type":"Tests.Holder"})");
}

}  // namespace
}  // namespace JsonTests
