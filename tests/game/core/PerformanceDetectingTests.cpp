/*
 * Checks the device benchmark from its decision logic up to the real scene. Fake tests first feed
 * chosen scores into PerformanceDetecting, which averages them, stores a quality level and a done
 * flag, and then either loads the menu or shows the result panel. The frame rate, creation and
 * processor tests are then run by hand on controlled clocks, followed by the menu's check for
 * whether a detection is still due. Last, the real scene runs headless from its first frame to the
 * menu. Several settings are static or global, so the cases put them back to keep one from leaking
 * into the next.
 */
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "content/ui/PerformanceScreenContent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TaskPool.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/BaseProfile.h"
#include "game/core/CPUTest.h"
#include "game/core/FpsTest.h"
#include "game/core/InstantiateTest.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/PerformanceDetecting.h"
#include "game/core/PerformanceDetectingManager.h"
#include "game/core/Variants.h"
#include "tests/game/core/CoreTestFixture.h"
#include "tests/game/core/GameScenesFixture.h"

using namespace Game::GlobalComponent;
using engine::GameObject;

namespace {

// A test that reports whatever score it is told to.
class FakeTest : public PerformanceTest {
public:
    // Counts starts, which shows whether the detection reached this test's group.
    int32_t inits = 0;
    void Init() override { ++inits; }
    void EndTesting() override { CallEndTestingEvent(Result, this); }
    // Runs the listener synchronously, so the detection has already reacted when this returns and
    // the checks need no extra frame.
    void Report(float score) {
        Result = score;
        EndTesting();
    }
};

bool Detected() { return BaseProfile::ResolveValue<bool>("PerformanceDetected", false); }
// A default of -1 marks that no level was stored. The read itself writes that default into the
// profile.
int32_t StoredLevel() { return BaseProfile::ResolveValue<int32_t>("QualityLevel", -1); }
// True while the delayed load is pending, so a test can see which scene was chosen without leaving
// the current one.
bool Loading(const LoadSceneController* c) { return c->IsInvoking(&LoadSceneController::DelayLoad); }

class PerformanceDetectingTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        // Replaces the frame limiter's wait with nothing, so simulated seconds pass without real
        // waiting.
        engine::Time::SetSleepFunction([](double) {});
        // Well above the 600 MB limit, so the memory check lets the tests run unless a case sets
        // another size.
        PerformanceDetecting::MemorySizeSource = [] { return 4096; };
        engine::SceneManager::Register("Detect", {[](engine::Scene&) {}});
        engine::SceneManager::Register("Menu", {[](engine::Scene&) {}});
        // The resource registry is global; clearing the entry here and in TearDown keeps a text
        // registered by one test out of the next.
        engine::Resources::UnregisterText("StandardInput");
    }
    void TearDown() override {
        PerformanceDetecting::MemorySizeSource = nullptr;
        engine::Resources::UnregisterText("StandardInput");
        engine::SceneManager::ClearRegistrations();
        engine::Time::SetSleepFunction(nullptr);
        coretest::CoreTest::TearDown();
    }

    // A fresh scene and profile with a detection over groups of fake tests (sizes given).
    void Build(const std::vector<int>& groupSizes) {
        // Loading the scene again drops the objects of the previous case, which lets a loop call
        // Build once per case. A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(E().LoadSceneNow("Detect"));
        // An empty profile, so neither the level nor the done flag survives from the case before.
        engine::PlayerPrefs::OpenInMemory();
        tests.clear();
        panel = GameObject::Create("ResultPanel");
        // Hidden to begin with, so an active panel later means that the detection opened it.
        panel->SetActive(false);
        menuLoader = GameObject::Create("MainMenuLoader")->AddComponent<LoadSceneController>();
        bonusLoader = GameObject::Create("BonusGameLoader")->AddComponent<LoadSceneController>();
        detecting = GameObject::Create("Detecting")->AddComponent<PerformanceDetecting>();
        detecting->ResultPanel = panel;
        detecting->MainMenuLoader = menuLoader;
        detecting->BonusGameLoader = bonusLoader;
        memoryText = GameObject::Create("Memory")->AddComponent<engine::Text>();
        detecting->Test = memoryText;
        // The fakes are also kept in one flat list across groups: sizes {2, 1} give tests[0] and
        // tests[1] to the first group and tests[2] to the second. The groups must be complete
        // before the next Frame, which starts the first one.
        for (int g = 0; g < int(groupSizes.size()); ++g) {
            PerformanceDetecting::TestGroup group{"G" + std::to_string(g), {}};
            for (int i = 0; i < groupSizes[size_t(g)]; ++i) {
                auto* t = GameObject::Create("Fake")->AddComponent<FakeTest>();
                t->DetectingTime = 1;
                tests.push_back(t);
                group.PerformanceTests.push_back(t);
            }
            detecting->TestGroups.push_back(group);
        }
    }

    std::vector<FakeTest*> tests;
    GameObject* panel = nullptr;
    LoadSceneController *menuLoader = nullptr, *bonusLoader = nullptr;
    PerformanceDetecting* detecting = nullptr;
    engine::Text* memoryText = nullptr;
};

