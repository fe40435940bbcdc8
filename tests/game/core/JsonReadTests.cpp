// What the facade accepts and builds from JSON text, and how malformed text fails.
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"
#include "engine/platform/Log.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/JsonDocument.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using engine::LogCapture;
using engine::LogType;
using Game::GlobalComponent::DuvraSerializier;
using Game::GlobalComponent::JsonDocument;
using Game::GlobalComponent::JsonReadException;
using Game::GlobalComponent::ObjectRef;

using JsonReadTest = JsonFixture;

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Reads the text untyped and turns the outcome into a string, so that a missing failure shows up
// as a readable mismatch. An exception of another type passes through and fails the test.
std::string FailureOf(std::string_view text) {
    try {
        (void)DuvraSerializier::JSONDeserialize(text);
    } catch (const JsonReadException& e) {
        return e.what();
    }
    return "(no failure)";
}

// Whole messages are compared, context included. Parse errors carry the prefix "Error while
// parsing" and a context, while the "$ref" case is well-formed JSON that fails later, when objects
// are built, and so has neither.
TEST_F(JsonReadTest, MalformedTextFailsWithReasonAndContext) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The context starts up to 20 characters before the error and spans at most 50. With "x" after
    // 30 pairs of "1,", it holds 10 pairs (20), "x," (2) and 14 pairs (28). Characters are
    // counted, not bytes: in the case with 24 three-byte characters, 18 of them plus the quote and
    // comma make up the 20.
    const Case cases[] = {
        {"", "No input"},
        {" ", "Error while parsing: Unexpected end of input; context = < >"},
        {"{", "Error while parsing: Unexpected end of input; context = <{>"},
        {"[1,2", "Error while parsing: No closing ] for array; context = <[1,2>"},
        {"[1 2]", "Error while parsing: No closing ] for array; context = <[1 2]>"},
        {R"({"a":1)", R"(Error while parsing: No closing } for object; context = <{"a":1>)"},
        {R"({"a":"x";})", R"(Error while parsing: No closing } for object; context = <{"a":"x";}>)"},
        {R"({"a" 1})", R"(Error while parsing: Expected : after a member name; context = <{"a" 1}>)"},
        {"{a:1}", "Error while parsing: Expected a member name in quotation marks; context = <{a:1}>"},
        {"1.2.3", "Error while parsing: Bad double format with 1.2.3; context = <1.2.3>"},
        {"[1e]", "Error while parsing: Bad double format with 1e; context = <[1e]>"},
        {"12a", "Error while parsing: Bad Int64 format with 12a; context = <12a>"},
        {"[99999999999999999999999]",
         "Error while parsing: Bad Int64 format with 99999999999999999999999; context = <[99999999999999999999999]>"},
        {"Inf", "Error while parsing: Bad Int64 format with Inf; context = <Inf>"},
        {"x", "Error while parsing: Expected initial { when parsing an object; context = <x>"},
        {"[tru]", "Error while parsing: Expected true, false or null; context = <[tru]>"},
        {R"("abc)", R"(Error while parsing: Unexpected end of input; context = <"abc>)"},
        {R"("\x")", R"(Error while parsing: Unknown escape sequence \x; context = <"\x">)"},
        {R"("\u12g4")", R"(Error while parsing: Bad \u escape: four hexadecimal digits expected; context = <"\u12g4">)"},
        {R"({"a":1,"a":2})", R"(Error while parsing: Duplicate member name "a"; context = <{"a":1,"a":2}>)"},
        {"[1e400]", "Error while parsing: Bad double format with 1e400; context = <[1e400]>"},
        {"[" + std::string(60, ' ') + "x]",
         "Error while parsing: Expected initial { when parsing an object; context = <" + std::string(20, ' ') + "x]>"},
        {"[" + Repeat("1,", 30) + "x," + Repeat("1,", 22) + "1]",
         "Error while parsing: Expected initial { when parsing an object; context = <" + Repeat("1,", 10) + "x," +
             Repeat("1,", 14) + ">"},
        {"[\"" + Repeat("中", 24) + "\",x]",
         "Error while parsing: Expected initial { when parsing an object; context = <" + Repeat("中", 18) + "\",x]>"},
        {R"({"$ref":"3"})",
         "Internal Deserialization Error - Object definition has not been encountered for object with id=3; an "
         "object is defined by its first occurrence (with \"$id\"), which must come before any \"$ref\" to it"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the input text
    // is printed with it.
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.text), c.message) << c.text;
}

