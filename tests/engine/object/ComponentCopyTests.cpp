// Instantiate copies every setting of the built-in components: each kind gets settings
// that differ from a new component's, and its clone must read the same.
#include <array>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/HeldHandles.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/object/EngineFixture.h"

namespace {

using namespace engine;

// One row of the table. Both functions take the game object and not a component, so the same read
// works on the original and on its clone. A setting takes part in the comparison only if read puts
// it into the text.
struct CopyCase {
    const char* kind;
    // Adds the component to the object with settings unlike a new one's.
    std::function<void(GameObject&)> configure;
    // The settings of the object's component, as text.
    std::function<std::string(GameObject&)> read;
};

// Writes each value followed by a space, so Join(1.5f, true) gives "1.5 1 ". Scoped enums have no
// stream output, so callers cast them to int. Floats print with up to six significant digits,
// which is enough for the short values used in the table.
template <typename... A>
std::string Join(const A&... a) {
    std::ostringstream s;
    ((s << a << ' '), ...);
    return s.str();
}
// Turns a vector into text so that it can be an argument of Join. Join(V({1, 2, 3}), true) gives
// "1 2 3  1 " with a double space, which is harmless as both sides are built the same way.
std::string V(const Vector3& v) { return Join(v.x, v.y, v.z); }
std::string V(const Vector2& v) { return Join(v.x, v.y); }

// Building the table only stores the functions. They run inside the test, when the fixture's
// engine is there to create components.
const CopyCase kCases[] = {
    {"Rigidbody",
     [](GameObject& g) {
         auto* rb = g.AddComponent<Rigidbody>();
         rb->SetMass(3.5f);
         rb->SetDrag(0.25f);
         rb->SetAngularDrag(0.5f);
         rb->SetUseGravity(false);
         rb->SetIsKinematic(true);
         rb->SetDetectCollisions(false);
         // This and the two modes below are enums, so the reader compares their integer values.
         rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
         rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
         rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
         rb->SetMaxAngularVelocity(20.0f);
         rb->SetMaxDepenetrationVelocity(3.0f);
         rb->SetSleepThreshold(0.1f);
         rb->SetSolverIterations(12);
         // Centre of mass, inertia tensor and tensor rotation are set by hand, on an object that
         // has no collider to derive them from.
         rb->SetCenterOfMass({0.0f, -0.5f, 0.25f});
         rb->SetInertiaTensor({2.0f, 3.0f, 4.0f});
         rb->SetInertiaTensorRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
     },
     [](GameObject& g) {
         auto* rb = g.GetComponent<Rigidbody>();
         // The order of values here is free, since original and clone go through the same
         // function. The tensor's rotation is compared through its ToString text.
         return Join(rb->Mass(), rb->Drag(), rb->AngularDrag(), rb->UseGravity(), rb->IsKinematic(),
                     rb->DetectCollisions(), int(rb->Constraints()), int(rb->Interpolation()),
                     int(rb->CollisionDetectionMode()), rb->MaxAngularVelocity(), rb->MaxDepenetrationVelocity(),
                     rb->SleepThreshold(), rb->SolverIterations(), V(rb->CenterOfMass()), V(rb->InertiaTensor()),
                     rb->InertiaTensorRotation().ToString());
     }},
    {"BoxCollider with an instance material",
     [](GameObject& g) {
         auto* box = g.AddComponent<BoxCollider>();
         box->SetCenter({1, 2, 3});
         box->SetSize({4, 5, 6});
         box->SetIsTrigger(true);
         // The enabled state belongs to the settings as well, so a disabled collider must give a
         // disabled clone.
         box->SetEnabled(false);
         box->SetContactOffset(0.05f);
         // Changes the material obtained from the collider itself; no material asset is assigned
         // in this case.
         box->Material()->SetBounciness(0.75f);
     },
     [](GameObject& g) {
         auto* box = g.GetComponent<BoxCollider>();
         // The bounciness is read from the effective material, so the clone has to end up with
         // 0.75 in the material it really uses.
         return Join(V(box->Center()), V(box->Size()), box->IsTrigger(), box->Enabled(), box->ContactOffset(),
                     box->EffectiveMaterial().Bounciness());
     }},
    {"WheelCollider",
     [](GameObject& g) {
         auto* w = g.AddComponent<WheelCollider>();
         w->SetCenter({0, 0.2f, 0});
         w->SetRadius(0.4f);
         w->SetSuspensionDistance(0.15f);
         // A whole record is passed at once; the reader takes it apart into spring, damper and
         // target position.
         w->SetSuspensionSpring({20000.0f, 3000.0f, 0.25f});
         w->SetMass(15.0f);
         w->SetWheelDampingRate(0.5f);
         w->SetForceAppPointDistance(0.1f);
         w->SetRollInfluence(0.4f);
         // The two friction curves differ in all five numbers, so a clone that mixed them up would
         // read differently.
         w->SetForwardFriction({0.5f, 2.0f, 0.9f, 0.6f, 1.5f});
         w->SetSidewaysFriction({0.3f, 1.5f, 0.6f, 0.8f, 1.25f});
         // Torques and steering angle are inputs that a driver changes while running, yet they
         // count as settings and must carry over too.
         w->SetMotorTorque(100.0f);
         w->SetBrakeTorque(50.0f);
         w->SetSteerAngle(15.0f);
     },
     [](GameObject& g) {
         auto* w = g.GetComponent<WheelCollider>();
         // References into the wheel, used at once in the line that builds the text.
         const auto& s = w->SuspensionSpring();
         const auto& f = w->ForwardFriction();
         const auto& side = w->SidewaysFriction();
         return Join(V(w->Center()), w->Radius(), w->SuspensionDistance(), s.spring, s.damper, s.targetPosition,
                     w->Mass(), w->WheelDampingRate(), w->ForceAppPointDistance(), w->RollInfluence(), f.extremumSlip, f.extremumValue,
                     f.asymptoteSlip, f.asymptoteValue, f.stiffness, side.stiffness, w->MotorTorque(),
                     w->BrakeTorque(), w->SteerAngle());
     }},
    {"HingeJoint",
     [](GameObject& g) {
         // The body is added first because a joint acts on the Rigidbody of its object. The clone
         // gets both components.
         g.AddComponent<Rigidbody>();
         auto* j = g.AddComponent<HingeJoint>();
         j->SetAnchor({0, 1, 0});
         j->SetAxis({0, 0, 1});
         // Turned off before the connected anchor is set, so that the anchor stays as given
         // instead of being worked out automatically.
         j->SetAutoConfigureConnectedAnchor(false);
         j->SetConnectedAnchor({2, 0, 0});
         j->SetBreakForce(500.0f);
         j->SetBreakTorque(250.0f);
         j->SetEnableCollision(true);
         j->SetUseSpring(true);
     },
     [](GameObject& g) {
         auto* j = g.GetComponent<HingeJoint>();
         return Join(V(j->Anchor()), V(j->Axis()), j->AutoConfigureConnectedAnchor(), V(j->ConnectedAnchor()),
                     j->BreakForce(), j->BreakTorque(), j->EnableCollision(), j->UseSpring());
     }},
    {"AudioSource",
     [](GameObject& g) {
         auto* a = g.AddComponent<AudioSource>();
         a->SetVolume(0.5f);
         a->SetPitch(1.5f);
         a->SetSpatialBlend(1.0f);
         // Minimum and maximum are set in ascending order and both are read back, so the pair has
         // to survive as a valid range.
         a->SetMinDistance(2.0f);
         a->SetMaxDistance(50.0f);
         a->SetRolloffMode(AudioRolloffMode::Linear);
         a->SetLoop(true);
         a->SetMute(true);
         // Play on awake and the listener pause flag have no effect on the other values, so only a
         // direct comparison shows whether they were copied.
         a->SetPlayOnAwake(false);
         a->SetIgnoreListenerPause(true);
     },
     [](GameObject& g) {
         auto* a = g.GetComponent<AudioSource>();
         return Join(a->Volume(), a->Pitch(), a->SpatialBlend(), a->MinDistance(), a->MaxDistance(),
                     int(a->RolloffMode()), a->Loop(), a->Mute(), a->PlayOnAwake(), a->IgnoreListenerPause());
     }},
    {"Animator",
     [](GameObject& g) {
         auto* a = g.AddComponent<Animator>();
         a->SetSpeed(2.0f);
         a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
         // A flag whose new value is true has to be set to false here, or a clone that simply kept
         // its defaults would pass.
         a->SetApplyRootMotion(false);
         a->SetFireEvents(false);
     },
     [](GameObject& g) {
         auto* a = g.GetComponent<Animator>();
         return Join(a->Speed(), int(a->UpdateMode()), a->ApplyRootMotion(), a->FireEvents());
     }},
    {"Animation",
     [](GameObject& g) {
         auto* a = g.AddComponent<Animation>();
         // Same reasoning for the legacy component: both values have to leave their defaults for
         // the comparison to mean something.
         a->SetPlayAutomatically(false);
         a->SetWrapMode(WrapMode::Loop);
     },
     [](GameObject& g) {
         auto* a = g.GetComponent<Animation>();
         return Join(a->PlayAutomatically(), int(a->GetWrapMode()));
     }},
    {"MeshFilter and MeshRenderer",
     [](GameObject& g) {
         // An empty mesh is enough, as the reader checks only that the clone has a mesh at all.
         g.AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>());
         auto* r = g.AddComponent<MeshRenderer>();
         r->SetShadowCasting(ShadowCastingMode::ShadowsOnly);
         r->SetReceiveShadows(false);
         r->SetSortingOrder(7);
         r->SetLightmapIndex(2);
         // Scale and offset share one vector; using 0.5 for the first pair and 0.25 for the second
         // keeps the pairs distinguishable.
         r->SetLightmapScaleOffset({0.5f, 0.5f, 0.25f, 0.25f});
     },
     [](GameObject& g) {
         auto* r = g.GetComponent<MeshRenderer>();
         // Taken into a local so that its four components can be printed one by one.
         const Vector4 l = r->LightmapScaleOffset();
         return Join(g.GetComponent<MeshFilter>()->SharedMesh() != nullptr, int(r->ShadowCasting()),
                     r->ReceiveShadows(), r->SortingOrder(), r->LightmapIndex(), l.x, l.y, l.z, l.w);
     }},
    {"ParticleSystem",
     [](GameObject& g) {
         auto* p = g.AddComponent<ParticleSystem>();
         // Main() gives access to the settings record itself, so its fields are assigned directly
         // instead of through setters.
         p->Main().duration = 2.0f;
         p->Main().loop = false;
         p->Main().gravityModifier = 0.5f;
         // Different values on the three axes, so a swapped or uniform scale would show.
         p->SetScale(Vector3(3.0f, 1.0f, 2.0f));
     },
     [](GameObject& g) {
         auto* p = g.GetComponent<ParticleSystem>();
         return Join(p->Main().duration, p->Main().loop, p->Main().gravityModifier, p->Scale().x, p->Scale().y,
                     p->Scale().z);
     }},
    {"Canvas",
     [](GameObject& g) {
         auto* c = g.AddComponent<Canvas>();
         c->SetSortingOrder(5);
         // Sorting override and sorting order are compared separately, since either could be lost
         // without the other.
         c->SetOverrideSorting(true);
         c->SetPixelPerfect(true);
         c->SetScaleFactor(2.0f);
         c->SetReferencePixelsPerUnit(50.0f);
     },
     [](GameObject& g) {
         auto* c = g.GetComponent<Canvas>();
         return Join(c->SortingOrder(), c->OverrideSorting(), c->PixelPerfect(), c->ScaleFactor(),
                     c->ReferencePixelsPerUnit());
     }},
    {"RectTransform and Text",
     [](GameObject& g) {
         // The rect comes from RectTransform::Of while configuring, whereas the reader only looks
         // it up with Find.
         auto* rt = RectTransform::Of(&g);
         rt->SetAnchorMin({0, 0});
         rt->SetAnchorMax({1, 1});
         rt->SetPivot({0, 1});
         // With the anchors on opposite corners of the parent, a negative size delta is an inset:
         // 20 less in width and 10 less in height.
         rt->SetSizeDelta({-20, -10});
         rt->SetAnchoredPosition({5, 6});
         auto* t = g.AddComponent<Text>();
         // Characters outside ASCII, so the text must be copied without any conversion that would
         // damage them.
         t->SetText("你好");
         t->SetFontName("Other");
         t->SetFontSize(30);
         t->SetAlignment(TextAnchor::MiddleCenter);
         t->SetResizeTextForBestFit(true);
         // The best-fit limits of 8 and 60 enclose the font size of 30.
         t->SetResizeTextMinSize(8);
         t->SetResizeTextMaxSize(60);
         t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
         t->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
         t->SetLineSpacing(1.5f);
         t->SetSupportRichText(false);
         t->SetFontStyle(Text::FontStyle::Bold);
         t->SetColor(Color(1, 0, 0, 1));
         t->SetRaycastTarget(false);
     },
     [](GameObject& g) {
         auto* rt = RectTransform::Find(&g);
         auto* t = g.GetComponent<Text>();
         // Rect and text settings go into one string, because a UI element needs both to look the
         // same. The text itself is streamed as it is.
         return Join(V(rt->AnchorMin()), V(rt->AnchorMax()), V(rt->Pivot()), V(rt->SizeDelta()),
                     V(rt->AnchoredPosition()), t->GetText(), t->FontName(), t->FontSize(), int(t->Alignment()),
                     t->ResizeTextForBestFit(), t->ResizeTextMinSize(), t->ResizeTextMaxSize(),
                     int(t->HorizontalOverflow()), int(t->VerticalOverflow()), t->LineSpacing(),
                     t->SupportRichText(), int(t->GetFontStyle()), t->GetColor().ToString(), t->RaycastTarget());
     }},
    {"Slider",
     [](GameObject& g) {
         auto* s = g.AddComponent<Slider>();
         s->SetDirection(Slider::Direction::TopToBottom);
         // The range comes before the value, so that 3 already lies within -5 to 5 when it is set.
         // It is also a whole number, so the whole-number setting leaves it alone.
         s->SetMinValue(-5.0f);
         s->SetMaxValue(5.0f);
         s->SetWholeNumbers(true);
         s->SetValueWithoutNotify(3.0f);
         s->SetInteractable(false);
         s->SetTransition(Selectable::Transition::None);
     },
     [](GameObject& g) {
         auto* s = g.GetComponent<Slider>();
         // Interactable and transition come from the selectable base and not from the slider, so
         // this covers inherited settings too.
         return Join(int(s->GetDirection()), s->MinValue(), s->MaxValue(), s->WholeNumbers(), s->Value(),
                     s->Interactable(), int(s->GetTransition()));
     }},
    {"Toggle, ToggleGroup and Button",
     [](GameObject& g) {
         // Group, toggle and button share one object, so the clone must recreate several
         // components side by side. The toggle is not assigned to the group here.
         g.AddComponent<ToggleGroup>()->SetAllowSwitchOff(true);
         auto* t = g.AddComponent<Toggle>();
         t->SetIsOnWithoutNotify(true);
         t->SetToggleTransition(Toggle::ToggleTransition::None);
         g.AddComponent<Button>()->SetInteractable(false);
     },
     [](GameObject& g) {
         auto* t = g.GetComponent<Toggle>();
         return Join(g.GetComponent<ToggleGroup>()->AllowSwitchOff(), t->IsOn(), int(t->GetToggleTransition()),
                     g.GetComponent<Button>()->Interactable());
     }},
    {"ScrollRect",
     [](GameObject& g) {
         auto* s = g.AddComponent<ScrollRect>();
         // Both scroll directions are off, so neither flag can match by way of the other's
         // default.
         s->SetHorizontal(false);
         s->SetVertical(false);
         s->SetMovementType(ScrollRect::MovementType::Clamped);
         s->SetElasticity(0.3f);
         s->SetInertia(false);
         s->SetDecelerationRate(0.5f);
         s->SetScrollSensitivity(4.0f);
     },
     [](GameObject& g) {
         auto* s = g.GetComponent<ScrollRect>();
         return Join(s->Horizontal(), s->Vertical(), int(s->GetMovementType()), s->Elasticity(), s->Inertia(),
                     s->DecelerationRate(), s->ScrollSensitivity());
     }},
    {"EventSystem",
     [](GameObject& g) { g.AddComponent<EventSystem>()->SetPixelDragThreshold(25); },
     [](GameObject& g) { return Join(g.GetComponent<EventSystem>()->PixelDragThreshold()); }},
};