// The level is 9 above 95, 8 above 70, 7 above 50 and 6 otherwise. A score of exactly 95 therefore
// gives 8, while 95.5 gives 9. At 20 or below, level 6 is still stored but the panel opens.
TEST_F(PerformanceDetectingTest, TheAverageScorePicksTheLevelWithStrictBounds) {
    struct Case {
        float score;
        int32_t level;  // stored quality level
        bool panel;     // result panel instead of the menu
    };
    const Case cases[] = {{100, 9, false}, {95.5f, 9, false}, {95, 8, false}, {70.5f, 8, false}, {70, 7, false},
                          {50.5f, 7, false}, {50, 6, false}, {21, 6, false}, {20, 6, true}, {-40, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Build({1});
        // The first frame starts the detection, which calls Init on the tests of the first group.
        Frame();
        ASSERT_EQ(tests[0]->inits, 1);
        tests[0]->Report(c.score);
        EXPECT_TRUE(detecting->testEnd);
        EXPECT_EQ(StoredLevel(), c.level);
        EXPECT_EQ(panel->ActiveSelf(), c.panel);
        // With the panel open the flag is held back until the player chooses a button.
        EXPECT_EQ(Detected(), !c.panel);
        EXPECT_EQ(Loading(menuLoader), !c.panel);
        EXPECT_FALSE(Loading(bonusLoader));
    }
}

TEST_F(PerformanceDetectingTest, TheLogNamesTheLevelStoredAndARunThatDrawsNothingStoresNone) {
    struct Case {
        float score;
        bool stores;
        const char* logged;
    };
    const Case cases[] = {
        {100, true, "PerformanceDetecting: score 100, quality level 9"},
        {60, true, "PerformanceDetecting: score 60, quality level 7"},
        // The warning case: the panel, and the lowest level stored.
        {-40, true, "PerformanceDetecting: score -40, quality level 6"},
        {100, false, "PerformanceDetecting: score 100, quality level 9 not stored: this run draws nothing"},
        {-40, false, "PerformanceDetecting: score -40, quality level 6 not stored: this run draws nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << (c.stores ? " stored" : " not stored"));
        // Off means the level is worked out and logged but not kept.
        PerformanceDetecting::StoresResult = c.stores;
        Build({1});
        Frame();
        engine::LogCapture log;
        tests[0]->Report(c.score);
        // The setting is static, so it is put back right after the report, before a check can end
        // the test early.
        PerformanceDetecting::StoresResult = true;
        int said = 0;
        // Adds one for each info line that matches the whole message, so a line with another score
        // or level is not counted.
        for (const engine::LogEntry& e : log.Entries()) said += e.type == engine::LogType::Info && e.message == c.logged;
        EXPECT_EQ(said, 1) << log.Count(engine::LogType::Info, "PerformanceDetecting: score");
        EXPECT_EQ(StoredLevel(), c.stores ? (c.score > 95 ? 9 : c.score > 50 ? 7 : 6) : -1);
        // Both conditions count: -40 stores its level but opens the panel, so the flag stays unset
        // as well.
        EXPECT_EQ(Detected(), c.stores && c.score > 20);
        if (c.stores) continue;
        // Not stored: the QualityLevel read above stored its default; nothing else is kept,
        // and the run goes back to the menu without the panel.
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_TRUE(Loading(menuLoader));
    }
}

TEST_F(PerformanceDetectingTest, NoRecordedScoreShowsThePanel) {
    // Only a test whose score is left out: the average is not a number.
    Build({1});
    // Must be set before the frame that starts the run. The test still reports, but its score of
    // 100 is not recorded.
    tests[0]->IsNotReturnResults = true;
    Frame();
    tests[0]->Report(100);
    // With no scores the average is zero divided by zero. Not-a-number compares false with every
    // bound, so it cannot pass as a good result.
    EXPECT_TRUE(std::isnan(detecting->CalcResult()));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(StoredLevel(), 6);
    EXPECT_FALSE(Detected());
    EXPECT_FALSE(Loading(menuLoader));
}

// 600 MB is the smallest known size that passes and 599 fails. A size of 0 means the platform
// could not tell: it is warned about and the tests still run.
TEST_F(PerformanceDetectingTest, MemoryDecidesWhetherTheTestsRun) {
    struct Case {
        int32_t mb;
        bool runs;
    };
    for (const Case& c : {Case{599, false}, Case{600, true}, Case{0, true}}) {
        SCOPED_TRACE(c.mb);
        // Copies the number into the callback, which stays installed after this loop variable is
        // gone.
        PerformanceDetecting::MemorySizeSource = [mb = c.mb] { return mb; };
        Build({1});
        engine::LogCapture log;
        Frame();
        EXPECT_EQ(memoryText->GetText(), std::to_string(c.mb) + " MB");
        EXPECT_EQ(tests[0]->inits, c.runs ? 1 : 0);
        EXPECT_EQ(panel->ActiveSelf(), !c.runs);
        // Returns true when memory is too small, the reverse of what the name suggests: true at
        // 599, false at 600 and at 0.
        EXPECT_EQ(detecting->MinimumRequirements(), !c.runs);
        EXPECT_EQ(log.Count(engine::LogType::Warning, "memory size is unknown"), c.mb == 0 ? 1 : 0);
        if (c.runs) continue;
        // Too little memory: level 6 stored, no flag until a panel button.
        EXPECT_EQ(StoredLevel(), 6);
        EXPECT_FALSE(Detected());
        // A few idle frames show that nothing leaves the panel by itself while it waits for a
        // button.
        Frames(3);
        EXPECT_FALSE(Loading(menuLoader));
        EXPECT_FALSE(Detected());

        detecting->PlayBonusGame();
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_FALSE(Detected()) << "the bonus way runs the detection again next time";
        EXPECT_TRUE(Loading(bonusLoader));
        EXPECT_FALSE(Loading(menuLoader));

        // Opens the panel again so the second button starts from the same state. The flag is still
        // unset because the bonus way left it alone.
        panel->SetActive(true);
        detecting->PlayAnyway();
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_TRUE(Detected());
        EXPECT_TRUE(Loading(menuLoader));
    }
}

TEST_F(PerformanceDetectingTest, ALowPartialAverageConcludesAtOnceAndLaterReportsAreIgnored) {
    // Two tests in the first group and one in the second, so both a running neighbour and a
    // waiting group can be watched.
    Build({2, 1});
    Frame();
    tests[0]->Report(30);
    EXPECT_TRUE(detecting->testEnd) << "the first group's other test is still running";
    EXPECT_EQ(tests[2]->inits, 0) << "the next group never starts";
    EXPECT_EQ(StoredLevel(), 6);
    // An average of 30 is poor but above the panel's limit of 20, so the run counts as done.
    EXPECT_TRUE(Detected());
    tests[1]->Report(100);
    // If the late score were taken, the average would be (30 + 100) / 2 = 65 and the level 7
    // instead of 6.
    EXPECT_EQ(detecting->testResults.size(), 1u);
    EXPECT_EQ(StoredLevel(), 6);
}

TEST_F(PerformanceDetectingTest, AGoodPartialAverageWaitsForTheGroupThenStartsTheNext) {
    Build({2, 1});
    Frame();
    tests[0]->Report(80);
    // The running average of 80 is good enough to go on, but the group's other test has not ended
    // yet.
    EXPECT_FALSE(detecting->testEnd);
    EXPECT_EQ(tests[2]->inits, 0);
    tests[1]->Report(60);
    EXPECT_FALSE(detecting->testEnd);
    // The next group starts inside the last report of the previous one, with no frame in between.
    EXPECT_EQ(tests[2]->inits, 1);
    EXPECT_EQ(detecting->index, 1);
    tests[2]->Report(100);
    EXPECT_TRUE(detecting->testEnd);
    EXPECT_EQ(StoredLevel(), 8);  // (80 + 60 + 100) / 3
}

TEST_F(PerformanceDetectingTest, ASecondReportReplacesTheFirstScore) {
    Build({2});
    Frame();
    // High enough not to conclude the run, so the detection is still listening when the same test
    // reports again.
    tests[0]->Report(52);
    tests[0]->Report(100);
    // Scores are kept per test, so the count stays at one and the average takes only the newest
    // value.
    EXPECT_EQ(detecting->testResults.size(), 1u);
    EXPECT_FLOAT_EQ(detecting->CalcResult(), 100);
    tests[1]->Report(98);
    EXPECT_EQ(StoredLevel(), 9);  // (100 + 98) / 2; kept both, it would be 83.3
}

TEST_F(PerformanceDetectingTest, AnUncountedTestEndsItsGroupWithoutAScore) {
    Build({2});
    tests[0]->IsNotReturnResults = true;
    Frame();
    tests[0]->Report(0);
    // The low-score check has to skip an empty result list; otherwise this first ending would
    // conclude the run.
    EXPECT_FALSE(detecting->testEnd) << "no score yet is not a low score";
    EXPECT_TRUE(detecting->testResults.empty());
    tests[1]->Report(80);
    // The uncounted test still counts as ended, or the group would wait for it forever.
    EXPECT_TRUE(detecting->testEnd);
    EXPECT_EQ(detecting->testResults.size(), 1u);
    // The average is 80 over one score. Counting the reported 0 as well would give 40 and level 6.
    EXPECT_EQ(StoredLevel(), 8);
}

TEST_F(PerformanceDetectingTest, TheBarRunsOnExpectedTimeAndIsHiddenAtTheEnd) {
    Build({2, 1});
    tests[0]->DetectingTime = 1.0f;
    tests[1]->DetectingTime = 0.4f;  // the group lasts as long as its longest test
    tests[2]->DetectingTime = 1.0f;
    GameObject* barObject = GameObject::Create("Bar");
    auto* bar = barObject->AddComponent<engine::Slider>();
    auto* text = GameObject::Create("Percent")->AddComponent<engine::Text>();
    detecting->ProgressBar = bar;
    detecting->ProgressText = text;
    // The first step works out the total: the longest test of each group, added up, is max(1, 0.4)
    // + 1 = 2 s.
    FixedSteps(1);
    EXPECT_FLOAT_EQ(bar->MaxValue(), 2.0f);
    FixedSteps(49);  // about 1 s of the 2 s
    EXPECT_NEAR(bar->Value(), 1.0f, 0.05f);
    // stoi stops at the percent sign, so only the number is compared.
    const int percent = std::stoi(text->GetText());
    EXPECT_NEAR(percent, 50, 1);
    EXPECT_EQ(text->GetText().back(), '%');
    // No test has ended, yet the bar fills by time.
    FixedSteps(60);
    // 110 steps are 2.2 s, past the expected 2 s, and the text stops at 100.
    EXPECT_EQ(text->GetText(), "100%");
    EXPECT_FLOAT_EQ(bar->Value(), bar->MaxValue());
    EXPECT_FALSE(barObject->ActiveSelf());
    // Hiding the bar depends on time alone; the detection goes on waiting for the reports.
    EXPECT_FALSE(detecting->testEnd);
}

// The tests themselves, started by hand and listened to.
class PerformanceTestsTest : public PerformanceDetectingTest {
protected:
    // Creates one test on its own object and records the scores it reports. No detection is
    // involved, so the caller has to run a frame and then call Init itself.
    template <typename T>
    T* Make(float detectingTime) {
        auto* t = GameObject::Create("Under test")->AddComponent<T>();
        t->DetectingTime = detectingTime;
        t->EndTestingEvent.Add([this](float r, PerformanceTest*) { reports.push_back(r); });
        return t;
    }
    std::vector<float> reports;
};

// The score is the rate as a percentage of 58 fps and is not capped: 29 gives 50, 58 gives 100 and
// 60 gives 103.4.
TEST_F(PerformanceTestsTest, FpsTestScoresTheFrameRateAgainstMaxFps) {
    struct Case {
        double fps;
        float score;
    };
    for (const Case& c : {Case{29, 50}, Case{58, 100}, Case{60, 103.4f}}) {
        SCOPED_TRACE(c.fps);
        reports.clear();
        FpsTest* test = Make<FpsTest>(3);
        Frame();
        test->Init();
        // Each frame lasts exactly 1/fps seconds. The limit of 400 frames ends the loop if the
        // test never finishes; 3 s at 60 fps needs about 180.
        for (int i = 0; i < 400 && !test->IsEnd; ++i) Frame(1.0 / c.fps);
        ASSERT_EQ(reports.size(), 1u);
        // One frame of the ~3 s is worth about half a point.
        EXPECT_NEAR(reports[0], c.score, 1.0f);
        EXPECT_FLOAT_EQ(test->GetResult(), reports[0]);
        Frames(5, 1.0 / c.fps);
        EXPECT_EQ(reports.size(), 1u) << "reports once";
        // Removes the finished test so it does not run along with the next case.
        engine::Destroy(test->GetGameObject());
    }
}

TEST_F(PerformanceTestsTest, AZeroFrameTimeGivesNoInfiniteRate) {
    FpsTest* test = Make<FpsTest>(1);
    Frame();
    test->Init();
    // A rate taken as one over the frame time would be infinite here, and an infinite value would
    // spoil an average for good.
    Frames(10, 0.0);
    EXPECT_TRUE(std::isfinite(test->fps));
    EXPECT_TRUE(std::isfinite(test->absFps));
    for (int i = 0; i < 100 && !test->IsEnd; ++i) Frame(1.0 / 60);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::isfinite(reports[0]));
    // After the zero frames the result is that of a steady 60 fps, 103.4, so they must not weigh
    // on the score.
    EXPECT_NEAR(reports[0], 100.0f * 60 / 58, 2.0f);
}

TEST_F(PerformanceTestsTest, InstantiateTestPassingItsCountBySeveralEnds) {
    engine::Templates::Register("Test/PerformanceBox", [](GameObject&) {});
    InstantiateTest* test = Make<InstantiateTest>(0.2f);
    test->Result = 100;
    // 0.2 s divided by 25 objects gives the 8 ms interval, and a 20 ms step divided by that gives
    // 2.5.
    test->InstantiateObjectsCount = 25;  // one interval is 8 ms: 2.5 objects a 20 ms step, 2 made
    test->MaxObjectOnScene = 10;
    test->InstantiateObjects = {engine::Templates::Get("Test/PerformanceBox")};
    GameObject* point = GameObject::Create("Point");
    point->GetTransform()->SetPosition({3, 4, 5});
    test->InstantiatePoints = {point->GetTransform()};
    Frame();
    test->Init();
    EXPECT_FLOAT_EQ(test->Counter, 2.5f);
    // 13 steps of 2 reach 26; the limit of 40 steps only guards against a test that never ends.
    for (int i = 0; i < 40 && !test->IsEnd; ++i) FixedSteps(1);
    ASSERT_EQ(reports.size(), 1u) << "2, 4, ..., 24, 26 never equals 25";
    EXPECT_EQ(test->count, 26);
    EXPECT_FLOAT_EQ(reports[0], 100);
    EXPECT_EQ(test->ObjectsInScene.size(), 10u);
    // Lets the pending removals finish before the lookup by name.
    Frame();
    EXPECT_EQ(GameObject::Find("0"), nullptr) << "the oldest copies are removed";
    // Copies are named by their running number from 0, so the 26th is "25".
    GameObject* last = GameObject::Find("25");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetTransform()->Position(), engine::Vector3(3, 4, 5));
    // The template registry is global, so the entry must not outlive this test.
    engine::Templates::Unregister("Test/PerformanceBox");
}

