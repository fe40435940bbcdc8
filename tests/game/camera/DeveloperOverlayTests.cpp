// The developer profiler's named stopwatches and the active camera mode's overlay of them.
#include <string>
#include <vector>

#include <imgui.h>

#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/render/ImGuiLayer.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/devtools/Profiler.h"
#include "tests/game/camera/CameraTestFixture.h"

using Game::Character::Utils::Profiler;
using namespace Game::Character::Camera;

namespace {

int64_t g_nowNs = 0;

class DeveloperOverlay : public cameratest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        g_nowNs = 1'000'000'000;
        Profiler::Clear();
        Profiler::SetTimeSource([] { return g_nowNs; });
    }
    void TearDown() override {
        Profiler::Clear();
        Profiler::SetTimeSource({});
        CameraTest::TearDown();
    }
    static void Advance(int64_t microseconds) { g_nowNs += microseconds * 1000; }

    // Bounds of everything the GUI pass of the last frame drew; empty when nothing was.
    struct Drawn {
        int vertices = 0;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    };
    static Drawn LastGui() {
        Drawn d;
        const ImDrawData* data = engine::ImGuiLayer::Get() ? engine::ImGuiLayer::Get()->LastDrawData() : nullptr;
        if (!data) return d;
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
                ++d.vertices;
                d.minX = std::min(d.minX, v.pos.x), d.maxX = std::max(d.maxX, v.pos.x);
                d.minY = std::min(d.minY, v.pos.y), d.maxY = std::max(d.maxY, v.pos.y);
            }
        return d;
    }
};

}  // namespace

TEST_F(DeveloperOverlay, StopwatchResultsReadInTheOrderTheirNamesFirstStarted) {
    EXPECT_TRUE(Profiler::GetResults().empty());
    Profiler::Start("Collision");
    Advance(2500);
    Profiler::Stop("Collision");
    Profiler::Start("Input");
    Advance(40);
    Profiler::Stop("Missing");  // not started: nothing changes
    Advance(1000);              // "Collision" is stopped; "Input" runs on
    EXPECT_EQ(Profiler::GetResults(),
              (std::vector<std::string>{"Collision 2 [ms] | 2500 [us]", "Input 1 [ms] | 1040 [us]"}));

    // Starting a name again restarts it from 0 and keeps its place.
    Profiler::Start("Collision");
    Advance(7);
    Profiler::Stop("Collision");
    Profiler::Stop("Input");
    EXPECT_EQ(Profiler::GetResults(),
              (std::vector<std::string>{"Collision 0 [ms] | 7 [us]", "Input 1 [ms] | 1047 [us]"}));
}

TEST_F(DeveloperOverlay, TheActiveModeDrawsTheResultsDownTheRightOfTheScreen) {
    CameraRigOptions o;
    o.viewpoint = engine::Vector3(0, 2, -5);
    o.lookAt = engine::Vector3(0, 1, 0);
    const CameraRig rig = AddCameraRig(o);
    Frame();
    Frame();
    EXPECT_EQ(LastGui().vertices, 0);  // no stopwatch, no overlay

    for (const char* name : {"Collision", "Input", "Effects"}) {
        Profiler::Start(name);
        Advance(1200);
        Profiler::Stop(name);
    }
    Frame();
    const Drawn d = LastGui();
    ASSERT_GT(d.vertices, 0);
    const float w = static_cast<float>(engine::Screen::Width());
    EXPECT_GE(d.minX, w - 300 - 0.5f);
    EXPECT_LE(d.maxX, w - 300 + 500 + 0.5f);
    // Three labels, 20 apart from y = 10, each 30 high.
    EXPECT_GE(d.minY, 10 - 0.5f);
    EXPECT_LE(d.maxY, 10 + 2 * 20 + 30 + 0.5f);
    EXPECT_GT(d.maxY, 10 + 2 * 20);

    // With no mode running nothing draws it.
    rig.manager->SetMode(static_cast<CameraMode*>(nullptr));
    Frame();
    EXPECT_EQ(LastGui().vertices, 0);
}
