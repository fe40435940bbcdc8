#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "tests/support/HeroRun.h"

namespace {

using RunResult = testsupport::HeroRun;

// Every run in this process keeps its settings in one profile folder of its own.
RunResult RunHero(const std::string& args) {
    static const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("hero-cli-test-" + std::to_string(::getpid()));
    return testsupport::RunHero("--profile-dir " + profile.string() + " " + args);
}

TEST(HeroCli, RunsFramesOfEachSceneHeadlessAndExitsZero) {
    for (const char* scene : {"Menu", "Game_light_final", "PerformanceDetecting"}) {
        RunResult r = RunHero(std::string("--headless --frames 5 --scene ") + scene);
        EXPECT_EQ(r.status, 0) << r.output;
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
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    auto o = App::ParseOptions({"--headless", "--frames", "12", "--seed", "7", "--data", "d"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(RunHero("--frames x").status, 2);
}

}  // namespace
