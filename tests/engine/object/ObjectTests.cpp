/*
 * Checks the engine's object layer: handles, copying, templates, look-ups and transforms. Tests
 * build small hierarchies through GameObject::Create, then compare raw pointers with what handles
 * and searches return. Handles are the thread through the first half: they must empty on
 * destruction, follow a copied hierarchy and work through an interface. Templates are built by
 * registered factories outside every scene and become live only through Instantiate. The last
 * tests do the transform arithmetic and the change channels, which are shared by all transforms,
 * so each channel taken there is given back.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Holds one handle of each sort the copy test must tell apart, plus hp as plain data that a copy
// has to carry over.
struct Health : Behaviour {
    int hp = 10;
    Handle<GameObject> ownChild;     // inside the hierarchy: remapped on copy
    Handle<GameObject> outside;      // outside: kept
    std::vector<Handle<Health>> peers;  // handles in containers are remapped too
};

// Has no data or callbacks; it exists to be found by type. In the interface test it is added
// before Crate, so the look-up for IDamageable has to pass over a component that does not
// implement it.
struct Marker : Behaviour {};

// Shares no base with the engine's components, so a look-up can reach it only through the concrete
// component that implements it.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual int Damage() const = 0;
};

// With two polymorphic bases, the IDamageable pointer to a Crate need not have the same address as
// its Behaviour pointer, so look-ups and handles have to convert between them properly.
struct Crate : Behaviour, IDamageable {
    int Damage() const override { return 7; }
};

TEST_F(EngineTest, HandlesReadEmptyAfterDestroyAndNeverAliasLaterObjects) {
    GameObject* go = GameObject::Create("A");
    auto* h = go->AddComponent<Health>();
    Handle<GameObject> hg = go;
    Handle<Health> hh = h;
    EXPECT_EQ(sizeof(hg), 8u);
    EXPECT_TRUE(hg.IsActiveAndEnabled());
    // Both handles must read empty straight away, before Frame() runs, and the component's handle
    // goes with its object. The raw pointers go and h must not be used from here on.
    Destroy(go);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hh);
    EXPECT_EQ(hh.Get(), nullptr);
    Frame();
    // The freed slot is reused with a new generation.
    GameObject* b = GameObject::Create("B");
    EXPECT_FALSE(hg);
    // Comparing slots alone would make these two equal, so the generation has to take part in the
    // comparison.
    EXPECT_NE(Handle<GameObject>(b), hg);
    EXPECT_NE(b->GetInstanceID(), 0);
}

TEST_F(EngineTest, HandlesAcrossEnginesStayEmpty) {
    Handle<GameObject> stale = GameObject::Create("Old");
    // The old engine is torn down first on purpose. A plain assignment would construct the new one
    // while the old one still existed.
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{true});
    // The new engine needs an object of its own, or there would be nothing for the stale handle to
    // be confused with.
    GameObject::Create("New");
    EXPECT_FALSE(stale);
}

TEST_F(EngineTest, InterfaceHandlesAndLookUps) {
    GameObject* go = GameObject::Create("Crate");
    go->AddComponent<Marker>();
    go->AddComponent<Crate>();
    IDamageable* d = go->GetComponent<IDamageable>();
    ASSERT_NE(d, nullptr);
    // Built from the interface pointer alone, so the handle has to find the object behind it.
    // Destroying the GameObject must later empty this handle as well.
    Handle<IDamageable> h(d);
    EXPECT_EQ(h->Damage(), 7);
    EXPECT_EQ(FindObjectsOfType<IDamageable>().size(), 1u);
    Destroy(go);
    EXPECT_FALSE(h);
}

TEST_F(EngineTest, CopiesAreNamedCloneAndRemapInternalHandles) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Enemy");
    GameObject* child = GameObject::Create("Gun");
    child->GetTransform()->SetParent(root->GetTransform());
    // Set after parenting, so these numbers are relative to root.
    child->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
    auto* hp = root->AddComponent<Health>();
    auto* childHp = child->AddComponent<Health>();
    hp->hp = 42;
    hp->ownChild = child;
    hp->outside = outside;
    // One entry points back at the component that holds it and one at a component further down, so
    // both a self-reference and a reference to a child are remapped.
    hp->peers = {hp, childHp};

    // The position applies to the root of the copy. The child keeps its local offset (1, 2, 3) and
    // so lands at (11, 2, 3).
    auto* copy = Instantiate(root, Vector3(10, 0, 0), Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Enemy(Clone)");
    Transform* copyChild = copy->GetTransform()->Find("Gun");
    ASSERT_NE(copyChild, nullptr);
    // Only the root gets the "(Clone)" suffix. Children keep their names, so paths such as
    // Find("Gun") work in the copy too.
    EXPECT_EQ(copyChild->GetGameObject()->Name(), "Gun");
    EXPECT_TRUE(copyChild->Position() == Vector3(11, 2, 3));
    auto* copyHp = copy->GetComponent<Health>();
    EXPECT_EQ(copyHp->hp, 42);
    EXPECT_EQ(copyHp->ownChild.Get(), copyChild->GetGameObject());
    EXPECT_EQ(copyHp->outside.Get(), outside);
    ASSERT_EQ(copyHp->peers.size(), 2u);
    // The original pointed at itself here, so the copy must point at its own component and not
    // back at hp.
    EXPECT_EQ(copyHp->peers[0].Get(), copyHp);
    EXPECT_EQ(copyHp->peers[1].Get(), copyChild->GetComponent<Health>());
    EXPECT_NE(copy->GetInstanceID(), root->GetInstanceID());

    // Given a component, the copy's component comes back.
    Health* fromComponent = Instantiate(hp);
    ASSERT_NE(fromComponent, nullptr);
    EXPECT_NE(fromComponent, hp);
    // The whole object is copied, not just the component, so the new Health sits on a clone of its
    // own.
    EXPECT_EQ(fromComponent->GetGameObject()->Name(), "Enemy(Clone)");
}

TEST_F(EngineTest, TemplatesAreBuiltOnceOutsideEveryScene) {
    // The factory captures this local by reference, so the template is unregistered before the
    // function ends.
    int builds = 0;
    Templates::Register("Prefab/NPC/Guard", [&](GameObject& root) {
        ++builds;
        root.AddComponent<Recorder>("guard");
        GameObject* hat = GameObject::Create("Hat");
        hat->GetTransform()->SetParent(root.GetTransform());
    });
    Handle<GameObject> t = Templates::Get("Prefab/NPC/Guard");
    ASSERT_TRUE(t);
    // The name is the last segment of the path: "Prefab/NPC/Guard" gives "Guard".
    EXPECT_EQ(t->Name(), "Guard");
    EXPECT_TRUE(t->IsTemplate());
    EXPECT_TRUE(CallLog().empty());  // no callbacks outside scenes
    EXPECT_EQ(GameObject::Find("Guard"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(t->GetComponent<Recorder>(), nullptr);  // readable without placing it
    EXPECT_EQ(Templates::Get("Prefab/NPC/Guard"), t);
    EXPECT_EQ(builds, 1);

    GameObject* live = Instantiate(t);
    EXPECT_EQ(live->Name(), "Guard(Clone)");
    // Awake and OnEnable run inside Instantiate, as no frame has passed since. Start is not in the
    // log yet.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"guard.Awake", "guard.OnEnable"}));
    // The template has a Recorder too, but only the live copy counts.
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    Templates::Unregister("Prefab/NPC/Guard");
}

TEST_F(EngineTest, UnknownAndSelfReferencingTemplatesAreRefusedWithAnError) {
    LogCapture capture;
    EXPECT_FALSE(Templates::Get("Prefab/Nope"));
    EXPECT_EQ(capture.Count(LogType::Error, "Prefab/Nope"), 1);
    // The factory asks for its own path while it is still being built, which would recurse without
    // end if the registry did not detect it.
    Templates::Register("Prefab/Loop", [](GameObject&) { Templates::Get("Prefab/Loop"); });
    Handle<GameObject> loop = Templates::Get("Prefab/Loop");
    EXPECT_TRUE(loop);  // the outer build succeeds; the inner cycle is refused
    EXPECT_EQ(capture.Count(LogType::Error, "refers to itself"), 1);
    Templates::Unregister("Prefab/Loop");
}

TEST_F(EngineTest, ATemplateMayRegisterMoreTemplatesWhileItIsBuilt) {
    // The outer factory's captures must outlive the registry growing under it.
    const int tag = 7;
    std::vector<int> seen;
    // tag is held by value inside the stored callable and read after the 64 registrations, then
    // again after a nested build. Had the callable been moved or freed meanwhile, seen might not
    // hold 7 twice.
    Templates::Register("Prefab/Outer", [tag, &seen](GameObject& root) {
        for (int i = 0; i < 64; ++i)
            Templates::Register("Prefab/Inner" + std::to_string(i), [i](GameObject& r) { r.SetLayer(i % 8); });
        seen.push_back(tag);
        root.AddComponent<Recorder>("outer");
        // Asking for a different template during a build is allowed; only a cycle is refused.
        EXPECT_TRUE(Templates::Get("Prefab/Inner40"));
        seen.push_back(tag);
    });
    Handle<GameObject> outer = Templates::Get("Prefab/Outer");
    ASSERT_TRUE(outer);
    EXPECT_NE(outer->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(seen, (std::vector<int>{7, 7}));
    // 41 % 8 is 1, which shows that each inner factory kept its own i.
    EXPECT_EQ(Templates::Get("Prefab/Inner41")->Layer(), 1);
    for (int i = 0; i < 64; ++i) Templates::Unregister("Prefab/Inner" + std::to_string(i));
    Templates::Unregister("Prefab/Outer");
}

TEST_F(EngineTest, LookUpsFindActiveObjectsByNamePathAndTag) {
    GameObject* a = GameObject::Create("Root");
    GameObject* b = GameObject::Create("Mid");
    GameObject* c = GameObject::Create("Leaf");
    b->GetTransform()->SetParent(a->GetTransform());
    c->GetTransform()->SetParent(b->GetTransform());
    c->SetTag("Player");
    c->AddComponent<Marker>();
    EXPECT_EQ(GameObject::Find("Leaf"), c);
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), c);
    EXPECT_EQ(a->GetTransform()->Find("Mid/Leaf"), c->GetTransform());
    EXPECT_EQ(a->GetTransform()->Find("Leaf"), nullptr);  // direct-child paths only
    EXPECT_EQ(GameObject::FindWithTag("Player"), c);
    EXPECT_TRUE(c->GetTransform()->IsChildOf(a->GetTransform()));
    EXPECT_TRUE(c->GetTransform()->IsChildOf(c->GetTransform()));
    EXPECT_NE(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(c->GetComponentInParent<Transform>(), nullptr);
    // Only Mid is switched off, yet Leaf below it counts as inactive too. The searches after this
    // skip it unless they are told to include inactive objects.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(c->ToString(), "Leaf (GameObject)");
}

TEST_F(EngineTest, TransformHierarchyKeepsWorldPoseOnReparent) {
    GameObject* p = GameObject::Create("P");
    p->GetTransform()->SetPosition(Vector3(5, 0, 0));
    p->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("C");
    c->GetTransform()->SetPosition(Vector3(5, 0, 1));
    // With true the world pose is kept and the local pose is recomputed to fit the new parent.
    c->GetTransform()->SetParent(p->GetTransform(), true);
    EXPECT_TRUE(c->GetTransform()->Position() == Vector3(5, 0, 1));
    // +90 about Y turns +Z toward +X: the child one metre ahead in world Z is at local -X.
    EXPECT_TRUE(c->GetTransform()->LocalPosition() == Vector3(-1, 0, 0));
    p->GetTransform()->SetPosition(Vector3(0, 0, 0));
    // The child's local (-1, 0, 0), turned by the parent's +90 about Y, points along world +Z, so
    // with the parent at the origin it ends at (0, 0, 1).
    EXPECT_TRUE(c->GetTransform()->Position() == Vector3(0, 0, 1));
    EXPECT_TRUE(p->GetTransform()->TransformPoint(Vector3(0, 0, 1)) == Vector3(1, 0, 0));
    EXPECT_TRUE(p->GetTransform()->InverseTransformPoint(Vector3(1, 0, 0)) == Vector3(0, 0, 1));
    // With false the local numbers are kept instead, so the local (-1, 0, 0) now reads as the
    // world position.
    c->GetTransform()->SetParent(nullptr, false);
    EXPECT_TRUE(c->GetTransform()->Position() == Vector3(-1, 0, 0));
}

// Facilities hear the pose changes of the transforms they watch, on channels of their own.
TEST_F(EngineTest, WatchedTransformsReportPoseChangesOnTheirOwnChannels) {
    // The listener is a plain function with a void pointer, so Hook casts self back to the
    // recorder that was passed on registration. Two recorders show that the channels do not mix.
    struct Heard {
        std::vector<Transform*> moved;
        static void Hook(void* self, Transform& t) { static_cast<Heard*>(self)->moved.push_back(&t); }
    } a, b;
    const int32_t ca = Transform::AddChangeListener(&Heard::Hook, &a);
    const int32_t cb = Transform::AddChangeListener(&Heard::Hook, &b);
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    ASSERT_NE(ca, cb);
    Transform* parent = GameObject::Create("P")->GetTransform();
    Transform* child = GameObject::Create("C")->GetTransform();
    Transform* quiet = GameObject::Create("Q")->GetTransform();
    child->SetParent(parent);
    // Hearing a change takes both a registered channel and this flag on the transform. It is set
    // after SetParent, so that first parenting is not recorded.
    child->SetNotifyChanges(ca, true);
    quiet->SetNotifyChanges(cb, true);
    EXPECT_TRUE(child->NotifiesChanges(ca));
    EXPECT_FALSE(child->NotifiesChanges(cb));

    parent->SetPosition({1, 0, 0});  // through the parent
    child->SetLocalScale({2, 2, 2});
    // One entry comes from the parent's move and one from the child's own scale. The parent is
    // missing because it does not watch the channel.
    EXPECT_EQ(a.moved, (std::vector<Transform*>{child, child}));
    EXPECT_TRUE(b.moved.empty());
    quiet->Rotate({0, 10, 0});
    EXPECT_EQ(b.moved, std::vector<Transform*>{quiet});
    child->SetParent(nullptr);  // a new parent is a new pose too
    // The number of reports for one re-parenting is left open, so the count reached here becomes
    // the baseline for the checks below.
    const size_t heard = a.moved.size();
    EXPECT_GT(heard, 2u);
    (void)child->Position();  // reading moves nothing
    EXPECT_EQ(a.moved.size(), heard);

    // Shows both ways to silence a transform: clearing its flag, and removing the channel it
    // reports on.
    child->SetNotifyChanges(ca, false);
    Transform::RemoveChangeListener(cb);
    child->SetPosition({0, 1, 0});
    quiet->SetPosition({0, 1, 0});
    EXPECT_EQ(a.moved.size(), heard);
    EXPECT_EQ(b.moved.size(), 1u);

    // Channels run out rather than overwrite each other; a freed one is taken again.
    std::vector<int32_t> taken;
    // Takes channels until a negative result says there are none left. ca is still held, so it
    // must not turn up among them, while the freed cb may.
    for (int32_t c; (c = Transform::AddChangeListener(&Heard::Hook, &b)) >= 0;) taken.push_back(c);
    EXPECT_LE(taken.size(), size_t(Transform::kChangeChannels));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), ca), 0);
    for (int32_t c : taken) Transform::RemoveChangeListener(c);
    // The channels hold pointers to the locals a and b, so all of them must be removed before the
    // function returns.
    Transform::RemoveChangeListener(ca);
    quiet->SetNotifyChanges(Transform::kChangeChannels, true);  // out of range: ignored
    EXPECT_FALSE(quiet->NotifiesChanges(Transform::kChangeChannels));
}

}  // namespace