// 0.06 s for 3 objects means one attempt per step. Each of the three fails for lack of a template
// and costs ten points, taking the result from 100 to 70.
TEST_F(PerformanceTestsTest, InstantiateTestWithoutTemplatesEndsWithTheFailuresCounted) {
    engine::LogCapture log;
    InstantiateTest* test = Make<InstantiateTest>(0.06f);
    test->Result = 100;
    test->InstantiateObjectsCount = 3;
    Frame();
    test->Init();
    EXPECT_EQ(log.Count(engine::LogType::Error, "no templates"), 1);
    for (int i = 0; i < 20 && !test->IsEnd; ++i) FixedSteps(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0], 70);
}

// A header is removed from '>' up to and including its line end, and the remaining line breaks are
// dropped as well.
TEST_F(PerformanceTestsTest, TheHeaderAndLineBreakStripMatchesItsExpression) {
    EXPECT_EQ(CPUTest::StripHeadersAndLineBreaks(">ONE a b\nacgt\nggcc\n>TWO\ntt\n"), "acgtggcctt");
    EXPECT_EQ(CPUTest::StripHeadersAndLineBreaks("ac>gt"), "ac>gt") << "a '>' without a line end stays";
    EXPECT_EQ(Variants::variantsCopy().size(), 9u);
    // The bundled text: FASTA-like, 60 columns of acgt, the same every time.
    const std::string text = Game::UI::MakeStandardInputText();
    EXPECT_EQ(text, Game::UI::MakeStandardInputText());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind(">ONE ", 0), 0u);
    const std::string sequence = CPUTest::StripHeadersAndLineBreaks(text);
    EXPECT_EQ(sequence.size() % 60, 0u);
    EXPECT_EQ(sequence.find_first_not_of("acgt"), std::string::npos);
    EXPECT_GT(CPUTest::ReplaceIub(sequence), 0u);
}

