/*
 * Checks the generated humanoid content, which is skeleton, clips, animator controllers and
 * ragdoll, by registering it with the engine and playing it for a counted number of frames. The
 * fixture registers the clips, the skeleton template and one counting class under each behaviour
 * name. Person then spawns a skeleton and gives it a controller parsed from generated text. Tests
 * set animator parameters, advance frames and read back state names, root motion and counters. The
 * counters are static, so SetUp clears them, and TearDown takes the behaviours and templates out
 * of their registries.
 */
#include <unistd.h>

#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "content/animation/CarDoorClips.h"
#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidBoneMap.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidLocomotion.h"
#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/engine/animation/AnimationTestSupport.h"

using namespace engine;
using namespace animtest;
using Content::ControllerGenerator;
using Content::HumanoidLocomotion;
using Content::HumanoidSkeleton;

namespace {

// Stands in for the game's state behaviours, counting what reaches it.
struct Assistant : StateMachineBehaviour {
    // Shared by all instances and keyed by behaviour name, since one class stands in for many
    // behaviours. Reading a name that was never counted gives 0.
    static inline std::map<std::string, int> entered, updated;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int32_t) override { ++entered[BehaviourName()]; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int32_t) override { ++updated[BehaviourName()]; }
    // The suffix keeps the entry of a whole state machine apart from the entry of a single state
    // under the same behaviour name.
    void OnStateMachineEnter(Animator&, int32_t) override { ++entered[BehaviourName() + ".machine"]; }
};

// Counts the messages that reach the body while the player's animations run, so a test can tell
// that each came exactly once.
struct VehicleEvents : Behaviour {
    int tweaks = 0, exits = 0, smashes = 0, climbStarts = 0, climbEnds = 0;
    void StartTweak() { ++tweaks; }
    void ExitAnimStart() { ++exits; }
    void Smash() { ++smashes; }
    void ClimbStart() { ++climbStarts; }
    void ClimbEnd() { ++climbEnds; }
    // Ties the message names to the methods; a name missing here could not be counted.
    static void RegisterMessages(MessageTable& t) {
        t.Add("StartTweak", &VehicleEvents::StartTweak);
        t.Add("ExitAnimStart", &VehicleEvents::ExitAnimStart);
        t.Add("Smash", &VehicleEvents::Smash);
        t.Add("ClimbStart", &VehicleEvents::ClimbStart);
        t.Add("ClimbEnd", &VehicleEvents::ClimbEnd);
    }
};

class HumanoidContentTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Content::HumanoidClips::Register();
        Content::CarDoorClips::Register();
        HumanoidSkeleton::RegisterTemplate();
        // A generated controller refers to its behaviours by name, so the names have to be
        // registered before Generated parses one.
        for (const std::string& n : ControllerGenerator::BehaviourNames())
            StateMachineBehaviourRegistry::Register<Assistant>(n);
        // Static counts outlive a test, and the tests expect exact numbers.
        Assistant::entered.clear();
        Assistant::updated.clear();
    }
    void TearDown() override {
        AnimationTest::TearDown();
        for (const std::string& n : ControllerGenerator::BehaviourNames()) StateMachineBehaviourRegistry::Unregister(n);
        Templates::Unregister(HumanoidSkeleton::kTemplateName);
        // Only the ragdoll test registers this template, but it is removed here for whichever test
        // ran.
        Templates::Unregister(Content::HumanoidRagdoll::kTemplateName);
    }
    std::shared_ptr<const AnimatorController> Generated(std::string_view name) {
        std::string error;
        auto c = AnimatorController::Parse(ControllerGenerator::Build(name), std::string(name), error);
        // A function that returns a value cannot use ASSERT, so a controller that does not parse
        // is reported here and still returned as null; callers that go on to use it have to check.
        EXPECT_TRUE(c) << name << ": " << error;
        return c;
    }
    // A placed humanoid playing a generated controller.
    Animator* Person(std::string_view controller, GameObject** out = nullptr) {
        // Each call makes a separate copy of the template, so characters spawned in one test have
        // their own parameters and position.
        GameObject* go = Instantiate(Templates::Get(HumanoidSkeleton::kTemplateName).Get());
        auto* a = go->GetComponent<Animator>();
        EXPECT_TRUE(a->SetController(Generated(controller)));
        if (out) *out = go;
        return a;
    }
    // Layer 0 carries the body's states; layer 1 is asked for when the arms shoot on their own.
    static bool In(Animator* a, const char* state, int32_t layer = 0) {
        return a->GetCurrentAnimatorStateInfo(layer).IsName(state);
    }
};

