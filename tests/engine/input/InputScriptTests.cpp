/*
 * Checks that input scripts are parsed, loaded from disk and played back as input events. Run
 * works through the steps and asks its host for one frame at a time; the host here applies the
 * queued events with Input::BeginFrame and writes what a reader would see as a line of text, so a
 * whole run can be compared as a list of strings. Parsing, loading and running report failure by
 * returning false with a message that the tests compare word for word. Input is static state, so
 * the fixture resets it around each test.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/TempFolder.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::KeyCode;

// A host over the input state alone: each frame applies the queued events and notes what a
// reader would see; scenes and objects are whatever the test says.
class RecordingHost : public engine::InputScriptHost {
public:
    // One line per frame run; its size also serves as the frame counter for budget and sceneAfter.
    std::vector<std::string> frames;
    std::string scene = "Menu";
    std::map<std::string, engine::Vector2> shown;  // object path -> screen centre
    // A negative value means the scene doesn't change by itself.
    int sceneAfter = -1;                            // frame at which scene becomes "Game"
    int budget = 1000;

    // At the budget it returns false before touching Input, so the refused frame leaves no line.
    // In a line, + and - tell held from not held, ! marks a press of W this frame and ^ a release
    // of the left button. The scene changes after the line is added, so sceneAfter = 5 shows
    // "Game" once the fifth frame is over.
    bool Frame() override {
        if (int(frames.size()) >= budget) return false;
        Input::BeginFrame(1.0f / 60.0f);
        const engine::Vector3 m = Input::MousePosition();
        frames.push_back(fmt::format("W{}{} L{}{} R{} @{},{}", Input::GetKey(KeyCode::W) ? "+" : "-",
                                     Input::GetKeyDown(KeyCode::W) ? "!" : "", Input::GetMouseButton(0) ? "+" : "-",
                                     Input::GetMouseButtonUp(0) ? "^" : "", Input::GetMouseButton(1) ? "+" : "-",
                                     m.x, m.y));
        if (sceneAfter >= 0 && int(frames.size()) >= sceneAfter) scene = "Game";
        return true;
    }
    std::string ActiveSceneName() const override { return scene; }
    bool IsShown(const std::string& path) const override { return shown.count(path) != 0; }
    std::optional<engine::Vector2> ScreenCentre(const std::string& path) const override {
        auto it = shown.find(path);
        return it == shown.end() ? std::nullopt : std::optional<engine::Vector2>(it->second);
    }
};

struct InputScriptTest : ::testing::Test {
    void SetUp() override { Input::ResetAll(); }
    void TearDown() override { Input::ResetAll(); }
    static InputScript Parsed(const char* text) {
        InputScript s;
        std::string error;
        // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value; a
        // failed parse is reported and the test goes on.
        EXPECT_TRUE(InputScript::Parse(text, s, error)) << error;
        return s;
    }
};

TEST_F(InputScriptTest, MalformedLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump", "line 1: unknown step \"jump\""},
        {"# comment\n\nframes", "line 3: frames takes a count"},
        {"frames -2", "line 1: frames takes a count"},
        {"frames 2x", "line 1: frames takes a count"},
        {"scene", "line 1: scene takes a name and an optional frame count"},
        {"visible A 10 20", "line 1: visible takes a name and an optional frame count"},
        {"scene Menu soon", "line 1: bad frame count \"soon\""},
        {"click", "line 1: click takes one object path"},
        {"key Wobble", "line 1: unknown key \"Wobble\""},
        {"hold", "line 1: hold takes one key name"},
        {"release W S", "line 1: release takes one key name"},
        {"tap 10", "line 1: tap takes a screen point: two numbers"},
        {"move 10 nan", "line 1: move takes a screen point: two numbers"},
        {"move 1e999 3", "line 1: move takes a screen point: two numbers"},
        {"press thumb", "line 1: press takes left, right or middle"},
        {"lift left right", "line 1: lift takes left, right or middle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, s, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(InputScriptTest, LoadNamesTheFileAndTheLine) {
    engine::test::TempFolder folder("script");
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::Load((folder / "missing.txt").string(), s, error));
    EXPECT_EQ(error, "cannot read the input script \"" + (folder / "missing.txt").string() + "\"");
    // On some platforms a folder can be opened as a stream and fails only when read, so a
    // successful open isn't enough for Load.
    EXPECT_FALSE(InputScript::Load(folder.Path().string(), s, error)) << "a folder is not a script";
    EXPECT_EQ(error, "cannot read the input script \"" + folder.Path().string() + "\"");

    const std::string path = (folder / "route.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path) << "frames 1\nhold W\nfly\n";
    EXPECT_FALSE(InputScript::Load(path, s, error));
    EXPECT_EQ(error, "input script \"" + path + "\", line 3: unknown step \"fly\"");
    std::ofstream(path) << "frames 1 # wait\n  hold   W  \n";
    ASSERT_TRUE(InputScript::Load(path, s, error)) << error;
    // Exactly two steps: the earlier failed loads left none behind in s, and the trailing comment
    // and extra spaces add none.
    ASSERT_EQ(s.Steps().size(), 2u);
    EXPECT_EQ(s.Steps()[1].key, KeyCode::W);
    EXPECT_EQ(s.Steps()[1].line, 2);
}

// hold, release, move, press and lift only queue events, which show in the next frame that runs.
// That is why the lifted right button first appears in the tap's opening frame.
TEST_F(InputScriptTest, HeldKeysButtonsMotionAndTapsReachTheFrames) {
    const InputScript s = Parsed(R"(
hold W
frames 2
release W
move 10 20
press right
frames 1
lift right
tap 30.5 40
key W
)");
    RecordingHost host;
    std::string error;
    ASSERT_TRUE(s.Run(host, error)) << error;
    const std::vector<std::string> expected = {
        "W+! L- R- @0,0",       // held: down this frame
        "W+ L- R- @0,0",        // and still held
        "W- L- R+ @10,20",      // released; moved; right button held
        "W- L- R- @30.5,40",    // tap: the pointer goes there
        "W- L+ R- @30.5,40",    // the left button goes down
        "W- L-^ R- @30.5,40",   // and up
        "W+! L- R- @30.5,40",   // key: one frame down
        "W- L- R- @30.5,40",
    };
    EXPECT_EQ(host.frames, expected);
    // 2 and 1 from the frames steps, 3 for the tap (move, down, up) and 2 for the key (down, up).
    EXPECT_EQ(s.FramesRun(), 8);
}

TEST_F(InputScriptTest, WaitsAndClicksFollowTheHost) {
    RecordingHost host;
    host.sceneAfter = 5;
    host.shown["Canvas/Button"] = {100, 50};
    std::string error;
    // The scene wait uses 5 frames, just inside its limit, the visible step passes at once with a
    // limit of 0, and the click takes 3 like a tap: 8 in all.
    ASSERT_TRUE(Parsed("scene Game 5\nvisible Canvas/Button 0\nclick Canvas/Button").Run(host, error)) << error;
    ASSERT_EQ(host.frames.size(), 8u);
    EXPECT_EQ(host.frames[5], "W- L- R- @100,50");
    EXPECT_EQ(host.frames[7], "W- L-^ R- @100,50");

    struct Case {
        const char* text;
        const char* error;
        size_t frames;
    };
    // A wait that fails has used its full limit, so the second case runs 1 + 2 = 3 frames. A click
    // on a missing object fails before any frame, and the last case ends when the host's budget of
    // 1000 runs out.
    const Case failures[] = {
        {"scene Game 4", "line 1: scene \"Game\" did not happen within 4 frames (scene \"Menu\")", 4},
        {"frames 1\nvisible Gone 2", "line 2: \"Gone\" shown did not happen within 2 frames (scene \"Menu\")", 3},
        {"click Gone", "line 1: nothing to click named \"Gone\"", 0},
        {"frames 2000", "line 1: the run stopped (scene \"Menu\")", 1000},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.text);
        RecordingHost h;
        std::string why;
        EXPECT_FALSE(Parsed(c.text).Run(h, why));
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(h.frames.size(), c.frames);
    }
}

}  // namespace