TEST_F(PerformanceTestsTest, CPUTestScoresItsMeanPassWithOrWithoutTheBundledText) {
    // Shared by both cases and never reset, because only the difference between two readings
    // matters.
    int64_t now = 0;
    for (bool withText : {true, false}) {
        SCOPED_TRACE(withText);
        reports.clear();
        if (withText)
            Game::UI::RegisterStandardInput();
        else
            engine::Resources::UnregisterText("StandardInput");
        engine::LogCapture log;
        CPUTest* test = Make<CPUTest>(0.09f);
        test->Clock = [&now] { return now += 1'000'000; };  // every pass lasts 1 ms
        Frame();
        test->Init();
        EXPECT_EQ(log.Count(engine::LogType::Warning, "\"StandardInput\""), withText ? 0 : 1);
        for (int i = 0; i < 20 && !test->IsEnd; ++i) FixedSteps(1);
        ASSERT_EQ(reports.size(), 1u);
        // 0.09 s takes five steps of 0.02 s, with one timed pass in each.
        EXPECT_EQ(test->results.size(), 5u);
        EXPECT_DOUBLE_EQ(test->absLeadTime, 1.0);
        // A mean pass of 1 ms scores 98.
        EXPECT_FLOAT_EQ(reports[0], 98);
        // Without the text there is nothing for background tasks to work on, so none start, yet
        // the timed passes still give a score.
        EXPECT_EQ(test->TasksStarted() > 0, withText);
        // Background work has to drain before the in-flight count is read and the component
        // destroyed.
        engine::Platform::BackgroundTasks().WaitIdle();
        EXPECT_EQ(test->TasksInFlight(), 0);
        engine::Destroy(test->GetGameObject());
    }
}

