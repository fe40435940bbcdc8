// A drawing test with no GL context to draw with: a skip on a developer's machine, a failure
// under CI, so a CI run cannot pass having drawn nothing.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/CommandRun.h"

namespace {

// This test binary again, on one drawing test, with SDL given a video driver that does not exist.
testsupport::CommandRun RunDrawingTestWithoutContext(const std::string& ci) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "CI=" + ci + " SDL_VIDEODRIVER=no-such-driver DISPLAY= WAYLAND_DISPLAY= '" + self +
                                "' --gtest_filter=Screenshot.EachThingOfTheSceneShowsAtItsPlace";
    return testsupport::RunCommand(command);
}

TEST(DrawingUnderCi, AMissingContextFailsUnderCiAndSkipsElsewhere) {
    const testsupport::CommandRun ci = RunDrawingTestWithoutContext("1");
    EXPECT_EQ(ci.status, 1) << ci.output;
    EXPECT_NE(ci.output.find("no OpenGL context (needs a display or the offscreen driver) (CI is set: drawing tests "
                             "must draw)"),
              std::string::npos)
        << ci.output;
    EXPECT_NE(ci.output.find("[  FAILED  ] Screenshot.EachThingOfTheSceneShowsAtItsPlace"), std::string::npos);

    const testsupport::CommandRun local = RunDrawingTestWithoutContext("");
    EXPECT_EQ(local.status, 0) << local.output;
    EXPECT_NE(local.output.find("[  SKIPPED ] Screenshot.EachThingOfTheSceneShowsAtItsPlace"), std::string::npos)
        << local.output;
}

}  // namespace