class ComponentCopies : public enginetest::EngineTest {};

TEST_F(ComponentCopies, AClonedComponentKeepsEverySetting) {
    for (const CopyCase& c : kCases) {
        SCOPED_TRACE(c.kind);
        GameObject* original = GameObject::Create("original");
        c.configure(*original);
        // The text is taken before cloning, so a change that Instantiate made to the original
        // could not hide a difference.
        const std::string settings = c.read(*original);
        GameObject* copy = Instantiate(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(c.read(*copy), settings);
        Destroy(original);
        Destroy(copy);
        // A frame runs after both objects are destroyed, so that their removal is processed before
        // the next case creates its own.
        Frame();
    }
}

// Holds handles directly, in a container and in a nested record.
class Holder : public Behaviour {
public:
    // Puts a handle one level down, so that finding it means looking inside a member record.
    struct Link {
        Handle<Transform> to;
    };
    // The order of these members matters: the test below reads the collected handles by index,
    // first this one, then the list's elements, then the one in the link.
    Handle<GameObject> one;
    std::vector<Handle<GameObject>> many;
    Link link;
};

// Keeps a raw pointer, which no remap sees: the copy's pointer still points into the
// original.
class Rebuilder : public Behaviour {
public:
    // Null until the test sets it, so the first copy has nothing that could point back.
    Transform* raw = nullptr;
};

TEST_F(ComponentCopies, TheChecksSeeEveryCopiedHandleAndReferencesLeftPointingBack) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    // Parenting makes the child part of what Instantiate(root) copies.
    child->GetTransform()->SetParent(root->GetTransform());
    auto* holder = root->AddComponent<Holder>();
    holder->one = child;
    // The empty handle in the middle must be collected as well, since leaving it out would shift
    // the entries behind it.
    holder->many = {Handle<GameObject>(root), Handle<GameObject>(), Handle<GameObject>(child)};
    holder->link.to = child->GetTransform();
    auto* rebuilder = root->AddComponent<Rebuilder>();

    std::vector<HandleId> held = HeldHandles(*holder);
    // One single handle, three in the list and one in the link. By index they are child, root,
    // null, child and the child's transform.
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0], child->Id());
    EXPECT_EQ(held[1], root->Id());
    EXPECT_TRUE(held[2].IsNull());
    EXPECT_EQ(held[4], child->GetTransform()->Id());

    GameObject* copy = Instantiate(root);
    // The clone's hierarchy mirrors the original's, so its first child is the copy of child.
    GameObject* copyChild = copy->GetTransform()->GetChild(0)->GetGameObject();
    // A handle to an object inside the copied tree must lead to that object's copy, not to the
    // original.
    EXPECT_EQ(HeldHandles(*copy->GetComponent<Holder>())[0], copyChild->Id());
    // The objects a clone may no longer refer to: both game objects, their transforms and the
    // holder.
    const Object* originals[] = {root, root->GetTransform(), child, child->GetTransform(), holder};
    EXPECT_TRUE(MembersReferring(*copy->GetComponent<Holder>(), originals).empty());
    EXPECT_TRUE(MembersReferring(*copy->GetComponent<Rebuilder>(), originals).empty());
    // Set only after the first copy was made, so that the same check now has a stray reference to
    // find.
    rebuilder->raw = root->GetTransform();
    GameObject* second = Instantiate(root);
    // Proves that the empty results above mean something: a raw pointer is copied as it is and
    // gets reported, with the original transform as its target.
    EXPECT_EQ(MembersReferring(*second->GetComponent<Rebuilder>(), originals),
              std::vector<const Object*>{root->GetTransform()});
}

