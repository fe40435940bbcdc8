/*
 * Drives the game binary through its command line and judges a run by its exit status and captured
 * output. The local RunHero puts one shared profile folder before the arguments; tests that depend
 * on stored settings call the support function directly with a fresh folder. Status 2 means the
 * input was refused before a frame ran, 1 that a run started but did not deliver, 0 success. The
 * digest line cut from the output stands for the final scene, so two runs can be compared by one
 * string. Option parsing and the preference store are also checked inside the test process.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "tests/support/HeroRun.h"
#include "tests/support/TempFolder.h"

namespace {

using RunResult = testsupport::HeroRun;

// Every run in this process keeps its settings in one profile folder of its own.
RunResult RunHero(const std::string& args) {
    // Being static, the path is built on the first call only. The process id keeps test processes
    // that run side by side out of each other's profile.
    static const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("hero-cli-test-" + std::to_string(::getpid()));
    return testsupport::RunHero("--profile-dir " + profile.string() + " " + args);
}

// The committed route from the menu to a new game, as the build copies it beside the binary.
std::string MenuToNewGame() {
    return (std::filesystem::path(HERO_BINARY).parent_path() / "data/Replays/MenuToNewGame.txt").string();
}

// The line "hero: digest ..." of a run, or empty.
std::string DigestOf(const std::string& output) {
    // The pattern wants exactly 16 hex digits, an object count and a quoted scene name, then takes
    // the rest of the line, so a player position printed after the name is part of what gets
    // compared. No match gives an empty string, which callers must tell apart from a real digest.
    std::smatch m;
    return std::regex_search(output, m, std::regex("hero: digest [0-9a-f]{16} of \\d+ objects in \"[^\"]*\"[^\n]*"))
               ? m.str()
               : std::string();
}

TEST(HeroCli, RunsFramesOfEachSceneHeadlessAndExitsZero) {
    for (const char* scene : {"Menu", "Game_light_final", "PerformanceDetecting"}) {
        RunResult r = RunHero(std::string("--headless --frames 5 --scene ") + scene);
        EXPECT_EQ(r.status, 0) << r.output;
        // The quotes belong to the searched text, so a longer scene name that merely starts with
        // this one would not pass.
        EXPECT_NE(r.output.find("5 frames of \"" + std::string(scene) + "\""), std::string::npos) << r.output;
    }
}

TEST(HeroCli, HeadlessRunWithoutFramesStopsAfterSixHundred) {
    RunResult r = RunHero("--headless");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("600 frames"), std::string::npos) << r.output;
}

TEST(HeroCli, UnknownSceneExitsTwoNamingTheKnownScenes) {
    RunResult r = RunHero("--headless --scene Nowhere");
    EXPECT_EQ(r.status, 2);
    for (const char* scene : {"\"Menu\"", "\"Game_light_final\"", "\"PerformanceDetecting\""})
        EXPECT_NE(r.output.find(scene), std::string::npos) << r.output;
}

TEST(HeroCli, OptionParsing) {
    // One command line for the parser: whether it must be accepted and, if not, a piece of the
    // error text it must give.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "12", "--scene", "Menu", "--seed", "7"}, true, ""},
        {{"--frames"}, false, "needs a value"},
        {{"--frames", "ten"}, false, "whole number"},
        {{"--frames", "-3"}, false, "whole number"},
        {{"--seed", "x"}, false, "whole number"},
        {{"--fly"}, false, "unknown option"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = App::ParseOptions(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << error;
        // The error text is looked at for refused input only; an accepted case has no errorPart to
        // find.
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    // A second parse checks the values themselves, since the table above only tells accepted from
    // refused.
    auto o = App::ParseOptions({"--headless", "--frames", "12", "--seed", "7", "--data", "d"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "d");
    // Goes through the real binary without --headless: the bad number must end the program with
    // status 2, not just fail in the parser.
    EXPECT_EQ(RunHero("--frames x").status, 2);
}

TEST(HeroCli, BadInputGivesAMessageAndANonZeroStatus) {
    engine::test::TempFolder folder("cli-bad");
    const std::string malformed = (folder / "malformed.txt").string();
    std::ofstream(malformed) << "scene Menu\n# fine so far\njump 3\n";
    // One refused command line: a label for the trace, the arguments, the exit status and a text
    // the output must contain.
    struct Case {
        const char* what;
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"unknown option", "--fly", 2, "hero: unknown option \"--fly\""},
        {"bad number", "--frames ten", 2, "hero: --frames needs a whole number of frames, got \"ten\""},
        {"unknown scene", "--scene Nowhere", 2, "hero: unknown scene \"Nowhere\"; known scenes: "},
        {"unreadable replay", "--replay /nonexistent/route.txt", 2,
         "hero: cannot read the input script \"/nonexistent/route.txt\""},
        {"malformed replay", "--replay " + malformed, 2,
         "hero: input script \"" + malformed + "\", line 3: unknown step \"jump\""},
        {"unwritable screenshot", "--screenshot /nonexistent/shot.png", 2,
         "hero: cannot write the screenshot \"/nonexistent/shot.png\": the folder \"/nonexistent\" does not exist"},
        {"screenshot under a file", "--screenshot /dev/null/shot.png", 2,
         "hero: cannot write the screenshot \"/dev/null/shot.png\": the folder \"/dev/null\" does not exist"},
        {"screenshot in a folder that refuses files", "--screenshot /proc/self/shot.png", 2,
         "hero: cannot write the screenshot \"/proc/self/shot.png\": permission denied"},
        {"screenshot onto a folder", "--screenshot " + folder.Path().string(), 2, "it is a folder"},
        {"missing data folder", "--data /nonexistent/data", 2, "hero: the data folder \"/nonexistent/data\" does not exist"},
        {"data folder that is a file", "--data " + malformed, 2, "\" is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The valid options come first, so what makes the run fail is the case's own argument. In
        // the "bad number" case --frames is given twice, and the second, wrong value must still be
        // noticed.
        RunResult r = RunHero("--headless --frames 2 " + c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // A finished run prints a summary such as 5 frames of "Menu", so finding these words here
        // would mean that frames ran before the input was refused.
        EXPECT_EQ(r.output.find(" frames of "), std::string::npos) << "nothing runs on bad input\n" << r.output;
    }
}

TEST(HeroCli, AReplayThatDoesNotComeTrueExitsOneNamingTheLine) {
    engine::test::TempFolder folder("cli-replay");
    const std::string script = (folder / "route.txt").string();
    // The script runs 2 frames and then waits at most 3 more for an object that does not exist.
    // The wait is the script's second line, which is the line the message must name.
    std::ofstream(script) << "frames 2\nvisible NoSuchObject 3\n";
    RunResult r = RunHero("--headless --replay " + script);
    // Status 1, not 2: the script was readable and well formed, but what it expected did not
    // happen.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("line 2: \"NoSuchObject\" shown did not happen within 3 frames"), std::string::npos)
        << r.output;
    // The run still says where it ended.
    EXPECT_NE(DigestOf(r.output), "") << r.output;
}

TEST(HeroCli, ReplayWalksTheMenuToANewGameAndTwoRunsPrintOneDigest) {
    std::string digests[2];
    for (std::string& digest : digests) {
        // A new profile for each pass: settings saved by the first run could otherwise change the
        // second and with it the digest. The seed is fixed for the same reason.
        engine::test::TempFolder profile("cli-route");
        RunResult r = testsupport::RunHero("--headless --seed 7 --profile-dir " + profile.Path().string() +
                                           " --replay " + MenuToNewGame());
        ASSERT_EQ(r.status, 0) << r.output;
        digest = DigestOf(r.output);
        // Shows that the route really ended in the game scene; without this, two runs stuck in the
        // menu would also agree.
        EXPECT_NE(digest.find(" objects in \"Game_light_final\""), std::string::npos) << r.output;
    }
    EXPECT_EQ(digests[0], digests[1]);
}

TEST(HeroCli, ADigestFollowsTheScene) {
    // The same scene and seed give one digest; another scene another.
    const std::string menu = DigestOf(RunHero("--headless --frames 3").output);
    // No --scene is given, so this also fixes the menu as the scene a plain run starts in. It
    // rules out an empty digest too, which would make the equality below pass for nothing.
    EXPECT_NE(menu.find(" objects in \"Menu\""), std::string::npos) << menu;
    EXPECT_EQ(DigestOf(RunHero("--headless --frames 3").output), menu);
    EXPECT_NE(DigestOf(RunHero("--headless --frames 3 --scene PerformanceDetecting").output), menu);
}

TEST(HeroCli, BenchPrintsOneLinePerFramePhaseThenTheSpeed) {
    RunResult r = RunHero("--bench --headless --frames 20 --scene Game_light_final");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    // Lines that start with a bracket, such as "[warning] ...", are log output that may fall
    // between the figures. Dropping them lets the bench lines be read by their distance from the
    // heading.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[", 0) != 0) lines.push_back(line);
    const char* phases[] = {"scripts",    "fixed step and physics", "animation",           "navigation",
                            "late update", "UI",                     "drawing preparation", "drawing"};
    auto head = std::find(lines.begin(), lines.end(), "bench: 20 frames at a fixed 1/60 s (headless)");
    ASSERT_NE(head, lines.end()) << r.output;
    // The heading, eight phase lines and the speed line make ten, so head + 9 below is still
    // inside the list.
    ASSERT_GE(lines.end() - head, 10) << r.output;
    // Matches the part of a line after the phase name, for example "  mean  0.012 ms  p99  0.034
    // ms", with exactly three decimals.
    const std::regex figures(" +mean +\\d+\\.\\d{3} ms +p99 +\\d+\\.\\d{3} ms");
    for (size_t i = 0; i < std::size(phases); ++i) {
        const std::string& line = *(head + 1 + std::ptrdiff_t(i));
        EXPECT_EQ(line.rfind(phases[i], 0), 0u) << line;
        // The whole remainder must match. That tells "drawing" from "drawing preparation": the
        // longer line also begins with the shorter name, but then goes on with " preparation"
        // instead of the figures.
        EXPECT_TRUE(std::regex_match(line.substr(std::string(phases[i]).size()), figures)) << line;
    }
    EXPECT_TRUE(std::regex_match(*(head + 9), std::regex("simulated seconds per real second: \\d+\\.\\d{2}")))
        << *(head + 9);
    EXPECT_NE(r.output.find("hero: 20 frames of \"Game_light_final\""), std::string::npos) << r.output;
}

TEST(HeroCli, BenchFollowsAReplayRouteForItsFrameCount) {
    // 400 frames are enough for the route to leave the menu, which the digest's scene name
    // confirms below.
    RunResult r = RunHero("--bench --headless --frames 400 --replay " + MenuToNewGame());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("bench: 400 frames at a fixed 1/60 s (headless)"), std::string::npos) << r.output;
    EXPECT_NE(DigestOf(r.output).find("\"Game_light_final\""), std::string::npos) << r.output;
    // A frame count shorter than the route ends the route there, without an error.
    RunResult cut = RunHero("--bench --headless --frames 10 --replay " + MenuToNewGame());
    EXPECT_EQ(cut.status, 0) << cut.output;
    EXPECT_NE(cut.output.find("bench: 10 frames"), std::string::npos) << cut.output;
}

TEST(HeroCli, AScreenshotThatCouldNotBeWrittenIsAFailure) {
    // Headless without an offscreen context the frame is not drawn, so no file: status 1. With
    // one, the file is written and the run succeeds; either way the status tells the truth.
    engine::test::TempFolder folder("cli-shot");
    const std::filesystem::path shot = folder / "shot.png";
    RunResult r = RunHero("--headless --frames 2 --screenshot " + shot.string());
    // The file itself decides which outcome is expected, so the test holds on machines with and
    // without an offscreen context.
    if (std::filesystem::exists(shot)) {
        EXPECT_EQ(r.status, 0) << r.output;
    } else {
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("hero: the screenshot \"" + shot.string() + "\" was not written"), std::string::npos)
            << r.output;
    }
}

TEST(HeroCli, AHeadlessRunStoresNoDetectionResult) {
    // A fresh profile: the menu does not send a run that draws nothing to the detection, and
    // the detection scene itself measures without storing.
    for (const char* scene : {"Menu", "PerformanceDetecting"}) {
        SCOPED_TRACE(scene);
        engine::test::TempFolder profile("cli-detect");
        // 900 frames leave the detection scene time to finish and go back to the menu; the digest
        // below must name the menu for both starting scenes.
        RunResult r = testsupport::RunHero("--headless --frames 900 --profile-dir " + profile.Path().string() +
                                           " --scene " + scene);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(DigestOf(r.output).find("\"Menu\""), std::string::npos) << r.output;
        // Opens the store that the finished run left behind, now in the test process. A failed
        // status check returns before this point, so the store is not left open.
        engine::PlayerPrefs::Open((profile / "prefs.db").string());
        using Game::GlobalComponent::BaseProfile;
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(BaseProfile::StoredKey("QualityLevel")));
        // The fallback is false, so both a missing entry and a stored false pass; only a stored
        // true fails.
        EXPECT_FALSE(BaseProfile::ResolveValue<bool>("PerformanceDetected", false));
        // Closed here so that the next pass can open the store of its own profile.
        engine::PlayerPrefs::Close();
    }
}

}  // namespace
