/*
 * These tests ask the event system which images lie under a screen point and check the names and
 * their order, topmost first. One scene of overlapping images is built for every test; the
 * parameterised test applies one change per case to it and probes the same point, so each expected
 * list shows the effect of that change alone. Canvases are updated after the change and before the
 * raycast, so hits are tested against the changed scene.
 */
#include <cctype>
#include <functional>

#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace uitest {
namespace {

using engine::GameObject;

// Two canvases with overlapping images at the screen centre:
//   Lower (sort 0): Back, then Front (a later sibling), both under a Group object.
//   Upper (sort 5): Top.
// plus a canvas without a raycaster (sort 10) that never takes hits.
struct Scene {
    GameObject* lower;
    GameObject* group;
    GameObject* back;
    GameObject* front;
    GameObject* upper;
    GameObject* top;
};

struct RaycastCase {
    const char* name;
    // Runs on the finished scene, before the canvases are updated. An empty body tests the scene
    // as built.
    std::function<void(Scene&)> change;
    std::vector<std::string> expected;  // hit names, topmost first
};

// Kept free of a test parameter so that plain tests can use the scene too.
class RaycastScene : public UITest {
protected:
    // The point (400, 300) lies inside all three images: Back spans 300 to 500 by 200 to 400,
    // Front 350 to 450 by 250 to 350, Top 380 to 420 by 280 to 320. Lower is created before Upper,
    // which the equal sort order case depends on. Group has no image of its own and so adds no
    // hit.
    Scene Build() {
        Scene s;
        s.lower = MakeCanvas("Lower", 0);
        s.group = MakeRect("Group", s.lower, 0, 0, kW, kH);
        s.back = MakeImage("Back", s.group, 300, 200, 200, 200);
        s.front = MakeImage("Front", s.group, 350, 250, 100, 100);
        s.upper = MakeCanvas("Upper", 5);
        s.top = MakeImage("Top", s.upper, 380, 280, 40, 40);
        // It covers the whole screen with the highest sort order of the scene as built, so if it
        // took hits, "Unhittable" would turn up in the expected lists.
        GameObject* silent = MakeCanvas("NoRaycaster", 10, false);
        MakeImage("Unhittable", silent, 0, 0, kW, kH);
        return s;
    }
    std::vector<std::string> HitsAt(float x, float y) {
        engine::PointerEventData data;
        data.SetPosition({x, y});
        std::vector<engine::RaycastResult> hits;
        eventSystem_->RaycastAll(data, hits);
        std::vector<std::string> names;
        for (size_t i = 0; i < hits.size(); ++i) {
            // Each result carries its own rank, which has to match its place in the sorted list.
            EXPECT_EQ(hits[i].index, int32_t(i));
            names.push_back(hits[i].gameObject->Name());
        }
        return names;
    }
};

class UIRaycastTest : public RaycastScene, public ::testing::WithParamInterface<RaycastCase> {};

TEST_P(UIRaycastTest, OrdersHitsTopmostFirst) {
    Scene s = Build();
    GetParam().change(s);
    // Called directly because no Frame() runs here; hierarchy, sorting and mask changes have to be
    // applied before the hits are collected.
    ui_->UpdateCanvases();
    EXPECT_EQ(HitsAt(400, 300), GetParam().expected);
}

// An image drops out when it, its canvas or a group above it stops taking hits; the remaining rows
// change only the order. A group on Upper affects just Top, and a group on Front leaves Back
// alone.
const RaycastCase kCases[] = {
    {"higher canvas, then later sibling", [](Scene&) {}, {"Top", "Front", "Back"}},
    {"not a raycast target", [](Scene& s) { s.top->GetComponent<engine::Image>()->SetRaycastTarget(false); },
     {"Front", "Back"}},
    {"a canvas group that does not block",
     [](Scene& s) { s.upper->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); }, {"Front", "Back"}},
    {"a canvas group that is not interactable",
     [](Scene& s) { s.front->AddComponent<engine::CanvasGroup>()->SetInteractable(false); }, {"Top", "Back"}},
    {"a group that ignores its parent group",
     [](Scene& s) {
         // This alone would remove both Back and Front, since both are under Group.
         s.group->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
         // Front's own group stops the parent's setting from reaching it and still blocks raycasts
         // itself, so Front stays in the list while Back goes.
         s.front->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
     },
     {"Top", "Front"}},
    {"sibling order", [](Scene& s) { s.front->GetTransform()->SetAsFirstSibling(); }, {"Top", "Back", "Front"}},
    {"sort order", [](Scene& s) { s.lower->GetComponent<engine::Canvas>()->SetSortingOrder(10); },
     {"Front", "Back", "Top"}},
    {"equal sort order: the later canvas is on top",
     [](Scene& s) { s.upper->GetComponent<engine::Canvas>()->SetSortingOrder(0); }, {"Top", "Front", "Back"}},
    {"inactive image", [](Scene& s) { s.front->SetActive(false); }, {"Top", "Back"}},
    {"disabled graphic", [](Scene& s) { s.front->GetComponent<engine::Image>()->SetEnabled(false); },
     {"Top", "Back"}},
    {"canvas without its raycaster",
     [](Scene& s) { engine::DestroyImmediate(s.upper->GetComponent<engine::GraphicRaycaster>()); },
     {"Front", "Back"}},
    {"clipped by a mask",
     [](Scene& s) {
         // The mask covers only the left half of Back; the point lies outside it.
         GameObject* mask = GameObject::Create("Mask");
         mask->GetTransform()->SetParent(s.lower->GetTransform(), false);
         // Anchored at the bottom-left corner and 390 wide, the mask ends 10 px short of the
         // probed x of 400.
         engine::RectTransform::Of(mask)->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {390, 600});
         mask->AddComponent<engine::RectMask2D>();
         // The world position is kept, so Front still covers the point and nothing but the mask
         // can remove it.
         s.front->GetTransform()->SetParent(mask->GetTransform(), true);
     },
     {"Top", "Back"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UIRaycastTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RaycastCase>& info) {
                             std::string n;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "sort order" becomes "sort_order". Case names have to stay
                             // distinct after this replacement. The cast is needed because isalnum
                             // is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Back spans 300 to 500 by 200 to 400. Counting the lower edges but not the upper ones means that
// two images sharing an edge never both claim a point on it.
TEST_F(RaycastScene, EdgesAndEmptySpace) {
    Build();
    ui_->UpdateCanvases();
    EXPECT_EQ(HitsAt(300, 200), (std::vector<std::string>{"Back"}));  // min edges are inside
    EXPECT_EQ(HitsAt(500, 400), std::vector<std::string>{});          // max edges are outside
    EXPECT_EQ(HitsAt(10, 10), std::vector<std::string>{});
}

}  // namespace
}  // namespace uitest