// Room no copy fills: the storage of per-instance state a copy starts empty.
class Gappy : public Behaviour {
public:
    // Points to the root itself, so in a copy it must be redirected to the copy.
    Handle<GameObject> target;
    // An empty optional leaves its storage unset. With room for 80 pointers, that is a wide
    // stretch of bytes keeping whatever the memory held before.
    NotCopied<std::optional<std::array<Transform*, 80>>> spare;
};

TEST_F(ComponentCopies, BytesNoMemberSetsNeverLookLikeAPointerIntoTheOriginal) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Gappy>()->target = root;
    const Object* originals[] = {root, root->GetTransform()};
    // Memory the copy may be given, left full of the original's address (freed lists
    // of the original's objects are just that).
    for (int round = 0; round < 4; ++round) {
        // The allocator is free to choose any block for the copy, so several rounds raise the
        // chance that it picks one of the prepared ones.
        std::vector<void*> blocks;
        for (int i = 0; i < 8; ++i) {
            // The same size as the component, which makes a freed block a likely candidate for the
            // copy's allocation.
            void* b = ::operator new(sizeof(Gappy));
            auto* words = static_cast<const void**>(b);
            // The cast to void yields the address of the complete object. Every pointer-sized word
            // of the block gets it, so any gap in the copy could show it.
            for (size_t k = 0; k < sizeof(Gappy) / sizeof(void*); ++k) words[k] = dynamic_cast<const void*>(root);
            blocks.push_back(b);
        }
        // Freed only after all eight are filled. Freeing inside the first loop could hand out the
        // same block each time and prepare just one.
        for (void* b : blocks) ::operator delete(b);
        GameObject* copy = Instantiate(root);
        const Gappy* gappy = copy->GetComponent<Gappy>();
        ASSERT_NE(gappy, nullptr);
        // The spare state must start empty in the copy, so its storage is exactly the part no
        // member has written.
        EXPECT_FALSE(gappy->spare.has_value());
        // The copy's own handle was redirected, so any reference reported here would come from
        // leftover bytes.
        EXPECT_TRUE(MembersReferring(*gappy, originals).empty()) << "round " << round;
        Destroy(copy);
        // Lets the destroyed copy go before the next round prepares its blocks.
        Frame();
    }
}

}  // namespace