TEST_F(PerformanceTestsTest, CPUTestKeepsItsBackgroundWorkBounded) {
    Game::UI::RegisterStandardInput();
    // Hold every worker of the shared pool, so no replacement task can finish.
    engine::TaskPool& pool = engine::Platform::BackgroundTasks();
    struct Gate {
        std::promise<void> promise;
        bool open = false;
        // The flag makes a second call harmless: setting a promise twice throws, and both the test
        // body and the destructor call this.
        void Open() {
            if (!open) promise.set_value();
            open = true;
        }
        ~Gate() { Open(); }  // never leave the pool held
    } gate;
    // A shared future lets every blocked worker wait on the same promise, each through its own
    // copy.
    std::shared_future<void> closed = gate.promise.get_future().share();
    for (int32_t i = 0; i < pool.WorkerCount(); ++i) pool.Submit([closed] { closed.wait(); });

    CPUTest* test = Make<CPUTest>(1);
    Frame();
    test->Init();
    FixedSteps(5);  // 5 x 27 rounds
    // Rounds that find the limit reached start nothing, so the number started stops at the limit
    // instead of growing with each step.
    EXPECT_EQ(test->TasksStarted(), CPUTest::MaxTasksInFlight);
    EXPECT_EQ(test->TasksInFlight(), CPUTest::MaxTasksInFlight);
    gate.Open();
    // After the gate opens the blockers finish first, then the queued tasks, which brings the
    // in-flight count back to 0.
    pool.WaitIdle();
    EXPECT_EQ(test->TasksInFlight(), 0);
    FixedSteps(1);
    EXPECT_GT(test->TasksStarted(), CPUTest::MaxTasksInFlight) << "new work starts once the old is done";
}

