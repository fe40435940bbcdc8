/*
 * Checks how scenes replace one another, both in a single frame and in steps. The fixture
 * registers two scenes as lists of build functions, loads "First" and clears the log, so each test
 * sees only the entries it causes. Scene events and Recorder callbacks go into the same call log,
 * which lets the tests compare their order.
 */
#include "EngineFixture.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace enginetest;

namespace {

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("First", {[](Scene&) { GameObject::Create("One")->AddComponent<Recorder>("one"); }});
        // Four build functions make four steps for the async load, which the progress values in
        // the tests depend on.
        SceneManager::Register("Second", {[](Scene&) { GameObject::Create("A")->AddComponent<Recorder>("a"); },
                                          [](Scene&) { GameObject::Create("B"); },
                                          [](Scene&) { GameObject::Create("C"); },
                                          [](Scene&) { GameObject::Create("D"); }});
        E().sceneLoaded += [](Scene& s) { CallLog().push_back("loaded " + s.Name()); };
        E().sceneUnloaded += [](Scene& s) { CallLog().push_back("unloaded " + s.Name()); };
        ASSERT_TRUE(E().LoadSceneNow("First"));
        // Gives the first scene's object one full frame, so that its start-up entries are logged
        // and then cleared.
        Frame();
        CallLog().clear();
    }
};

TEST_F(SceneTest, SyncLoadHappensAtTheEndOfTheFrameInTheDocumentedOrder) {
    // This only asks for the change. "First" stays active until the frame has run its updates.
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    // The old scene gets its last updates and is fully taken down before the new objects wake.
    // "loaded" comes after their Awake and OnEnable.
    std::vector<std::string> expected{"one.Update",     "one.LateUpdate", "one.OnDisable", "one.OnDestroy",
                                      "unloaded First", "a.Awake",        "a.OnEnable",    "loaded Second"};
    std::vector<std::string> got;
    // Whether a fixed step falls into this frame depends on the time owed, so its entries are left
    // out.
    for (auto& s : CallLog())
        if (s.find("FixedUpdate") == std::string::npos) got.push_back(s);
    EXPECT_EQ(got, expected);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.f, 1e-6);
    CallLog().clear();
    Frame();
    EXPECT_EQ(Filter("a.Start").size(), 1u);  // Start from the next frame on
}

TEST_F(SceneTest, AsyncLoadBuildsOneStepPerFrameAndHoldsAtNinetyPercent) {
    auto op = SceneManager::LoadSceneAsync("Second");
    // Without this the scene would activate by itself, and the progress could not be seen holding.
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frame();
        progress.push_back(op->Progress());
        // Staged objects are invisible until activation.
        EXPECT_EQ(GameObject::Find("A"), nullptr);
        EXPECT_TRUE(Filter("a.").empty());
    }
    // Building makes up 0.9 of the progress, so each of the four steps adds 0.225: 0.45 after two
    // and 0.9 after four, where it stays.
    EXPECT_FLOAT_EQ(progress[0], 0.225f);
    EXPECT_FLOAT_EQ(progress[1], 0.45f);
    EXPECT_FLOAT_EQ(progress[3], 0.9f);
    EXPECT_FLOAT_EQ(progress[5], 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    op->SetAllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_NE(GameObject::Find("D"), nullptr);
    EXPECT_EQ(GameObject::Find("One"), nullptr);
}

TEST_F(SceneTest, UnregisteredNamesChangeNothing) {
    LogCapture capture;
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed request still returns an operation, already done, so code waiting on it does not
    // hang. Its progress of 0 tells it from a finished load.
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.f);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    // One error for each of the two calls.
    EXPECT_EQ(capture.Count(LogType::Error, "Nowhere"), 2);
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneChanges) {
    GameObject* keep = GameObject::Create("Keeper");
    keep->AddComponent<Recorder>("keep");
    DontDestroyOnLoad(keep);
    Handle<GameObject> h = keep;
    SceneManager::LoadScene("Second");
    Frame();
    EXPECT_TRUE(h);
    EXPECT_EQ(GameObject::Find("Keeper"), keep);
    EXPECT_TRUE(Filter("keep.OnDisable").empty());
    // The object has moved to the persistent scene, which is why unloading "First" does not touch
    // it.
    EXPECT_EQ(keep->GetScene(), SceneManager::PersistentScene());
}

TEST_F(SceneTest, QuitDestroysEverythingAfterOnApplicationQuit) {
    struct Quitter : Recorder {
        void OnApplicationQuit() override { Log("Quit"); }
    };
    GameObject::Create("Q")->AddComponent<Quitter>();
    CallLog().clear();
    E().Quit();
    ASSERT_FALSE(CallLog().empty());
    // No name is given to this Recorder, so it logs under "r". Its quit entry has to come before
    // anything is disabled or destroyed.
    EXPECT_EQ(CallLog().front(), "r.Quit");
    EXPECT_EQ(Filter("OnDestroy").size(), 2u);  // the quitter and the scene's recorder
    EXPECT_EQ(E().ObjectCount(), 0u);
}

}  // namespace
