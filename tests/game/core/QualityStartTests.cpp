#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/GameScreenContent.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityManager.h"
#include "game/core/WaitingPanelController.h"
#include "tests/game/core/CoreTestFixture.h"

using namespace Game::GlobalComponent;

namespace {

// Starts waiting on chosen frames and notes the frames its callbacks run in.
class WaitProbe : public engine::Behaviour {
public:
    std::vector<int32_t> startAt;
    std::vector<int32_t> calledAt;
    void Update() override {
        if (std::find(startAt.begin(), startAt.end(), engine::Time::FrameCount()) == startAt.end()) return;
        WaitingPanelController::Instance()->StartWaiting(
            [this] { calledAt.push_back(engine::Time::FrameCount()); });
    }
};

class QualityStart : public coretest::CoreTest {
protected:
    void TearDown() override {
        engine::SceneManager::ClearRegistrations();
        coretest::CoreTest::TearDown();
        engine::QualitySettings::Reset();
        engine::RenderSettings::SetFog(false);
    }
    void NewEngine() {
        engine_.reset();
        Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
    }
    // The game scene's parts that matter here: a camera rig whose camera is not the main one
    // (so the test sees which one is set), a main camera, and optionally the game screen.
    static void BuildScene(bool gameScreen, bool qualityManager) {
        engine::GameObject* rig = engine::GameObject::Create("GameCamera");
        engine::GameObject* manager = engine::GameObject::Create("CameraManager");
        manager->GetTransform()->SetParent(rig->GetTransform(), false);
        manager->AddComponent<engine::Camera>()->SetFarClipPlane(1000);
        manager->AddComponent<Game::Character::Camera::CameraManager>();
        engine::GameObject* main = engine::GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<engine::Camera>()->SetFarClipPlane(1600);
        if (gameScreen) {
            Game::UI::AddGameScreen(*engine::SceneManager::GetActiveScene());
        } else if (qualityManager) {
            engine::GameObject::Create("QualityManager")->AddComponent<QualityManager>();
        }
    }
    static float RigFarClip() {
        return engine::GameObject::Find("GameCamera/CameraManager")->GetComponent<engine::Camera>()->FarClipPlane();
    }
    static float MainFarClip() {
        return engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>()->FarClipPlane();
    }
    static bool PanelShown() {
        auto* w = WaitingPanelController::Instance();
        return w && w->PanelWaiting.Get() && w->PanelWaiting->ActiveSelf();
    }
};

TEST_F(QualityStart, WaitingPanelStaysTenFramesAndCallsBackTwoEndsOfFrameLater) {
    WaitingPanelController* found = nullptr;
    engine::SceneManager::Register("Waiting", {[&](engine::Scene&) {
                                       engine::GameObject* go = engine::GameObject::Create("Screen");
                                       engine::GameObject* panel = engine::GameObject::Create("PanelWaiting");
                                       panel->GetTransform()->SetParent(go->GetTransform(), false);
                                       panel->SetActive(false);
                                       go->AddComponent<WaitingPanelController>()->PanelWaiting = panel;
                                       // Before its creation step the scene is searched for it.
                                       found = WaitingPanelController::Instance();
                                       engine::GameObject::Create("Probe")->AddComponent<WaitProbe>();
                                   }});
    ASSERT_TRUE(E().LoadSceneNow("Waiting"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, WaitingPanelController::Instance());
    auto* probe = engine::FindObjectOfType<WaitProbe>();
    const int32_t base = engine::Time::FrameCount();
    // A second start while waiting moves the end on and queues its own callback.
    probe->startAt = {base + 2, base + 6};
    std::vector<int32_t> shownFrames;
    for (int i = 0; i < 24; ++i) {
        Frame();
        if (PanelShown()) shownFrames.push_back(engine::Time::FrameCount() - base);
    }
    std::vector<int32_t> expected;
    for (int32_t f = 2; f < 16; ++f) expected.push_back(f);
    EXPECT_EQ(shownFrames, expected);
    EXPECT_EQ(probe->calledAt, (std::vector<int32_t>{base + 3, base + 7}));
    EXPECT_EQ(WaitingPanelController::Instance()->timer, 0.0f);
}

TEST_F(QualityStart, TheGameSceneAppliesTheStoredQualityBehindTheWaitingPanel) {
    struct Case {
        const char* name;
        std::optional<int32_t> level, farClip;
        bool optimization;
        int32_t engineLevel, appliedFar;
        bool error;
    };
    const std::vector<Case> cases{
        {"nothing stored", {}, {}, false, 8, 450, false},
        {"ultra", 9, 650, false, 9, 650, false},
        {"low with a slider clip", 6, 320, true, 6, 320, false},
        // Stored levels outside the presets are clamped, never used as they are.
        {"below the presets", 5, 150, true, 6, 150, true},
        {"far above", 42, 450, false, 9, 450, true},
        {"negative", -3, 250, false, 6, 250, true},
        // A view distance of 0 or less would draw no city at all.
        {"a view distance of 0", 8, 0, false, 8, 150, false},
        {"a view distance of -1", 8, -1, false, 8, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewEngine();
        if (c.level) BaseProfile::StoreValue<int32_t>(*c.level, "QualityLevel");
        if (c.farClip) BaseProfile::StoreValue<int32_t>(*c.farClip, "FarClipPlane");
        BaseProfile::StoreValue<bool>(c.optimization, "CameraOptimization");
        std::vector<bool> optimizations;
        QualityManager::SetCameraOptimizationHook = [&](bool on) { optimizations.push_back(on); };
        engine::QualitySettings::SetQualityLevel(0);
        engine::SceneManager::Register("Game_light_final", {[](engine::Scene&) { BuildScene(true, true); }});
        engine::LogCapture log;
        ASSERT_TRUE(E().LoadSceneNow("Game_light_final"));
        engine::RenderSettings::SetFog(true);

        // The first frame starts the wait; nothing is applied yet.
        Frame();
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
        EXPECT_EQ(RigFarClip(), 1000.0f);
        EXPECT_TRUE(engine::RenderSettings::Fog());

        // Two ends of frame after the start.
        Frame();
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.engineLevel);
        EXPECT_EQ(RigFarClip(), float(c.appliedFar));
        EXPECT_EQ(MainFarClip(), 1600.0f);
        // The haze closes the view before the far clip, at any view distance.
        EXPECT_TRUE(engine::RenderSettings::Fog());
        EXPECT_LT(engine::RenderSettings::FogEndDistance(), float(c.appliedFar));
        EXPECT_GT(engine::RenderSettings::FogEndDistance(), 0.8f * float(c.appliedFar));
        EXPECT_LE(engine::RenderSettings::FogStartDistance(), 0.5f * float(c.appliedFar));
        EXPECT_EQ(optimizations, std::vector<bool>{c.optimization});
        EXPECT_EQ(log.Count(engine::LogType::Error, "is no preset") > 0, c.error);

        Frames(8);
        EXPECT_TRUE(PanelShown());
        Frame();
        EXPECT_FALSE(PanelShown());
        // Applied once only.
        Frames(5);
        EXPECT_EQ(optimizations.size(), 1u);
    }
}

TEST_F(QualityStart, WithoutAWaitingPanelTheSettingsStillApply) {
    // A scene with the manager but no game screen: its own routine, two ends of frame later.
    engine::SceneManager::Register("Bare", {[](engine::Scene&) { BuildScene(false, true); }});
    BaseProfile::StoreValue<int32_t>(7, "QualityLevel");
    BaseProfile::StoreValue<int32_t>(250, "FarClipPlane");
    engine::QualitySettings::SetQualityLevel(0);
    ASSERT_TRUE(E().LoadSceneNow("Bare"));
    Frame();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    Frame();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 7);
    EXPECT_EQ(RigFarClip(), 250.0f);

    // No manager either: at once.
    NewEngine();
    engine::SceneManager::Register("Cameras", {[](engine::Scene&) { BuildScene(false, false); }});
    ASSERT_TRUE(E().LoadSceneNow("Cameras"));
    QualityManager::ChangeQuality(9, true);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 9);
    EXPECT_EQ(RigFarClip(), 650.0f);
    EXPECT_EQ(QualityManager::QualityLevel(), 9);
}

}  // namespace

TEST_F(QualityStart, TheHazeFollowsTheViewDistanceAndComesBackAfterTheUnderwaterView) {
    engine::SceneManager::Register("Bare", {[](engine::Scene&) { BuildScene(false, true); }});
    ASSERT_TRUE(E().LoadSceneNow("Bare"));
    Frames(3);
    auto inside = [&](float farClip) {
        EXPECT_TRUE(engine::RenderSettings::Fog());
        EXPECT_LT(engine::RenderSettings::FogEndDistance(), farClip);
        EXPECT_GT(engine::RenderSettings::FogEndDistance(), 0.8f * farClip);
    };
    QualityManager::Instance().ChangeCameraCliping(180.7f);
    EXPECT_EQ(RigFarClip(), 180.0f);
    inside(180);
    // The underwater view leaves its own short haze; leaving the water restores the scene's.
    engine::RenderSettings::SetFogEndDistance(5);
    engine::RenderSettings::SetFog(false);
    QualityManager::ChangeFog(false);
    inside(180);
    // A far clip set on the camera by anything else is followed at the end of the frame.
    QualityManager::RenderingCamera()->SetFarClipPlane(320);
    Frame();
    inside(320);
}