TEST_F(HumanoidContentTest, TheSkeletonHasTheBonesTheGameLooksUpAndIsDrawnPartByPart) {
    Handle<GameObject> t = Templates::Get(HumanoidSkeleton::kTemplateName);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name(), "Humanoid");
    Transform* root = t->GetTransform();
    ASSERT_NE(root->Find("metarig/Bip001/Bip001 Pelvis/Bip001 Spine"), nullptr);  // the body's hips
    for (const char* bone : {"Bip001", "Bip001 Head", "Bip001 Spine", "Bip001 L UpperArm", "Bip001 L Forearm",
                             "Bip001 R UpperArm", "Bip001 R Forearm", "Bip001 L Thigh", "Bip001 L Calf",
                             "Bip001 R Thigh", "Bip001 R Calf", "Bip001 Spine1", "Bip001 L Hand", "Bip001 R Foot",
                             "Bip001 L Toe0", "Bip001 Pelvis"}) {
        // Stays false both when the name is missing from the bone table and when the table's path
        // leads to no transform in the template.
        bool found = false;
        // Goes through the bone table by number, because bones are looked up there by enum value
        // and not by name.
        for (int32_t b = 0; b < Content::kBipedBoneCount; ++b)
            if (HumanoidSkeleton::Name(Content::BipedBone(b)) == bone) {
                found = root->Find(HumanoidSkeleton::Path(Content::BipedBone(b))) != nullptr;
                EXPECT_EQ(root->Find(HumanoidSkeleton::Path(Content::BipedBone(b)))->GetGameObject()->Name(), bone);
            }
        EXPECT_TRUE(found) << bone;
    }
    // Standing on the ground (ankles a shoe's height up) with the head up top.
    EXPECT_NEAR(HumanoidSkeleton::ModelPosition(Content::BipedBone::LFoot).y, 0.09f, 0.01f);
    EXPECT_GT(HumanoidSkeleton::ModelPosition(Content::BipedBone::HeadNub).y, 1.8f);

    auto* animator = t->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsHuman());
    for (HumanBodyBones b : {HumanBodyBones::Hips, HumanBodyBones::Head, HumanBodyBones::LeftHand,
                             HumanBodyBones::RightFoot, HumanBodyBones::LeftToes, HumanBodyBones::Chest}) {
        Transform* bone = animator->GetBoneTransform(b);
        ASSERT_NE(bone, nullptr) << HumanBodyBonesName(b);
        // The engine's human bone has to lead to the same bone that the bone map names; any other
        // would pass the null check but move the wrong limb.
        EXPECT_EQ(bone->GetGameObject()->Name(),
                  HumanoidSkeleton::Name(*Content::HumanoidBoneMap::BoneFor(b)));
    }
    auto* renderer = t->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_GE(renderer->Parts().size(), 20u);
    EXPECT_EQ(renderer->SharedMaterials().size(), 5u);
    for (const BonePart& p : renderer->Parts()) EXPECT_TRUE(p.bone) << "every part rides a bone";
}