// The menu-side check.
class DetectionCheckTest : public PerformanceDetectingTest {};

TEST_F(DetectionCheckTest, TheMenuLoadsTheDetectionOnlyBeforeADetection) {
    struct Case {
        bool detected;
        bool storesResult;  // off: a run that draws nothing, which is never sent
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.detected << c.storesResult);
        // The detection scene is loaded only when no detection is recorded and the run can store a
        // result; otherwise the menu opens as usual.
        const bool sent = !c.detected && c.storesResult;
        ASSERT_TRUE(E().LoadSceneNow("Menu"));
        engine::PlayerPrefs::OpenInMemory();
        if (c.detected) BaseProfile::StoreValue<bool>(true, "PerformanceDetected");
        // The check runs once per process; setting the static again makes each case act like the
        // first visit to the menu.
        PerformanceDetectingManager::isFirst = true;
        PerformanceDetecting::StoresResult = c.storesResult;
        GameObject* first = GameObject::Create("MainPanel");
        auto* panels = GameObject::Create("Panels")->AddComponent<MenuPanelManager>();
        panels->FirstOpen = first;
        GameObject* go = GameObject::Create("PerformanceCheck");
        // Sits on the same object as the check, which is not handed the loader in any other way.
        auto* loader = go->AddComponent<LoadSceneController>();
        loader->SceneToLoad = Constants::Scenes::PerformanceDetecting;
        go->AddComponent<PerformanceDetectingManager>()->MenuPanelManager = panels;
        engine::LogCapture log;
        Frame();
        PerformanceDetecting::StoresResult = true;
        EXPECT_FALSE(PerformanceDetectingManager::isFirst);
        EXPECT_EQ(log.Count(engine::LogType::Error, "AAAA Menu"), 1);
        EXPECT_EQ(Loading(loader), sent);
        EXPECT_EQ(first->ActiveSelf(), !sent);
        // When the player is sent away the first panel is also cleared from the menu, so the menu
        // does not open it while the load is pending.
        EXPECT_EQ(panels->FirstOpen.Get() != nullptr, !sent);
        EXPECT_EQ(Detected(), c.detected);
    }
}

