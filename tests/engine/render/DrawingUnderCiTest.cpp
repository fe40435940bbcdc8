// A drawing test with no GL context to draw with: a skip on a developer's machine, a failure
// under CI, so a CI run cannot pass having drawn nothing.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

struct ChildRun {
    int status = -1;
    std::string output;
};

// This test binary again, on one drawing test, with SDL given a video driver that does not exist.
ChildRun RunDrawingTestWithoutContext(const std::string& ci) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "CI=" + ci + " SDL_VIDEODRIVER=no-such-driver DISPLAY= WAYLAND_DISPLAY= '" + self +
                                "' --gtest_filter=Screenshot.EachThingOfTheSceneShowsAtItsPlace 2>&1";
    ChildRun run;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) run.output += buf.data();
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(DrawingUnderCi, AMissingContextFailsUnderCiAndSkipsElsewhere) {
    const ChildRun ci = RunDrawingTestWithoutContext("1");
    EXPECT_EQ(ci.status, 1) << ci.output;
    EXPECT_NE(ci.output.find("no OpenGL context (needs a display or the offscreen driver) (CI is set: drawing tests "
                             "must draw)"),
              std::string::npos)
        << ci.output;
    EXPECT_NE(ci.output.find("[  FAILED  ] Screenshot.EachThingOfTheSceneShowsAtItsPlace"), std::string::npos);

    const ChildRun local = RunDrawingTestWithoutContext("");
    EXPECT_EQ(local.status, 0) << local.output;
    EXPECT_NE(local.output.find("[  SKIPPED ] Screenshot.EachThingOfTheSceneShowsAtItsPlace"), std::string::npos)
        << local.output;
}

}  // namespace