TEST_F(HumanoidContentTest, TheGeneratedControllersCarryTheGamesParametersStatesAndBehaviours) {
    // What a controller must at least contain. Further parameters and states are allowed, because
    // the test only looks for the listed ones.
    struct Expect {
        const char* controller;
        std::vector<std::pair<const char*, AnimatorControllerParameterType>> params;
        std::vector<const char*> states;
    };
    using T = AnimatorControllerParameterType;
    const Expect expects[] = {
        {"Player",
         {{"Forward", T::Float}, {"Turn", T::Float}, {"Crouch", T::Bool}, {"OnGround", T::Bool}, {"Jump", T::Float},
          {"JumpLeg", T::Float}, {"Strafe", T::Bool}, {"StrafeDir", T::Float}, {"Sprint", T::Bool},
          {"Reset", T::Trigger}, {"Die", T::Trigger}, {"IsMoving", T::Bool}, {"IsOnWater", T::Bool},
          {"IsFlying", T::Bool}, {"Flying", T::Bool}, {"NearWall", T::Bool}, {"Gliding", T::Bool},
          {"UseSuperheroLandings", T::Bool}, {"GroundedSpeedMultiplier", T::Float}, {"DoMelee", T::Bool},
          {"Melee", T::Int}, {"MeleeWeaponType", T::Int}, {"MeleeWeaponAttackSpeed", T::Float}, {"DoSmash", T::Bool},
          {"RangedWeaponShoot", T::Bool}, {"RangedWeaponRecharge", T::Bool}, {"RangedWeaponType", T::Int},
          {"ClimbLow", T::Trigger}, {"ClimbMedium", T::Trigger}, {"ClimbHigh", T::Trigger},
          {"ShootRopeFly", T::Trigger}, {"ShootRopeDrag", T::Trigger}, {"RopeFail", T::Trigger},
          {"GetIn", T::Trigger}, {"GetOut", T::Trigger}, {"StartInCar", T::Trigger}, {"ForceGet", T::Bool},
          {"JumpOut", T::Bool}, {"CharacterLeftFromVehicle", T::Bool}, {"DeadInCar", T::Bool},
          {"VehicleType", T::Int}, {"CarSize", T::Int}, {"ShootSpeed", T::Float}, {"DoAbility", T::Trigger}},
         {"Grounded", "Sprint", "RopeDrag", "Fail", "Airborne", "WallClimb", "Fly", "Glide", "Swim", "Death"}},
        {"SmartHumanoid",
         {{"Forward", T::Float}, {"Turn", T::Float}, {"OnGround", T::Bool}, {"Strafe", T::Bool},
          {"StrafeDir", T::Float}, {"DoMelee", T::Bool}, {"Melee", T::Int}, {"DoSmash", T::Bool},
          {"RangedWeaponType", T::Int}, {"RangedWeaponShoot", T::Bool}, {"RangedWeaponRecharge", T::Bool},
          {"ForceGet", T::Bool}, {"MeleeWeaponType", T::Int}, {"IsMoving", T::Bool}, {"StartInCar", T::Trigger},
          {"DeadInCar", T::Bool}, {"VehicleType", T::Int}, {"ShootSpeed", T::Float}},
         {"Grounded", "Strafe", "GroundSmash", "NpcGetOutCar"}},
        {"QuietWalker", {{"Walk", T::Bool}}, {"Idle", "Walk"}},
        {"RagdollWakeUp", {{"GetUpFromChest", T::Bool}, {"GetUpFromBack", T::Bool}}, {"GetUpFromChest", "GetUpFromBack"}},
        {"CarDoors",
         {{"EnterInCar", T::Bool}, {"LeftOpen", T::Trigger}, {"RightOpen", T::Trigger}},
         {"Closed", "LeftGetIn", "LeftGetOut", "RightGetIn", "RightGetOut"}},
    };
    // A newly generated controller makes this count differ, so it cannot be added without an entry
    // in the table.
    EXPECT_EQ(ControllerGenerator::Names().size(), std::size(expects));
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.controller);
        auto c = Generated(e.controller);
        ASSERT_TRUE(c);
        for (auto& [name, type] : e.params) {
            const int32_t i = c->ParameterIndex(name);
            // A negative index means the parameter does not exist. ASSERT stops here because the
            // index is used on the next line.
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(c->Parameters()[size_t(i)].type, type) << name;
        }
        // States are looked up by the hash of their name, in the base layer only.
        for (const char* s : e.states) EXPECT_GE(c->StateIndex(0, AnimatorNameHash(s)), 0) << s;
        // The fixture registers only the listed names, so a slot outside the list would have no
        // class behind it.
        for (const std::string& b : c->BehaviourSlots()) {
            const auto names = ControllerGenerator::BehaviourNames();
            EXPECT_NE(std::find(names.begin(), names.end(), b), names.end()) << b;
        }
        // Building twice must give the same text, so generated controllers do not differ from one
        // build to the next.
        EXPECT_EQ(ControllerGenerator::Build(e.controller), ControllerGenerator::Build(e.controller));
    }
}