TEST_F(JsonReadTest, ScalarsReadBackAsTheirTypedValues) {
    // The wrapper's "$type" decides the result, so this 8 stays an Int32 although a bare 8 reads
    // untyped as Int64.
    ObjectRef eight = DuvraSerializier::JSONDeserialize(R"({"$content":8,"$type":"System.Int32"})");
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight.Type()->FullName(), "System.Int32");
    EXPECT_EQ(*eight.As<int32_t>(), 8);
    EXPECT_EQ(DuvraSerializier::JSONDeserialize<int32_t>("8"), 8);
    // A typed read accepts the wrapped form as well as the bare one.
    EXPECT_EQ(DuvraSerializier::JSONDeserialize<int32_t>(R"({"$content":8,"$type":"System.Int32"})"), 8);

    // Untyped values without "$type" take the JSON kind's type.
    EXPECT_EQ(DuvraSerializier::JSONDeserialize("8").Type()->FullName(), "System.Int64");
    EXPECT_EQ(DuvraSerializier::JSONDeserialize("8.5").Type()->FullName(), "System.Double");
    EXPECT_EQ(*DuvraSerializier::JSONDeserialize(R"("hi")").As<std::string>(), "hi");
    // A null has no type to report, so it gives an empty reference rather than an object.
    EXPECT_FALSE(DuvraSerializier::JSONDeserialize("null"));

    // Text after the first complete value is ignored.
    EXPECT_EQ(DuvraSerializier::JSONDeserialize<int32_t>("5 and the rest"), 5);

}

// Plain integers and decimals take a short path; they must read exactly as the general
// parser (from_chars) reads them, the edges of that path included.
TEST_F(JsonReadTest, PlainNumbersReadExactlyAsTheGeneralParserReadsThem) {
    // The list holds the cases where a short path could go wrong: signed zeros, 18 and 19 digits,
    // both ends of int64, leading zeros and long fractions. 9007199254740992.5 lies just past
    // 2^53, and 4503599627370497.5 lies halfway between two doubles, so it tests the rounding of
    // ties.
    std::vector<std::string> tokens = {"0", "-0", "7", "123456789012345678", "-123456789012345678",
                                       "1234567890123456789", "-9223372036854775808", "9223372036854775807",
                                       "0.0", "-0.0", "007.25", "0.1", "3.217", "-231.5", "9007199254740992.5",
                                       "900719925474099.3", "1.0000000000000000000001", "0.0000000000000000000001",
                                       "0.00000000000000000000001", "4503599627370497.5", "1.5e3", "2E-3"};
    // A fixed seed produces the same tokens on every run, so a failure can be repeated.
    uint64_t state = 3;
    auto next = [&state] {
        // Unsigned overflow wraps by definition, which the generator relies on. The shift leaves
        // 53 bits, so a result fits into int64_t as well.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 5000; ++i) {
        const uint64_t r = next();
        std::string t = (r & 1) ? "-" : "";
        t += std::to_string(r % 100000000000ull);
        const std::string fraction = std::to_string(next());
        // Asks for 1 to 20 digits, but substr stops at the end of the string, and a 53-bit number
        // has at most 16. With up to 11 digits before the point, the tokens fall on both sides of
        // what a double can hold exactly.
        t += "." + fraction.substr(0, static_cast<std::size_t>(next() % 20 + 1));
        tokens.push_back(t);
        // Subtracting 2^52 from a 53-bit value spreads the integers over both signs, from -2^52 to
        // 2^52 - 1.
        tokens.push_back(std::to_string(static_cast<int64_t>(next()) - (int64_t(1) << 52)));
    }
    std::string text = "[";
    for (const std::string& t : tokens) text += t + ",";
    // Turns the last comma into the closing bracket; this needs at least one token.
    text.back() = ']';
    const JsonDocument doc = JsonDocument::Parse(text);
    // Must hold before the loop, which asks for an element for each token by index.
    ASSERT_EQ(doc.Count(doc.Root()), tokens.size());
    for (uint32_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const JsonDocument::NodeId n = doc.Element(doc.Root(), i);
        // The spelling decides the kind: a point or an exponent makes a Double, anything else here
        // an Integer, so "-0" is expected as the integer 0.
        if (t.find_first_of(".eE") == std::string::npos) {
            int64_t expected = 0;
            std::from_chars(t.data(), t.data() + t.size(), expected);
            ASSERT_EQ(doc.KindOf(n), JsonDocument::Kind::Integer) << t;
            EXPECT_EQ(doc.Integer(n), expected) << t;
        } else {
            double expected = 0;
            std::from_chars(t.data(), t.data() + t.size(), expected);
            ASSERT_EQ(doc.KindOf(n), JsonDocument::Kind::Double) << t;
            // The values must match exactly, without a tolerance. Since 0.0 == -0.0, the sign bit
            // is compared separately to catch a lost minus.
            EXPECT_TRUE(doc.Double(n) == expected && std::signbit(doc.Double(n)) == std::signbit(expected)) << t;
        }
    }
}