// The real detection scene, headless, with the processor test on a clock that does not move.
// The processor test's input text is cleared around each test, so the scene registers its own.
class DetectionSceneTest : public coretest::GameScenesTest {
protected:
    void SetUp() override {
        // Done before the base SetUp, so a leftover text cannot hide a scene that fails to
        // register its own.
        engine::Resources::UnregisterText("StandardInput");
        coretest::GameScenesTest::SetUp();
    }
    void TearDown() override {
        // The engine goes first, so the scene is gone before its text is unregistered.
        engine_.reset();
        engine::Resources::UnregisterText("StandardInput");
        coretest::GameScenesTest::TearDown();
    }
    std::string Active() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
};

TEST_F(DetectionSceneTest, TheSceneMeasuresStoresALevelAndGoesBackToTheMenu) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kPerformanceScene));
    auto* detecting = engine::FindObjectOfType<PerformanceDetecting>();
    auto* cpu = engine::FindObjectOfType<CPUTest>();
    auto* create = engine::FindObjectOfType<InstantiateTest>();
    ASSERT_NE(detecting, nullptr);
    ASSERT_NE(cpu, nullptr);
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(detecting->TestGroups.size(), 3u);
    // Set before the first frame. Every pass then takes 0 ms, which makes the processor score
    // independent of the machine.
    cpu->Clock = [] { return int64_t(0); };
    // The copies appear where the camera sees them.
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    ASSERT_FALSE(create->InstantiatePoints.empty());
    ASSERT_FALSE(create->InstantiateObjects.empty());
    for (const auto& point : create->InstantiatePoints) {
        // In viewport space z above 0 is in front of the camera, and x and y between 0 and 1 lie
        // inside the picture.
        const engine::Vector3 v = cam->WorldToViewportPoint(point->Position());
        EXPECT_TRUE(v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << point->GetGameObject()->Name();
    }
    EXPECT_TRUE(engine::Resources::Exists("StandardInput"));

    int frames = 0;
    // 1200 frames are 20 s at 60 fps, far more than the run needs, so a stuck detection fails
    // instead of hanging.
    while (!Detected() && frames < 1200) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(Detected()) << "after " << frames << " frames";
    // 60 fps (103.4), every creation made (100) and instant processor passes (100).
    EXPECT_EQ(StoredLevel(), 9);
    // At least, not exactly: several copies are made in one step, so the count can pass the
    // target.
    EXPECT_GE(create->count, int32_t(create->InstantiateObjectsCount));
    EXPECT_GT(cpu->TasksStarted(), 0) << "the processor test worked on the bundled text";
    EXPECT_FALSE(detecting->ResultPanel->ActiveSelf());
    // 7 s at 60 fps are 420 frames, with 10 allowed for rounding. Groups running side by side
    // would finish after about 180.
    EXPECT_GT(frames, 7 * 60 - 10) << "the groups ran their time one after another (3 s, 2 s, 2 s)";

    // The flag is stored before the delayed load happens, so the menu needs a few more frames to
    // become active.
    for (int i = 0; i < 10 && Active() != Content::kMenuScene; ++i) Frame();
    EXPECT_EQ(Active(), Content::kMenuScene);
    // Leaves no processor task running while the fixture is torn down.
    engine::Platform::BackgroundTasks().WaitIdle();
}

}  // namespace
