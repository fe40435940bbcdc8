// Malformed key bindings files: each fault is one error naming its place, and what it
// touches keeps its default.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/KeyBindings.h"
#include "engine/platform/Log.h"

namespace {

using namespace engine;

// Pairs one malformed file with the outcome it must have. Rows that leave out `refused` get its
// default, false, so they expect a parsed table even when `bound` is empty.
struct Case {
    const char* name;
    std::string text;
    std::string message;              // the one error, after "Config/KeyBindings: "
    std::vector<std::string> bound;   // names in the table; nothing read when empty and `refused`
    bool refused = false;             // the whole file is refused: the current bindings stay
};

// Parses each text on its own and compares the whole log message, so any change to the parser's
// wording, position or stated default fails here. Two outcomes are told apart: a fault in the file
// as a whole gives no value, while a fault in a single entry still gives a table built from the
// rest.
TEST(KeyBindingsBadInput, EachFaultIsNamedWithItsPlaceAndTheDefaultStays) {
    // The inside of a valid axis, without its braces. Rows splice it between `[{` and the faulty
    // member, so the fault under test is the only thing wrong with the entry.
    const std::string turn = R"("name": "Turn", "negative": "Q", "positive": "E")";
    const std::vector<Case> cases = {
        {"cut short", "{\"axes\": [\n  {\"name\": \"Turn\",\n",
         "not valid JSON at line 3, column 1: syntax error while parsing object key - unexpected end of input; "
         "expected string literal; the current bindings are kept",
         {}, true},
        {"stray text", "{\"axes\": [],\n \"buttons\": [] x}",
         "not valid JSON at line 2, column 16: syntax error while parsing object - invalid literal; last read: "
         "'\"buttons\": [] x'; expected '}'; the current bindings are kept",
         {}, true},
        {"array root", "[1, 2]", "the root is a JSON array, not an object; the current bindings are kept", {}, true},
        {"member twice", R"({"axes": [{"name": "Turn", "name": "Spin"}]})",
         "'name' appears twice in axes[0]; the current bindings are kept", {}, true},
        {"axes not a list", R"({"axes": {"name": "Turn"}})", "'axes' is not an array; the current bindings are kept",
         {}, true},
        {"gravity as text", R"({"axes": [{)" + turn + R"(, "gravity": "fast"}]})",
         "axes[0] ('Turn'): 'gravity' is not a number; default 3 kept", {"Turn"}},
        {"huge sensitivity", R"({"axes": [{)" + turn + R"(, "sensitivity": 1e308}]})",
         "axes[0] ('Turn'): 'sensitivity' 1e+308 is outside 0 to 1000; default 3 kept", {"Turn"}},
        {"negative gravity", R"({"axes": [{)" + turn + R"(, "gravity": -1}]})",
         "axes[0] ('Turn'): 'gravity' -1 is outside 0 to 1000; default 3 kept", {"Turn"}},
        {"snap as text", R"({"axes": [{)" + turn + R"(, "snap": "yes"}]})",
         "axes[0] ('Turn'): 'snap' is not true or false; default false kept", {"Turn"}},
        {"key as number", R"({"axes": [{"name": "Turn", "negative": 5}]})",
         "axes[0] ('Turn'): 'negative' is not a key name; axis skipped", {}},
        {"no name", R"({"axes": [{"negative": "Q"}]})", "axes[0]: no name; skipped", {}},
        {"axis named twice", R"({"axes": [{)" + turn + R"(}, {"name": "Turn", "negative": "A", "positive": "D"}]})",
         "axes[1] ('Turn'): the name is already used by axes[0]; skipped", {"Turn"}},
        {"button named as an axis", R"({"axes": [{)" + turn + R"(}], "buttons": [{"name": "Turn", "keys": ["F"]}]})",
         "buttons[0] ('Turn'): the name is already used by axes[0]; skipped", {"Turn"}},
        {"key twice in an axis", R"({"axes": [{"name": "Turn", "negative": "Q", "altPositive": "Q"}]})",
         "axes[0] ('Turn'): key 'Q' is bound twice; axis skipped", {}},
        {"key twice in a button", R"({"buttons": [{"name": "Jump", "keys": ["Space", "Space"]}]})",
         "buttons[0] ('Jump'): key 'Space' is bound twice; button skipped", {}},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the count below to the messages of this one parse. It
        // must exist before Parse runs.
        LogCapture log;
        std::optional<KeyBindings> b = KeyBindings::Parse(c.text, "Config/KeyBindings");
        // Asserted rather than expected, because the next lines read entry 0.
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_EQ(log.Entries()[0].type, LogType::Error) << c.name;
        EXPECT_EQ(log.Entries()[0].message, "Config/KeyBindings: " + c.message) << c.name;
        // The row's flag is inverted here: a refused file must give no value, and any other fault
        // must still give one.
        ASSERT_EQ(b.has_value(), !c.refused) << c.name;
        if (!b) continue;
        std::vector<std::string> names;
        for (const InputAxis& a : b->table.Axes()) {
            names.push_back(a.name);
            // The surviving axis is "Turn" in each row that binds one, and no row gives it a
            // usable gravity, sensitivity or snap. These are therefore the defaults that the
            // messages quote.
            EXPECT_EQ(a.gravity, 3.0f) << c.name;
            EXPECT_EQ(a.sensitivity, 3.0f) << c.name;
            EXPECT_FALSE(a.snap) << c.name;
        }
        // Compares names in table order. Only axes are collected, so a skipped button is shown by
        // its message alone.
        EXPECT_EQ(names, c.bound) << c.name;
    }
}

// Five entries share one name. The first key axis and the first mouse axis are kept, and the other
// three are skipped without refusing the file.
TEST(KeyBindingsSharedNames, OneKeyAxisAndOneMouseAxisMayShareANameButNothingElse) {
    LogCapture log;
    std::optional<KeyBindings> b = KeyBindings::Parse(R"({
        "axes": [{"name": "Look", "negative": "J", "positive": "L"},
                 {"name": "Look", "mouse": "X", "sensitivity": 0.05},
                 {"name": "Look", "mouse": "Y"},
                 {"name": "Look", "negative": "A", "positive": "D"}],
        "buttons": [{"name": "Look", "keys": ["F"]}]})",
                                                      "Config/KeyBindings");
    ASSERT_TRUE(b.has_value());
    // Guards the indexing below and shows that axes[2] and axes[3] left nothing in the table.
    ASSERT_EQ(b->table.Axes().size(), 2u);
    EXPECT_EQ(b->table.Axes()[0].positive, KeyCode::L);
    EXPECT_EQ(b->table.Axes()[1].kind, InputAxisKind::MouseMovementX);
    // 0.05 differs from the default of 3, so this also shows that the second entry kept its own
    // setting.
    EXPECT_FLOAT_EQ(b->table.Axes()[1].sensitivity, 0.05f);
    std::vector<std::string> messages;
    for (const auto& e : log.Entries()) messages.push_back(e.message);
    // Each message names the entry that holds the name for that kind: the second mouse axis
    // clashes with axes[1], the second key axis with axes[0]. The button clashes with both, and
    // the first is reported. All log entries are compared, so an extra message fails too.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Config/KeyBindings: axes[2] ('Look'): the name is already used by axes[1]; skipped",
                            "Config/KeyBindings: axes[3] ('Look'): the name is already used by axes[0]; skipped",
                            "Config/KeyBindings: buttons[0] ('Look'): the name is already used by axes[0]; skipped"}));
}

}  // namespace
