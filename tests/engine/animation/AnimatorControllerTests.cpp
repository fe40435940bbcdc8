/*
 * Checks how controller JSON is parsed, refused, loaded by resource name and cached. With builds a
 * valid document in which single pieces can be replaced, so a refusal can be traced to one piece.
 * Text puts JSON under a resource name, and the fixture takes those names out again afterwards.
 * The tests go from bare parsing, through an Animator that is given a bad controller, to a good
 * one that is loaded and then used with wrong parameters.
 */
#include <fmt/format.h>

#include "AnimationTestSupport.h"
#include "engine/resources/Resources.h"

using namespace engine;
using namespace animtest;

namespace {

class AnimatorControllerTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Register(PoseClip("A", 0));
        Register(PoseClip("B", 90));
        // The base class itself serves as a behaviour that does nothing; only its name matters
        // here.
        StateMachineBehaviourRegistry::Register<StateMachineBehaviour>("Known");
    }
    void TearDown() override {
        AnimationTest::TearDown();
        StateMachineBehaviourRegistry::Unregister("Known");
        // Resource texts are registered statically, so they would still be found by later tests.
        for (auto& n : registered) Resources::UnregisterText(n);
    }
    void Text(const std::string& name, std::string json) {
        Resources::RegisterText(name, std::move(json));
        registered.push_back(name);
    }
    // Names added through Text. Registering with Resources directly would bypass the removal in
    // TearDown.
    std::vector<std::string> registered;
};

// A well-formed controller with one piece swapped for a wrong one.
std::string With(const char* state = R"("A")", const char* condParam = R"("Go")", const char* blendParam = R"("F")",
                 const char* speedParam = R"("F")", const char* clip = R"("B")", const char* extra = "") {
    // Arguments go in as raw JSON, so a string needs its own quotes, as in R"("A")". Doubled
    // braces are literal ones for fmt. The extra piece follows a finished value and must therefore
    // begin with a comma.
    return fmt::format(R"({{"parameters": [{{"name": "Go", "type": "Bool"}}, {{"name": "F", "type": "Float"}}],
      "layers": [{{"name": "Base", "defaultState": {0}, "states": [
        {{"name": "A", "motion": "A", "speedParameter": {3}, "transitions": [
           {{"to": "Tree", "conditions": [{{"parameter": {1}, "mode": "If"}}]}}]}},
        {{"name": "Tree", "motion": {{"blend": "Simple1D", "parameter": {2},
           "children": [{{"clip": {4}, "threshold": 1}}, {{"clip": "A", "threshold": 0}}]}} {5}}}]}}]}})",
                       state, condParam, blendParam, speedParam, clip, extra);
}

TEST_F(AnimatorControllerTest, RefusalsNameWhatIsWrong) {
    // Each row pairs a document with a part of the message it must produce. The With rows repeat
    // the defaults up to the piece they change: the second keeps state A and misspells the
    // condition parameter as Goo.
    struct Case {
        std::string json;
        const char* mentions;
    } cases[] = {
        {With(R"("Nowhere")"), "unknown state 'Nowhere'"},
        {With(R"("A")", R"("Goo")"), "unknown parameter 'Goo'"},
        {With(R"("A")", R"("Go")", R"("Forwad")"), "unknown parameter 'Forwad'"},
        {With(R"("A")", R"("Go")", R"("F")", R"("Speeed")"), "unknown parameter 'Speeed'"},
        {With(R"("A")", R"("Go")", R"("F")", R"("Go")"), "speed parameter 'Go' of state 'A' is not a float"},
        {With(R"("A")", R"("Go")", R"("F")", R"("F")", R"("Missing/Clip")"), "unknown clip 'Missing/Clip'"},
        {With(R"("A")", R"("Go")", R"("F")", R"("F")", R"("B")", R"(, "transitons": [])"),
         "unknown field \"transitons\" in state 'Tree'"},
        {With(R"("A")", R"("F")"), "mode 'If' does not suit Float parameter 'F'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "A", "transitions": [{"to": "A"}]}]}]})",
         "transition A -> A has neither conditions nor an exit time"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": "A"}, {"name": "A", "motion": "B"}]}]})",
         "state 'A' is declared twice"},
        {R"({"layers": []})", "no layers"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "motion": {"blend": "Radial", "children": []}}]}]})",
         "unknown blend type 'Radial'"},
        {R"({"layers": [ {"name": )", "not valid controller JSON"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure report, as the loop itself would not tell them apart.
        SCOPED_TRACE(c.mentions);
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(c.json, "Bad", error), nullptr);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    // The control case: the unchanged document parses, so the refusals above come from the
    // replaced pieces and not from the template.
    EXPECT_NE(AnimatorController::Parse(With(), "Good", error), nullptr) << error;
}

