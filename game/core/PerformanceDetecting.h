#pragma once
// The first-run detection scene's driver: runs the test groups one after another, maps the
// average score to a graphics quality level, stores it with "PerformanceDetected" and goes
// back to the menu; a device too weak or with too little memory gets the result panel.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/LoadSceneController.h"
#include "game/core/PerformanceTest.h"

namespace Game::GlobalComponent {

class PerformanceDetecting : public engine::Behaviour {
public:
    struct TestGroup {
        std::string Name;
        std::vector<engine::Handle<PerformanceTest>> PerformanceTests;
    };

    float ResultToUltraQuality = 95;
    float ResultToHighQuality = 70;
    // Also the bar a partial or finished group must reach for the next group to start.
    float ResultToMidQuality = 50;
    float ResultToLowQuality = 20;
    float MinRam = 600;  // MB
    std::vector<TestGroup> TestGroups;
    engine::Handle<engine::GameObject> ResultPanel;
    engine::Handle<LoadSceneController> MainMenuLoader, BonusGameLoader;
    engine::Handle<engine::Slider> ProgressBar;
    engine::Handle<engine::Text> ProgressText;
    engine::Handle<engine::Text> Test;  // the memory size
    bool IsDebug = false;

    float detectingTime = 0;
    int32_t index = 0;
    std::unordered_map<engine::Handle<PerformanceTest>, float> testResults;
    bool testEnd = false;
    bool startTesting = false;

    // The memory size in MB the check uses; empty: the platform's.
    static inline std::function<int32_t()> MemorySizeSource;
    // Off in a run that draws nothing (headless): its scores say nothing of the device, so
    // the detection stores no result and the menu does not send the player to it.
    static inline bool StoresResult = true;

    void PlayAnyway();
    void PlayBonusGame();
    bool MinimumRequirements() const;
    // Mean of the recorded scores; not a number while none is recorded.
    float CalcResult() const;

    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

private:
    static int32_t MemorySize();
    void StartTestGrop();
    void EndTest(float result, PerformanceTest* test);
    void Conclude(float score);
    void StoreDetected();
    void SetProgressText(int32_t percent);

    float maxDetectingTime_ = 0;
    int32_t shownPercent_ = -1;
    std::string memoryText_;
};

}  // namespace Game::GlobalComponent
