/*
 * Measures the device with groups of tests and turns the mean score into a quality level. Start
 * checks the memory and starts group 0; from then on the tests drive the flow, as their end events
 * call EndTest, which advances index and calls StartTestGrop until the groups run out or the mean
 * drops below the mid bar. Conclude then sets testEnd, applies the level and either loads the menu
 * or shows the result panel, where PlayAnyway or PlayBonusGame goes on. FixedUpdate moves the
 * progress bar by elapsed time alone and has no say in when the detection ends.
 */
#include "game/core/PerformanceDetecting.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIStyle.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityManager.h"
#include "game/core/SystemSettingsList.h"

namespace Game::GlobalComponent {

int32_t PerformanceDetecting::MemorySize() {
    return MemorySizeSource ? MemorySizeSource() : engine::Platform::SystemMemorySize();
}

bool PerformanceDetecting::MinimumRequirements() const {
    const int32_t mb = MemorySize();
    // 0 means the size could not be read: an unknown device is measured, not turned away.
    return mb > 0 && static_cast<float>(mb) < MinRam;
}

// With no scores this is 0 / 0 in floating point, which gives NaN instead of trapping. Callers
// write their tests as !(x < bar) so that NaN counts as not failed yet.
float PerformanceDetecting::CalcResult() const {
    float sum = 0;
    for (const auto& [test, score] : testResults) sum += score;
    return sum / static_cast<float>(testResults.size());
}

void PerformanceDetecting::Start() {
    startTesting = true;
    const int32_t mb = MemorySize();
    if (mb <= 0) engine::Log::Warning("PerformanceDetecting: the memory size is unknown; running the tests");
    memoryText_ = std::to_string(mb) + " MB";
    if (engine::Text* text = Test.Get()) text->SetText(memoryText_);
    // Too little memory concludes with score 0 before a test is started, which leads to level 0
    // and the result panel.
    if (MinimumRequirements()) {
        Conclude(0);
        return;
    }
    index = 0;
    StartTestGrop();
    detectingTime = 0;
    // The tests of a group are started together, so a group is expected to last as long as its
    // longest test, and the groups add up: tests of 5 and 10 seconds, then a group with one of 8,
    // give 18.
    for (const TestGroup& group : TestGroups) {
        float longest = 0;
        for (const auto& test : group.PerformanceTests)
            if (PerformanceTest* t = test.Get()) longest = std::max(longest, t->DetectingTime);
        detectingTime += longest;
    }
    // A group that ended at once may already have concluded.
    if (testEnd) detectingTime = 0;
    maxDetectingTime_ = detectingTime;
    if (engine::Slider* bar = ProgressBar.Get()) {
        // The floor keeps the slider's range above zero when no test gives a time or the detection
        // has already concluded.
        bar->SetMaxValue(std::max(maxDetectingTime_, 0.0001f));
        bar->SetValueWithoutNotify(0);
    }
}

// Starts the tests of the group at index, or concludes when index is past the last group or the
// mean is already below the mid bar. EndTest relies on this: it advances index and leaves the
// decision to this method.
void PerformanceDetecting::StartTestGrop() {
    const bool valid = index >= 0 && index < static_cast<int32_t>(TestGroups.size());
    // No score yet gives NaN, which is not below the bar: the first group always starts.
    if (valid && !(CalcResult() < ResultToMidQuality)) {
        // A copy: a test may end inside Init and move on to the next group.
        const std::vector<engine::Handle<PerformanceTest>> tests = TestGroups[size_t(index)].PerformanceTests;
        for (const auto& handle : tests) {
            PerformanceTest* test = handle.Get();
            if (!test) {
                engine::Log::Errorf("PerformanceDetecting: a test of group '{}' is missing; skipped",
                                    TestGroups[size_t(index)].Name);
                continue;
            }
            test->Init();
            test->EndTestingEvent.AddUnique(engine::Bind(this, &PerformanceDetecting::EndTest));
        }
        return;
    }
    Conclude(CalcResult());
}

// Listener of each started test. It records the score, then either waits for the rest of the group
// or moves on.
void PerformanceDetecting::EndTest(float result, PerformanceTest* test) {
    // Tests still running when the detection concluded may report later; without this check they
    // would change the scores and conclude a second time.
    if (testEnd) return;
    // Keyed by test, so a second report from the same test replaces its score instead of adding
    // weight to the mean.
    if (test && !test->IsNotReturnResults) testResults[engine::Handle<PerformanceTest>(test)] = result;
    if (index >= 0 && index < static_cast<int32_t>(TestGroups.size())) {
        const auto& tests = TestGroups[size_t(index)].PerformanceTests;
        // A missing test was skipped when the group started: it does not hold the group.
        const bool allEnded = std::all_of(tests.begin(), tests.end(), [](const engine::Handle<PerformanceTest>& h) {
            PerformanceTest* t = h.Get();
            return !t || t->IsEnd;
        });
        // A mean below the bar ends the group early: with the default bar of 50, scores of 30 and
        // 60 give 45, so StartTestGrop concludes at once without waiting for a third test. While
        // nothing is recorded the mean is NaN, the comparison is false and the group goes on
        // waiting.
        if (!allEnded && !(CalcResult() < ResultToMidQuality)) return;
    }
    ++index;
    StartTestGrop();
}

// Maps the score to a level with strict comparisons from the top down. With the default bars 72
// gives level 8, exactly 95 also gives 8, and 20 gives 0. NaN fails every comparison and ends as 0
// too.
void PerformanceDetecting::Conclude(float score) {
    testEnd = true;
    // Makes the next FixedUpdate take its finished branch, whatever time was still estimated.
    detectingTime = 0;
    int32_t level = 0;
    if (score > ResultToUltraQuality)
        level = 9;
    else if (score > ResultToHighQuality)
        level = 8;
    else if (score > ResultToMidQuality)
        level = 7;
    else if (score > ResultToLowQuality)
        level = 6;
    // Too weak, too little memory or nothing measured: the lowest level, and the player decides.
    const int32_t stored = level == 0 ? 6 : level;
    // Neither the quality nor the flag is touched in such a run; it just returns to the menu.
    if (!StoresResult) {
        engine::Log::Infof("PerformanceDetecting: score {}, quality level {} not stored: this run draws nothing",
                           score, stored);
        if (LoadSceneController* loader = MainMenuLoader.Get()) loader->Load();
        return;
    }
    engine::Log::Infof("PerformanceDetecting: score {}, quality level {}", score, stored);
    // The lowest quality is applied here, but the flag is not stored: that waits for PlayAnyway,
    // so leaving at the panel means the detection is still due.
    if (level == 0) {
        if (engine::GameObject* panel = ResultPanel.Get()) panel->SetActive(true);
        QualityManager::ChangeQuality(stored, false);
        return;
    }
    QualityManager::ChangeQuality(level, false);
    StoreDetected();
    if (engine::GameObject* panel = ResultPanel.Get()) panel->SetActive(false);
    if (LoadSceneController* loader = MainMenuLoader.Get())
        loader->Load();
    else
        engine::Log::Error("PerformanceDetecting: no loader back to the menu");
}

// Writes the flag that PerformanceDetectingManager reads at menu start; once it is true, the menu
// no longer leads here.
void PerformanceDetecting::StoreDetected() {
    BaseProfile::StoreValue<bool>(true, GlobalComponent::ToString(SystemSettingsList::PerformanceDetected));
}

void PerformanceDetecting::PlayAnyway() {
    if (engine::GameObject* panel = ResultPanel.Get()) panel->SetActive(false);
    StoreDetected();
    if (LoadSceneController* loader = MainMenuLoader.Get())
        loader->Load();
    else
        engine::Log::Error("PerformanceDetecting: no loader back to the menu");
}

void PerformanceDetecting::PlayBonusGame() {
    if (engine::GameObject* panel = ResultPanel.Get()) panel->SetActive(false);
    // No flag: the detection runs again at the next launch.
    if (LoadSceneController* loader = BonusGameLoader.Get())
        loader->Load();
    else
        engine::Log::Error("PerformanceDetecting: no bonus game loader");
}

// Skips the text update while the whole percentage is unchanged. shownPercent_ starts at -1, so
// the first value, even 0, is written.
void PerformanceDetecting::SetProgressText(int32_t percent) {
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    if (engine::Text* text = ProgressText.Get()) text->SetText(std::to_string(percent) + "%");
}

void PerformanceDetecting::FixedUpdate() {
    if (!startTesting) return;
    detectingTime -= engine::Time::FixedDeltaTime();
    engine::Slider* bar = ProgressBar.Get();
    if (detectingTime > 0 && maxDetectingTime_ > 0) {
        // With 20 seconds estimated and 5 left, done is 0.75: the bar, whose maximum is the
        // estimate, goes to 15 and the text shows 75%.
        const float done = 1.0f - detectingTime / maxDetectingTime_;
        if (bar) bar->SetValueWithoutNotify(done * maxDetectingTime_);
        SetProgressText(static_cast<int32_t>(done * 100.0f));
        return;
    }
    // Reached when the estimate has run out, even if tests are still running, and on each later
    // step; the percent cache and the ActiveSelf check keep the repeats from redoing the text and
    // the hiding.
    SetProgressText(100);
    if (bar) {
        bar->SetValueWithoutNotify(bar->MaxValue());
        if (bar->GetGameObject()->ActiveSelf()) bar->GetGameObject()->SetActive(false);
    }
}

void PerformanceDetecting::OnGUI() {
    if (!IsDebug) return;
    engine::GUI::Box({15, 60, 500, 200}, "");
    engine::GUIStyle shadow, face;
    shadow.SetFontSize(62);
    shadow.Normal().textColor = engine::Color::Black();
    face.SetFontSize(60);
    face.Normal().textColor = engine::Color::White();
    const std::string lines[] = {fmt::format("Result: {}", CalcResult()),
                                 fmt::format("Test ended: {}", testResults.size()), "RAM: " + memoryText_};
    float y = 60;
    for (const std::string& line : lines) {
        // The black copy is drawn first, slightly larger and shifted right, so the white text lies
        // over it and stays readable on any background.
        engine::GUI::Label({22, y, 500, 70}, line, shadow);
        engine::GUI::Label({20, y, 500, 70}, line, face);
        y += 60;
    }
}

}  // namespace Game::GlobalComponent
