// A trigger carried by an animated bone, switched on around a body part that is already
// inside it, reports that part once: not again while the bone keeps moving inside the part,
// not for the body's other parts, and once more only after it is switched off and on.
#include <map>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using namespace animtest;

namespace {

constexpr const char* kArm = "Hips/Spine/Chest/RUpperArm";
constexpr const char* kHand = "Hips/Spine/Chest/RUpperArm/RLowerArm/RHand";

// Counts what the trigger's object hears, by the other collider's object.
struct TriggerLog : Behaviour {
    std::map<std::string, int> enters, exits;
    void OnTriggerEnter(Collider& c) override { ++enters[c.GetGameObject()->Name()]; }
    void OnTriggerExit(Collider& c) override { ++exits[c.GetGameObject()->Name()]; }
};

// The arm swinging forward and back a little, so the hand sweeps about 10 cm.
std::shared_ptr<AnimationClip> SwingClip() {
    auto c = std::make_shared<AnimationClip>("Swing");
    for (int i = 0; i <= 8; ++i) {
        const float t = 0.5f * float(i) / 8.f;
        c->AddRotationKey(kArm, t, Quaternion::Euler(12.f * std::sin(2 * Mathf::PI * t / 0.5f), 0, 0));
    }
    c->SetLength(0.5f);
    c->SetWrapMode(WrapMode::Loop);
    return c;
}

struct Mode {
    const char* name;
    AnimatorUpdateMode mode;
};

class AnimatedBoneTrigger : public AnimationTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        E().AddModule(std::make_unique<PhysicsModule>());
        Physics::SetGravity(Vector3::Zero());
        Register(SwingClip());
        rig = MakeRig();
        auto* animator = rig->AddComponent<Animator>();
        animator->SetController(Controller(R"({"layers": [{"name": "Base", "states": [{"name": "Swing", "motion": "Swing"}]}]})"));
        animator->SetUpdateMode(GetParam().mode);
        hand = rig->GetTransform()->Find(kHand);

        // The striking sensor: a kinematic body of its own on the hand, off.
        GameObject* go = GameObject::Create("Sensor");
        go->GetTransform()->SetParent(hand, false);
        sensor = go->AddComponent<SphereCollider>();
        sensor->SetRadius(0.12f);
        sensor->SetIsTrigger(true);
        sensor->SetEnabled(false);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        log = go->AddComponent<TriggerLog>();
        Frames(5, 0.02f);

        // A body whose arm part stands around the hand's whole sweep; its leg far off.
        GameObject* body = GameObject::Create("Body");
        body->GetTransform()->SetPosition(hand->Position() + Vector3(0, 0, 1.5f));
        auto* bodyRb = body->AddComponent<Rigidbody>();
        bodyRb->SetIsKinematic(true);
        auto part = [&](const char* name, const Vector3& at, const Vector3& size) {
            GameObject* p = GameObject::Create(name);
            p->GetTransform()->SetParent(body->GetTransform(), false);
            p->GetTransform()->SetPosition(at);
            p->AddComponent<BoxCollider>()->SetSize(size);
        };
        part("ArmPart", hand->Position(), {0.7f, 0.7f, 0.7f});
        part("LegPart", hand->Position() + Vector3(0, -1.5f, 1.5f), {0.3f, 0.8f, 0.3f});
        Frames(5, 0.02f);
    }

    GameObject* rig = nullptr;
    Transform* hand = nullptr;
    SphereCollider* sensor = nullptr;
    TriggerLog* log = nullptr;
};

TEST_P(AnimatedBoneTrigger, SwitchedOnAroundAPartReportsItOnce) {
    // The bone moves.
    const Vector3 before = hand->Position();
    Frames(6, 0.02f);
    ASSERT_GT((hand->Position() - before).Magnitude(), 0.01f);
    EXPECT_TRUE(log->enters.empty());

    sensor->SetEnabled(true);
    Frames(60, 0.02f);
    EXPECT_EQ(log->enters, (std::map<std::string, int>{{"ArmPart", 1}}));
    EXPECT_TRUE(log->exits.empty());

    // Off and on again: a new window, one more report.
    sensor->SetEnabled(false);
    Frames(3, 0.02f);
    sensor->SetEnabled(true);
    Frames(30, 0.02f);
    EXPECT_EQ(log->enters, (std::map<std::string, int>{{"ArmPart", 2}}));
    EXPECT_TRUE(log->exits.empty());
}

INSTANTIATE_TEST_SUITE_P(UpdateModes, AnimatedBoneTrigger,
                         ::testing::Values(Mode{"Normal", AnimatorUpdateMode::Normal},
                                           Mode{"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics}),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

}  // namespace