TEST_F(JsonReadTest, SpecialNumbersAndEscapes) {
    const auto numbers = DuvraSerializier::JSONDeserialize<std::vector<ObjectRef>>(
        "[Infinity,-Infinity,NaN,1e-400,+5,.5,5.,18446744073709551615,-0.0]");
    ASSERT_EQ(numbers.size(), 9u);
    // Dereferences the result of As<double>, so it may be used just for elements that were read as
    // Double. Elements 4 and 7 are integers and are checked apart.
    auto number = [&](std::size_t i) { return *numbers[i].As<double>(); };
    EXPECT_EQ(number(0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(number(1), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(number(2)));
    EXPECT_EQ(number(3), 0.0) << "underflow reads as zero";
    EXPECT_EQ(*numbers[4].As<int64_t>(), 5);
    EXPECT_EQ(number(5), 0.5);
    EXPECT_EQ(number(6), 5.0);
    // This value is 2^64 - 1, too large for int64, and is read as uint64 instead. An integer too
    // large for that as well is an error, as the table of malformed texts shows.
    EXPECT_EQ(*numbers[7].As<uint64_t>(), 18446744073709551615u) << "kept rather than refused";
    // Comparing with 0.0 would not tell the sign, hence signbit.
    EXPECT_TRUE(std::signbit(number(8)));

    const std::string escaped =
        DuvraSerializier::JSONDeserialize<std::string>(R"("\"\\\/\b\f\n\r\t\a\0\u4e2d\ud83d\ude00\ud800x")");
    EXPECT_EQ(escaped, std::string("\"\\/\b\f\n\r\t\a") + std::string(1, '\0') + "中\xF0\x9F\x98\x80\xEF\xBF\xBDx");
    // Raw tabs and line breaks inside a string are accepted, although standard JSON requires them
    // to be escaped.
    EXPECT_EQ(DuvraSerializier::JSONDeserialize<std::string>("\"raw\ttab and\nline\""), "raw\ttab and\nline");

    Sample s = DuvraSerializier::JSONDeserialize<Sample>(
        R"({"d":Infinity,"i64":"-12","u64":18446744073709551615,"i8":2.5,"u16":3.5})");
    EXPECT_TRUE(std::isinf(s.d));
    EXPECT_EQ(s.i64, -12) << "integer members accept a string holding the number";
    EXPECT_EQ(s.u64, 18446744073709551615u);
    // 2.5 gives 2 and 3.5 gives 4. Rounding halves up would fail the first, cutting off the
    // fraction would fail the second.
    EXPECT_EQ(s.i8, 2) << "halves round to even";
    EXPECT_EQ(s.u16, 4);
}

TEST_F(JsonReadTest, RecordsCollectionsAndEnumerationsRoundTrip) {
    Sample s;
    s.i8 = -5;
    s.u16 = 7;
    // Outside the 32-bit range, so a detour through int32 would show; the u64 value below does the
    // same for a detour through int64.
    s.i64 = -9000000000;
    s.u64 = 18446744073709551615u;
    s.d = 0.1;
    s.text = "中 \"quoted\" \\ \n";
    s.vehicle = VehicleList::Police;
    // 5 is Read | Admin, a combination of flags without a name of its own.
    s.access = static_cast<Access>(5);
    s.maybe = 3;
    s.names = {"x", "", "y"};
    s.owned = {{VehicleList::Sedan, true}, {VehicleList::Police, false}};
    // The first key needs escaping. The second looks like a reserved name but has to come back as
    // an ordinary dictionary entry.
    s.counts = {{"a\"b", 1}, {"$id", 2}};
    s.pair = {9, "nine"};
    const std::string text = DuvraSerializier::JSONSerialize(s);
    const Sample back = DuvraSerializier::JSONDeserialize<Sample>(text);
    EXPECT_EQ(back.i8, s.i8);
    EXPECT_EQ(back.u16, s.u16);
    EXPECT_EQ(back.i64, s.i64);
    EXPECT_EQ(back.u64, s.u64);
    // Exact equality on purpose: the writer must put out enough digits for 0.1 to read back as the
    // same double.
    EXPECT_EQ(back.d, s.d);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(back.vehicle, s.vehicle);
    EXPECT_EQ(back.access, s.access);
    EXPECT_EQ(back.maybe, s.maybe);
    EXPECT_EQ(back.names, s.names);
    EXPECT_EQ(back.owned, s.owned);
    EXPECT_EQ(back.counts, s.counts) << text;
    EXPECT_EQ(back.pair, s.pair);

    // The untyped read builds the root's own type.
    ObjectRef untyped = DuvraSerializier::JSONDeserialize(text);
    // No target type is given here, so the Sample comes from the "$type" in the text.
    ASSERT_NE(untyped.As<Sample>(), nullptr);
    EXPECT_EQ(untyped.As<Sample>()->text, s.text);

    // Dictionaries at the root, both forms; "$type" is not taken for a key.
    const auto flags = DuvraSerializier::JSONDeserialize<std::map<std::string, bool>>(
        DuvraSerializier::JSONSerialize(std::map<std::string, bool>{{"Q1", true}}));
    EXPECT_EQ(flags, (std::map<std::string, bool>{{"Q1", true}}));
    const std::map<int32_t, int32_t> ints{{1, 100}, {7, -3}};
    ObjectRef read = DuvraSerializier::JSONDeserialize(DuvraSerializier::JSONSerialize(ints));
    using IntMap = std::map<int32_t, int32_t>;
    ASSERT_NE(read.As<IntMap>(), nullptr);
    EXPECT_EQ(*read.As<IntMap>(), ints);

    const auto v = DuvraSerializier::JSONDeserialize<engine::Vector3>(R"({"z":3,"x":1.5})");
    EXPECT_EQ(v.x, 1.5f);
    // y is absent from the text and keeps its default, and the order of the members does not
    // matter.
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 3.0f);
}

TEST_F(JsonReadTest, EnumerationMembersAcceptNamesFlagListsAndIntegers) {
    struct Case {
        const char* json;
        VehicleList vehicle;
        Access access;
    };
    // "Read, Admin" combines to 1 | 4 = 5, and "7" is a number in a string, hence Tank. 42 has no
    // name but is kept as it is. "Read,Nope" fails as a whole instead of yielding Read, and
    // neither 1.5 nor true counts as an enumeration value.
    const Case cases[] = {
        {R"({"vehicle":"Tank","access":"Write"})", VehicleList::Tank, Access::Write},
        {R"({"vehicle":3,"access":"Read, Admin"})", VehicleList::Police, static_cast<Access>(5)},
        {R"({"vehicle":"7","access":6})", VehicleList::Tank, static_cast<Access>(6)},
        {R"({"vehicle":42})", static_cast<VehicleList>(42), Access::None},
        {R"({"vehicle":"Boat","access":"Read,Nope"})", VehicleList::None, Access::None},  // unknown names fail
        {R"({"vehicle":1.5,"access":true})", VehicleList::None, Access::None},
    };
    for (const Case& c : cases) {
        // A new Sample per case means that a failed or absent member shows its default, None, and
        // not a leftover from the case before.
        const Sample s = DuvraSerializier::JSONDeserialize<Sample>(c.json);
        EXPECT_EQ(s.vehicle, c.vehicle) << c.json;
        EXPECT_EQ(s.access, c.access) << c.json;
    }
}

TEST_F(JsonReadTest, CommentsAndWhitespaceDoNotChangeWhatIsRead) {
    const char* plain = R"({"Weapons":{"WeaponSlot0":12},"ActiveSuperpowers":[4,5,6]})";
    // Beyond both comment styles, this covers a byte order mark, a no-break space (C2 A0) and an
    // ideographic space (E3 80 80), the last two standing between tokens.
    const char* decorated =
        "\xEF\xBB\xBF // a content file\n"
        "{ /* slots */ \"Weapons\" :\t{ \"WeaponSlot0\" : 12 // the bat\n },\r\n"
        "\xC2\xA0\"ActiveSuperpowers\"\xE3\x80\x80: [ 4 ,5\n,\t6 ] /* end */ }";
    const Loadout a = DuvraSerializier::JSONDeserialize<Loadout>(plain);
    const Loadout b = DuvraSerializier::JSONDeserialize<Loadout>(decorated);
    EXPECT_EQ(a.Weapons, b.Weapons);
    EXPECT_EQ(a.ActiveSuperpowers, b.ActiveSuperpowers);
    // The comparisons above would also pass if both reads had come out empty, so actual values are
    // checked too.
    EXPECT_EQ(b.Weapons.at("WeaponSlot0"), 12);
    EXPECT_EQ(b.ActiveSuperpowers[2], 6);
}

TEST_F(JsonReadTest, PartsThatDoNotFitKeepTheirValues) {
    // Has to exist before the read, as the warnings counted below are logged during it.
    LogCapture log;
    const Sample s = DuvraSerializier::JSONDeserialize<Sample>(
        R"({"i8":300,"text":5,"names":{"a":1},"counts":{"a":"x","b":2},"unknown":[1,2],"$version":3})");
    EXPECT_EQ(s.i8, 0) << "out of range";
    EXPECT_EQ(s.text, "");
    EXPECT_TRUE(s.names.empty());
    EXPECT_EQ(s.counts.size(), 2u);
    // The entry is created although its value "x" does not fit, and holds the default 0. The bad
    // value neither drops its key nor stops the entry after it.
    EXPECT_EQ(s.counts.at("a"), 0);
    EXPECT_EQ(s.counts.at("b"), 2);
    // A lower bound: it does not fix how many of the unfit parts give a warning with this wording.
    EXPECT_GE(log.Count(LogType::Warning, "cannot be read as"), 3);

    // Fixed arrays take what fits; surplus elements are ignored.
    const Loadout l = DuvraSerializier::JSONDeserialize<Loadout>(R"({"ActiveSuperpowers":[1,2,3,4,5]})");
    EXPECT_EQ(l.ActiveSuperpowers, (std::array<int32_t, 3>{1, 2, 3}));
}

TEST_F(JsonReadTest, TypeNamesOutsideTheRegistryBuildNothing) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // The four ways to be refused: an unknown name, an unregistered generic name around a
    // registered type, System.Object, which cannot be built from text, and a "$type" that is no
    // string.
    const Case cases[] = {
        {R"({"$content":1,"$type":"System.Diagnostics.Process"})", "'System.Diagnostics.Process'"},
        {R"({"$type":"Game.Shared`1[[Tests.Link]]"})", "'Game.Shared`1[[Tests.Link]]'"},
        {R"({"$type":"System.Object"})", "'System.Object'"},
        {R"({"$type":5})", "\"$type\" is not a string"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // A refused type gives an empty reference and a logged error; it does not throw as
        // malformed text does.
        EXPECT_FALSE(DuvraSerializier::JSONDeserialize(c.json)) << c.json;
        EXPECT_EQ(log.Count(LogType::Error, c.logged), 1) << c.json;
    }
    // In a member the value fails and the rest is read.
    LogCapture log;
    Holder h = DuvraSerializier::JSONDeserialize<Holder>(
        R"({"Item":{"Sides":3,"$type":"Evil.Payload"},"Items":[{"Sides":4}]})");
    EXPECT_EQ(h.Item, nullptr);
    ASSERT_EQ(h.Items.size(), 1u);
    EXPECT_EQ(h.Items[0]->Sides, 4);
    // A registered type that cannot stand in the slot is ignored: the slot's own type is built.
    h = DuvraSerializier::JSONDeserialize<Holder>(R"({"Item":{"Sides":3,"$type":"Tests.Link"}})");
    ASSERT_NE(h.Item, nullptr);
    // typeid on the dereferenced pointer gives the dynamic type, since Shape has a virtual
    // destructor. A dynamic_cast to Shape would accept a Circle as well.
    EXPECT_EQ(typeid(*h.Item), typeid(Shape));
    EXPECT_EQ(h.Item->Sides, 3);
    // A derived type named there is built.
    h = DuvraSerializier::JSONDeserialize<Holder>(R"({"Item":{"Radius":2,"Sides":1,"$type":"Tests.Circle"}})");
    // Guards the static_cast below, which does no check of its own.
    ASSERT_NE(dynamic_cast<Circle*>(h.Item.get()), nullptr);
    EXPECT_EQ(static_cast<Circle&>(*h.Item).Radius, 2.0f);
}

// "$type" and the other reserved names are found wherever they stand, after any number of
// names that begin with '$'; type names are told apart however many alternate in one text.
TEST_F(JsonReadTest, ReservedNamesAndTypeNamesAreFoundAmongMany) {
    std::string others;
    // Puts 300 members, "$x0" to "$x299", ahead of "$type". None of them is reserved or known to
    // Circle, so they must be passed over without hiding the real one.
    for (int i = 0; i < 300; ++i) others += "\"$x" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    Holder h = DuvraSerializier::JSONDeserialize<Holder>(R"({"Item":{)" + others +
                                                         R"("Radius":2,"$type":"Tests.Circle","Sides":5}})");
    ASSERT_NE(dynamic_cast<Circle*>(h.Item.get()), nullptr);
    EXPECT_EQ(h.Item->Sides, 5);
    EXPECT_EQ(static_cast<Circle&>(*h.Item).Radius, 2.0f);

    std::vector<std::string> names = {"Tests.Circle", "Tests.Shape"};
    for (int i = 0; i < 10; ++i) names.push_back("Evil.Type" + std::to_string(i));
    std::string items;
    // 2 registered and 10 unknown names make 12, so 36 items go through the list three times.
    const int count = 3 * static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        // Item i takes name i % 12, so neighbours differ in type, and remembering just the last
        // name looked up would not help. Sides holds the index, which ties each result to its
        // source.
        items += (i ? "," : "") + std::string(R"({"Sides":)") + std::to_string(i) + R"(,"$type":")" +
                 names[static_cast<std::size_t>(i) % names.size()] + "\"}";
    }
    LogCapture log;
    h = DuvraSerializier::JSONDeserialize<Holder>(R"({"Items":[)" + items + "]}");
    ASSERT_EQ(h.Items.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<Shape>& item = h.Items[static_cast<std::size_t>(i)];
        switch (i % names.size()) {
            case 0: ASSERT_NE(dynamic_cast<Circle*>(item.get()), nullptr) << i; break;
            case 1: ASSERT_TRUE(item && typeid(*item) == typeid(Shape)) << i; break;
            // The continue belongs to the for loop and skips the Sides check, which would
            // dereference a null item. The two other cases leave the switch by break and reach
            // that check.
            default: EXPECT_EQ(item, nullptr) << i; continue;
        }
        EXPECT_EQ(item->Sides, i);
    }
    // 10 unknown names times 3 rounds gives 30: an unknown name is reported at each occurrence,
    // not just at the first.
    EXPECT_EQ(log.Count(LogType::Error, "which is not a registered type"), 30);
}

// The tree answers for a node of another kind as for none: no text, no members.
TEST_F(JsonReadTest, NodesOfOtherKindsHaveNoTextOrMembers) {
    const JsonDocument d = JsonDocument::Parse(R"([12, 2.5, true, null, {"a":1}, [1,2], "text"])");
    // Elements 0 to 5 are of other kinds than string, containers included, and must give empty
    // text rather than fail.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(d.String(d.Element(d.Root(), i)), "") << i;
    EXPECT_EQ(d.String(d.Element(d.Root(), 6)), "text");
    // Just the scalars 0 to 3 are expected to count nothing; the object and the array after them
    // report their real sizes.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d.Count(d.Element(d.Root(), i)), 0u) << i;
    EXPECT_EQ(d.Count(d.Element(d.Root(), 4)), 1u);
    EXPECT_EQ(d.Count(d.Element(d.Root(), 5)), 2u);
}

}  // namespace
}  // namespace JsonTests