TEST_F(HumanoidContentTest, RootMotionOfTheLocomotionCyclesMatchesTheirBlendParameters) {
    GameObject* body = nullptr;
    Animator* a = Person("Player", &body);
    // The cases share one animator and run in this order: a setter first takes back the flag of
    // the case before it, as crouch walk clears Sprint. Moving a case means moving those resets
    // too.
    struct Case {
        const char* label;
        std::function<void(Animator&)> set;
        // Both the speed and the direction are compared, so a side step that went forward would
        // fail.
        Vector3 velocity;  // in the body's frame
    } cases[] = {
        {"walk", [](Animator& x) { x.SetFloat("Forward", HumanoidLocomotion::kWalkForward); }, {0, 0, HumanoidLocomotion::kWalkSpeed}},
        {"run", [](Animator& x) { x.SetFloat("Forward", HumanoidLocomotion::kRunForward); }, {0, 0, HumanoidLocomotion::kRunSpeed}},
        {"sprint",
         [](Animator& x) {
             x.SetFloat("Forward", 1.f);
             x.SetBool("Sprint", true);
         },
         {0, 0, HumanoidLocomotion::kSprintSpeed}},
        {"crouch walk",
         [](Animator& x) {
             // Left set, Sprint would still be asking for the sprint while the crouch is measured.
             x.SetBool("Sprint", false);
             x.SetBool("Crouch", true);
             x.SetFloat("Forward", HumanoidLocomotion::kCrouchForward);
         },
         {0, 0, HumanoidLocomotion::kCrouchSpeed}},
        {"aimed side step",
         [](Animator& x) {
             x.SetBool("Crouch", false);
             x.SetBool("Strafe", true);
             // Only the sideways parameter should move the body here, so the forward value of the
             // crouch is cleared.
             x.SetFloat("Forward", 0);
             x.SetFloat("StrafeDir", 1);
         },
         {HumanoidLocomotion::kStrafeSpeed, 0, 0}},
        {"swim",
         [](Animator& x) {
             x.SetBool("Strafe", false);
             x.SetBool("IsOnWater", true);
             x.SetFloat("Forward", HumanoidLocomotion::kSwimForward);
         },
         {0, 0, HumanoidLocomotion::kSwimSpeed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.set(*a);
        Frames(60, 1.f / 30);  // settle into the state
        const Vector3 start = body->GetTransform()->Position();
        // 90 frames of 1/30 s are 3 seconds, which is where the factor 3 in the distance check
        // comes from.
        Frames(90, 1.f / 30);
        // The animator's velocity is turned into the body's own frame, so the direction the body
        // faces does not matter.
        const Vector3 local = body->GetTransform()->InverseTransformDirection(a->Velocity());
        EXPECT_LT(Vector3::Distance(local, c.velocity), 0.05f) << local.ToString(3);
        const float moved = Vector3::Distance(body->GetTransform()->Position(), start);
        // Checks the distance really covered against the reported speed: at 2 units per second the
        // body must have moved 6, give or take 0.1.
        EXPECT_NEAR(moved, c.velocity.Magnitude() * 3.f, 0.1f);
    }
    // Between the cycles the speed lies between theirs.
    a->SetBool("IsOnWater", false);
    // A value between the walk and run parameters must blend the two cycles instead of snapping to
    // one of them.
    a->SetFloat("Forward", 0.6f);
    Frames(60, 1.f / 30);
    EXPECT_GT(a->Velocity().Magnitude(), HumanoidLocomotion::kWalkSpeed);
    EXPECT_LT(a->Velocity().Magnitude(), HumanoidLocomotion::kRunSpeed);
}

// One player goes through the actions in turn. Each block ends its action and checks that the body
// is back where the next one can start, so the order of the blocks matters.
TEST_F(HumanoidContentTest, ThePlayersStatesAnswerTheGamesRequests) {
    GameObject* body = nullptr;
    Animator* a = Person("Player", &body);
    auto* events = body->AddComponent<VehicleEvents>();
    // One frame lets the controller enter its first state before anything is asked of it.
    Frame();
    EXPECT_TRUE(In(a, "Grounded"));

    a->SetBool("DoMelee", true);
    a->SetInteger("Melee", 3);
    Frames(3);
    // After three frames the punch may still be blending in or already be the current state, so
    // both count.
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("PunchRight1") || In(a, "PunchRight1"));
    // Released before the long wait, so that the punch plays once and the count below stays at 1.
    a->SetBool("DoMelee", false);
    Frames(60);
    EXPECT_TRUE(In(a, "Grounded"));
    EXPECT_EQ(Assistant::entered["MeleeHitAssistant"], 1);

    a->SetBool("Strafe", true);
    a->SetBool("RangedWeaponShoot", true);
    // The weapon type selects the shooting state, and 4 leads to the rifle.
    a->SetInteger("RangedWeaponType", 4);
    Frames(20);
    EXPECT_TRUE(In(a, "ShootRifle", 1));
    EXPECT_TRUE(In(a, "Strafe"));  // the legs go on below the shooting arms
    // The behaviour is updated while its state plays; more than 10 of the 20 frames leaves room
    // for the blend at the start.
    EXPECT_GT(Assistant::updated["ShootingAssistant"], 10);
    a->SetBool("RangedWeaponShoot", false);
    a->SetBool("Strafe", false);
    Frames(20);
    // With shooting switched off, the arm layer rests in a state of its own and leaves the arms to
    // the base layer.
    EXPECT_TRUE(In(a, "Empty", 1));

    a->SetFloat("Forward", 0.8f);
    // A trigger starts the climb, so nothing has to be reset afterwards. Start and end must each
    // arrive exactly once within the 60 frames.
    a->SetTrigger("ClimbLow");
    Frames(60);
    EXPECT_EQ(events->climbStarts, 1);
    EXPECT_EQ(events->climbEnds, 1);

    a->SetInteger("VehicleType", 0);
    a->SetTrigger("GetIn");
    // Long enough for the entering animation to finish and hand over to sitting, which is checked
    // together with the message sent on the way.
    Frames(90);
    EXPECT_TRUE(In(a, "SitCar"));
    EXPECT_EQ(events->tweaks, 1);
    a->SetTrigger("GetOut");
    Frames(90);
    EXPECT_TRUE(In(a, "Grounded"));
    EXPECT_EQ(events->exits, 1);

    a->SetTrigger("Die");
    Frames(10);
    EXPECT_TRUE(In(a, "Death"));
    // Death is not left by waiting; the test asks for Reset to bring the body back to the ground
    // states.
    a->SetTrigger("Reset");
    Frames(10);
    EXPECT_TRUE(In(a, "Grounded"));

    a->SetBool("DoSmash", true);
    Frames(5);
    // Held for five frames and then released, so the smash starts but does not repeat: one message
    // is expected.
    a->SetBool("DoSmash", false);
    Frames(60);
    EXPECT_EQ(events->smashes, 1);
}

TEST_F(HumanoidContentTest, NpcDriversLeaveTheirCarsByHowTheyLeftAndWalkersWalkOnRootMotion) {
    // The two flags and the state they must choose: neither gives a normal exit, force a
    // pulled-out driver, dead a falling body.
    struct Case {
        bool force, dead;
        const char* state;
    } cases[] = {{false, false, "NpcGetOutCar"}, {true, false, "PulledOutOfCar"}, {false, true, "CorpseFallOut"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Cleared in each pass, so the count below is 1 for each driver and does not add up over
        // the three cases.
        Assistant::entered.clear();
        Animator* npc = Person("SmartHumanoid");
        Frame();
        npc->SetBool("ForceGet", c.force);
        npc->SetBool("DeadInCar", c.dead);
        // The flags are set before the trigger, so they are in place when the controller picks the
        // exit.
        npc->SetTrigger("StartInCar");
        Frames(2);
        EXPECT_TRUE(In(npc, c.state));
        // Whichever exit is chosen, the state machine around the three states is entered once.
        EXPECT_EQ(Assistant::entered["ForceGetOutReset.machine"], 1);
    }
    GameObject* walker = nullptr;
    Animator* w = Person("QuietWalker", &walker);
    w->SetBool("Walk", true);
    // The first second lets the walk blend in, so that only steady walking is measured.
    Frames(30, 1.f / 30);
    const Vector3 start = walker->GetTransform()->Position();
    Frames(60, 1.f / 30);
    // 60 frames of 1/30 s are 2 seconds, so the way must be twice the walking speed.
    EXPECT_NEAR(Vector3::Distance(walker->GetTransform()->Position(), start), 2.f * HumanoidLocomotion::kWalkSpeed, 0.1f);
}

TEST_F(HumanoidContentTest, LoopingClipsCloseTheirCycleAndGetUpsLastAsTheGameTimesThem) {
    int loops = 0;
    for (const auto& clip : Content::HumanoidClips::Build()) {
        // What Build returns must also be in the library under the same name, as SetUp registered
        // it.
        ASSERT_TRUE(AnimationClipLibrary::Contains(clip->Name())) << clip->Name();
        if (!clip->IsLooping()) continue;
        ++loops;
        for (int32_t k = 0; k < int32_t(clip->Tracks().size()); ++k) {
            Quaternion first, last;
            // A track without a rotation has nothing to compare and is passed over.
            if (!clip->SampleRotation(k, 0, first)) continue;
            clip->SampleRotation(k, clip->Length(), last);
            // The pose at the end must equal the pose at time 0, or the body would jump each time
            // the cycle starts again.
            EXPECT_TRUE(first == last) << clip->Name() << " " << clip->Tracks()[size_t(k)].path;
        }
    }
    // Makes sure the loop above had something to check; with no looping clips it would pass
    // without testing anything.
    EXPECT_GT(loops, 20);
    // The constants are the durations other code can wait for, so a clip of another length would
    // leave the wait too short or too long.
    EXPECT_FLOAT_EQ(AnimationClipLibrary::Find("Humanoid/GetUpFromBack")->Length(),
                    Content::HumanoidClips::kGetUpFromBackLength);
    EXPECT_FLOAT_EQ(AnimationClipLibrary::Find("Humanoid/GetUpFromChest")->Length(),
                    Content::HumanoidClips::kGetUpFromChestLength);
    EXPECT_FLOAT_EQ(AnimationClipLibrary::Find("Humanoid/NpcGetOutCar")->Length(), Content::HumanoidClips::kNpcGetOutLength);
}

TEST_F(HumanoidContentTest, TheControllerFilesAreWrittenForTheDataFolderAndLoadByName) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / fmt::format("anim-data-{}", ::getpid());
    ASSERT_TRUE(ControllerGenerator::WriteAll(dir));
    // Load resolves its names against the data path, so the path has to point at the new folder
    // first.
    Platform::SetDataPath(dir.string());
    for (const std::string& name : ControllerGenerator::Names()) {
        EXPECT_TRUE(std::filesystem::exists(dir / "Controllers" / (name + ".json"))) << name;
        auto c = AnimatorController::Load("Controllers/" + name);
        ASSERT_TRUE(c) << name;
        // The controller is named by the path it was loaded with, without the ".json" ending.
        EXPECT_EQ(c->Name(), "Controllers/" + name);
    }
    GameObject* body = Instantiate(Templates::Get(HumanoidSkeleton::kTemplateName).Get());
    // The explicit string_view picks the overload that takes a name instead of a controller.
    EXPECT_TRUE(body->GetComponent<Animator>()->SetController(std::string_view("Controllers/Player")));
    // The data path is shared by the whole process, so it is turned away from the folder before
    // the folder is deleted.
    Platform::SetDataPath("");
    std::filesystem::remove_all(dir);
}

TEST_F(HumanoidContentTest, TheRagdollJoinsTheHitBonesWithConeTwistsAndHinges) {
    // 12 is the layer for the ragdoll's bones; the loop below checks that each part received it.
    Content::HumanoidRagdoll::RegisterTemplate(12);
    Handle<GameObject> t = Templates::Get(Content::HumanoidRagdoll::kTemplateName);
    ASSERT_TRUE(t);
    Transform* root = t->GetTransform();
    float mass = 0;
    int hinges = 0, cones = 0;
    for (const Content::RagdollPart& p : Content::HumanoidRagdoll::Parts()) {
        GameObject* bone = root->Find(HumanoidSkeleton::Path(p.bone))->GetGameObject();
        auto* body = bone->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr) << bone->Name();
        EXPECT_EQ(bone->Layer(), 12);
        mass += body->Mass();
        // The body this part should hang on; the joint found on the bone must be connected to
        // exactly this one.
        auto* parent = root->Find(HumanoidSkeleton::Path(p.connectedTo))->GetGameObject()->GetComponent<Rigidbody>();
        // A part has a hinge or a cone-twist joint. One with neither is accepted only if it is the
        // root, which hangs on nothing.
        if (auto* h = bone->GetComponent<HingeJoint>()) {
            ++hinges;
            EXPECT_EQ(h->ConnectedBody(), parent);
            EXPECT_TRUE(h->UseLimits());
            // The lower limit must lie below the upper one, or the joint would have no room to
            // bend.
            EXPECT_LT(h->Limits().min, h->Limits().max);
        } else if (auto* c = bone->GetComponent<CharacterJoint>()) {
            ++cones;
            EXPECT_EQ(c->ConnectedBody(), parent);
            EXPECT_GT(c->Swing1Limit().limit, 0.f);
        } else {
            EXPECT_EQ(p.bone, Content::BipedBone::Root) << bone->Name();
        }
    }
    EXPECT_EQ(hinges, 4);  // elbows and knees
    EXPECT_EQ(cones, 7);   // spine twice, head, shoulders, hips
    // The bodies' masses are summed as floats, so a small rounding difference is allowed.
    EXPECT_NEAR(mass, Content::HumanoidRagdoll::TotalMass(), 1e-3f);
    // An enabled animator would pose the same bones that physics is meant to move.
    EXPECT_FALSE(t->GetComponent<Animator>()->Enabled());
}

}  // namespace