TEST_F(AnimatorControllerTest, ARefusedControllerLeavesTheAnimatorIdleWithAnErrorNamingTheCulprit) {
    Text("Controllers/BadState", With(R"("Nowhere")"));
    // A registered behaviour stands before the missing one, to show that one bad name refuses the
    // whole controller.
    Text("Controllers/BadBehaviour", R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "motion": "A", "behaviours": ["Known", "Missing"]}]}]})");
    // The three causes are a document that does not parse, a behaviour that is not registered and
    // a resource that does not exist.
    struct Case {
        const char* resource;
        const char* mentions;
    } cases[] = {{"Controllers/BadState", "unknown state 'Nowhere'"},
                 {"Controllers/BadBehaviour", "unknown behaviour 'Missing'"},
                 {"Controllers/NoSuchFile", "Controllers/NoSuchFile"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        GameObject* rig = MakeRig();
        // Taken before the animator is added, so that any later write to the pose would show.
        const Quaternion before = rig->GetTransform()->Find("Hips/Spine")->LocalRotation();
        auto* a = rig->AddComponent<Animator>();
        // Created within the loop, so the count of one belongs to this case alone.
        LogCapture log;
        // The string_view selects loading by resource name instead of passing a parsed controller.
        EXPECT_FALSE(a->SetController(std::string_view(c.resource)));
        EXPECT_EQ(log.Count(LogType::Error, c.mentions), 1) << (log.Entries().empty() ? "" : log.Entries()[0].message);
        EXPECT_FALSE(a->HasController());
        EXPECT_FALSE(a->IsInitialized());
        Frames(3);
        // Calls on an animator without a controller must have no effect: the pose stays as it was
        // and state A is not reported.
        a->SetBool("Go", true);
        a->Play("A");
        EXPECT_TRUE(rig->GetTransform()->Find("Hips/Spine")->LocalRotation() == before);
        EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    }
}

TEST_F(AnimatorControllerTest, ControllersLoadFromTheDataFolderByResourceNameOnce) {
    Text("Controllers/Good", With());
    auto first = AnimatorController::Load("Controllers/Good");
    ASSERT_NE(first, nullptr);
    // Compares pointers: the second load must return the very same object, not an equal one parsed
    // again.
    EXPECT_EQ(AnimatorController::Load("Controllers/Good"), first);
    const auto& params = first->Parameters();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].type, AnimatorControllerParameterType::Float);
    // States keep the order of the JSON, so index 1 is Tree.
    const auto& tree = first->Layers()[0].states[1].motion;
    ASSERT_TRUE(tree.isBlendTree);
    // With lists threshold 1 first, so finding 0 here means that the children were reordered.
    EXPECT_FLOAT_EQ(tree.children[0].threshold, 0.f);  // sorted by threshold
    // States are looked up by the hash of the full path, layer name included.
    EXPECT_EQ(first->StateIndex(0, AnimatorNameHash("Base.Tree")), 1);

    GameObject* rig = MakeRig();
    auto* a = rig->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController(std::string_view("Controllers/Good")));
    LogCapture log;
    a->SetFloat("Nope", 1);
    a->SetBool("F", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0.f);
    // Setting and reading the unknown parameter warn once each, hence two. The read falls back to
    // 0.
    EXPECT_EQ(log.Count(LogType::Warning, "parameter 'Nope' does not exist"), 2);
    EXPECT_EQ(log.Count(LogType::Warning, "'F' is a Float, not a Bool"), 1);
}

}  // namespace
