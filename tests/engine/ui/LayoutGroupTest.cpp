/*
 * These tests build small layout trees under a canvas, let the engine lay them out and compare the
 * resulting rectangles with hand-computed ones. The fixture makes a container and fills it with
 * children that carry layout hints; the test then adds a group or fitter, runs a frame and reads
 * the bounds back. Group and grid results are converted to the container's top-left corner, while
 * the fitter tests read screen bounds directly. Layout settings must be in place before the frame
 * or forced rebuild that applies them, because the bounds are read straight after it.
 */
#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

// Child sizes as a layout element reports them (-1: no opinion).
struct ChildSpec {
    float min = -1, preferred = -1, flexible = -1;
    // Counts where the group leaves child sizes alone: the "uncontrolled sizes" row expects a
    // width of 40 from here although the children prefer 90.
    Vector2 sizeDelta{40, 40};
    bool ignore = false;
};

// Where a child ended up, measured from the container's top-left corner (x right, y down).
struct Placed {
    float x, y, w, h;
};

class LayoutGroupTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas_ = MakeCanvas("Canvas");
    }
    // The container keeps its default anchors, which put it in the middle of the canvas; the
    // aspect ratio test relies on this when it expects a centre of (400, 300).
    GameObject* Container(Vector2 size) {
        GameObject* go = GameObject::Create("Container");
        go->GetTransform()->SetParent(canvas_->GetTransform(), false);
        RectTransform::Of(go)->SetSizeDelta(size);
        return go;
    }
    // Makes one child per spec, in order, so that index i in the result matches specs[i] and the
    // expected values. The three hints go to the width when axis is 0 and to the height otherwise;
    // the other axis keeps the layout element's defaults, which is why the vertical tests set a
    // preferred width afterwards. Names restart at Child0 on each call, so they are not unique
    // within a parent filled twice.
    std::vector<GameObject*> Children(GameObject* parent, const std::vector<ChildSpec>& specs, int axis) {
        std::vector<GameObject*> out;
        for (size_t i = 0; i < specs.size(); ++i) {
            const ChildSpec& s = specs[i];
            GameObject* go = GameObject::Create("Child" + std::to_string(i));
            go->GetTransform()->SetParent(parent->GetTransform(), false);
            RectTransform::Of(go)->SetSizeDelta(s.sizeDelta);
            auto* e = go->AddComponent<engine::LayoutElement>();
            e->SetIgnoreLayout(s.ignore);
            if (axis == 0) {
                e->SetMinWidth(s.min);
                e->SetPreferredWidth(s.preferred);
                e->SetFlexibleWidth(s.flexible);
            } else {
                e->SetMinHeight(s.min);
                e->SetPreferredHeight(s.preferred);
                e->SetFlexibleHeight(s.flexible);
            }
            out.push_back(go);
        }
        return out;
    }
    // Screen y grows upwards, so the distance from the top is the difference of the two upper
    // edges. A container 300 high that spans y 150 to 450 with a child whose top is at 390 gives y
    // = 60.
    static Placed PlacedIn(GameObject* container, GameObject* child) {
        const Rect c = Bounds(container), r = Bounds(child);
        return {r.x - c.x, c.YMax() - r.YMax(), r.width, r.height};
    }
    // Takes the measured placement first and the expected one second, and compares the four values
    // separately so that a failure names the case and the value that is off.
    static void ExpectPlaced(const Placed& a, const Placed& e, const std::string& what) {
        EXPECT_NEAR(a.x, e.x, 0.01f) << what << " x";
        EXPECT_NEAR(a.y, e.y, 0.01f) << what << " y";
        EXPECT_NEAR(a.w, e.w, 0.01f) << what << " w";
        EXPECT_NEAR(a.h, e.h, 0.01f) << what << " h";
    }
    GameObject* canvas_ = nullptr;
};

// Runs each row in a fresh 300-wide container, so that no group setting carries over from the row
// before.
TEST_F(LayoutGroupTest, HorizontalGroupSharesTheWidth) {
    struct Case {
        const char* name;
        engine::RectOffset padding;
        float spacing;
        bool control, expand;
        TextAnchor align;
        std::vector<ChildSpec> children;
        std::vector<float> x, w;  // per laid-out child
    };
    // The first three rows need 50 + 60 + 70 + 2 * 10 = 200 of 300 units. The 100 left over stay
    // at the right, are halved to a 50 unit margin by centring, or give each child 33.333 more.
    // Flexible weights 1, 2, 1 split a surplus of 150 into 37.5, 75 and 37.5. In the short row the
    // minimums add up to 150 and the preferred widths to 450, so 300 lies halfway and each child
    // gets 50 + 100 / 2 = 100. Left padding 10 and spacing 5 put the 40-wide children at 10, 55
    // and 100.
    const Case cases[] = {
        {"preferred sizes from the left", {}, 10, true, false, TextAnchor::UpperLeft,
         {{-1, 50}, {-1, 60}, {-1, 70}}, {0, 60, 130}, {50, 60, 70}},
        {"centred when nothing is flexible", {}, 10, true, false, TextAnchor::MiddleCenter,
         {{-1, 50}, {-1, 60}, {-1, 70}}, {50, 110, 180}, {50, 60, 70}},
        {"forced expansion shares the surplus", {}, 10, true, true, TextAnchor::UpperLeft,
         {{-1, 50}, {-1, 60}, {-1, 70}}, {0, 93.333f, 196.667f}, {83.333f, 93.333f, 103.333f}},
        {"flexible weights", {}, 0, true, false, TextAnchor::UpperLeft,
         {{-1, 50, 1}, {-1, 50, 2}, {-1, 50, 1}}, {0, 87.5f, 212.5f}, {87.5f, 125, 87.5f}},
        {"between minimum and preferred when short", {}, 0, true, false, TextAnchor::UpperLeft,
         {{50, 150}, {50, 150}, {50, 150}}, {0, 100, 200}, {100, 100, 100}},
        {"uncontrolled sizes keep their own width", {10, 0, 0, 0}, 5, false, false, TextAnchor::UpperLeft,
         {{-1, 90}, {-1, 90}, {-1, 90}}, {10, 55, 100}, {40, 40, 40}},
        {"an ignored child takes no place", {}, 10, true, false, TextAnchor::UpperLeft,
         {{-1, 50}, {-1, 999, -1, {40, 40}, true}, {-1, 60}}, {0, 60}, {50, 60}},
    };
    for (const Case& c : cases) {
        GameObject* container = Container({300, 100});
        auto* g = container->AddComponent<engine::HorizontalLayoutGroup>();
        g->SetPadding(c.padding);
        g->SetSpacing(c.spacing);
        g->SetChildControlWidth(c.control);
        g->SetChildForceExpandWidth(c.expand);
        g->SetChildAlignment(c.align);
        auto kids = Children(container, c.children, 0);
        Frame();
        // k counts the children that were laid out while i counts all of them, since the expected
        // lists have no entry for an ignored child. In the last row, child 2 is therefore compared
        // with entry 1, x = 60.
        size_t k = 0;
        for (size_t i = 0; i < kids.size(); ++i) {
            if (c.children[i].ignore) continue;
            const Placed p = PlacedIn(container, kids[i]);
            // The tolerance absorbs layout rounding and the three-decimal expected values, such as
            // 93.333 for 280 / 3.
            EXPECT_NEAR(p.x, c.x[k], 0.01f) << c.name << " child " << i;
            EXPECT_NEAR(p.w, c.w[k], 0.01f) << c.name << " child " << i;
            ++k;
        }
        engine::Destroy(container);
        Frame();
    }
}

// Checks both axes of a vertical group: the stacking order and spacing along y, and the alignment
// or expansion of the children across x.
TEST_F(LayoutGroupTest, VerticalGroupStacksFromTheTopAndAlignsAcross) {
    struct Case {
        const char* name;
        bool expandWidth;
        TextAnchor align;
        std::vector<Placed> expected;
    };
    // Heights 50, 60 and 70 with spacing 10 start at 0, 60 and 130 and use 200 of the 300 units.
    // Lower alignment moves the whole stack down by the remaining 100, to 100, 160 and 230,
    // without reversing the order. Across, a 40-wide child in the 100-wide container sits at 0, at
    // 30 when centred and at 60 on the right.
    const Case cases[] = {
        {"full width", true, TextAnchor::UpperLeft, {{0, 0, 100, 50}, {0, 60, 100, 60}, {0, 130, 100, 70}}},
        {"preferred width, left", false, TextAnchor::UpperLeft, {{0, 0, 40, 50}, {0, 60, 40, 60}, {0, 130, 40, 70}}},
        {"preferred width, centred", false, TextAnchor::UpperCenter,
         {{30, 0, 40, 50}, {30, 60, 40, 60}, {30, 130, 40, 70}}},
        {"lower right: stacked at the bottom", false, TextAnchor::LowerRight,
         {{60, 100, 40, 50}, {60, 160, 40, 60}, {60, 230, 40, 70}}},
    };
    for (const Case& c : cases) {
        GameObject* container = Container({100, 300});
        auto* g = container->AddComponent<engine::VerticalLayoutGroup>();
        g->SetSpacing(10);
        // With forced expansion the children would share the 100 spare units, and the lower right
        // row would have no free space to move the stack through.
        g->SetChildForceExpandHeight(false);
        g->SetChildForceExpandWidth(c.expandWidth);
        g->SetChildAlignment(c.align);
        auto kids = Children(container, {{-1, 50}, {-1, 60}, {-1, 70}}, 1);
        // Children() was given axis 1 and so set no widths. Without a preferred 40 the rows that
        // do not expand would have no known width to align.
        for (GameObject* k : kids) k->GetComponent<engine::LayoutElement>()->SetPreferredWidth(40);
        Frame();
        for (size_t i = 0; i < kids.size(); ++i)
            ExpectPlaced(PlacedIn(container, kids[i]), c.expected[i], std::string(c.name) + " child " + std::to_string(i));
        engine::Destroy(container);
        Frame();
    }
}

// Lays out five children per row of the table in a 300 x 200 container with 100 x 50 cells and 10
// unit gaps, so cell origins are 110 apart across and 60 apart down.
TEST_F(LayoutGroupTest, GridFillsCellsFromTheStartCorner) {
    using G = engine::GridLayoutGroup;
    struct Case {
        const char* name;
        G::Constraint constraint;
        int32_t count;
        G::Corner corner;
        G::Axis axis;
        TextAnchor align;
        std::vector<Vector2> cells;  // top-left of each child from the container's top-left
    };
    // Two columns take 210 units and three take 320, so the flexible grid settles on two. A fixed
    // count of three is kept even though it runs 20 past the container's right edge. Starting at
    // the upper right mirrors the columns inside that block, so the first child is at 220. The
    // centred block has two columns and three rows, 210 x 170, which leaves margins of (300 - 210)
    // / 2 = 45 and (200 - 170) / 2 = 15.
    const Case cases[] = {
        {"as many columns as fit", G::Constraint::Flexible, 0, G::Corner::UpperLeft, G::Axis::Horizontal,
         TextAnchor::UpperLeft, {{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
        {"three columns", G::Constraint::FixedColumnCount, 3, G::Corner::UpperLeft, G::Axis::Horizontal,
         TextAnchor::UpperLeft, {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"from the upper right", G::Constraint::FixedColumnCount, 3, G::Corner::UpperRight, G::Axis::Horizontal,
         TextAnchor::UpperLeft, {{220, 0}, {110, 0}, {0, 0}, {220, 60}, {110, 60}}},
        {"down the columns", G::Constraint::FixedRowCount, 2, G::Corner::UpperLeft, G::Axis::Vertical,
         TextAnchor::UpperLeft, {{0, 0}, {0, 60}, {110, 0}, {110, 60}, {220, 0}}},
        {"centred block", G::Constraint::FixedColumnCount, 2, G::Corner::UpperLeft, G::Axis::Horizontal,
         TextAnchor::MiddleCenter, {{45, 15}, {155, 15}, {45, 75}, {155, 75}, {45, 135}}},
    };
    for (const Case& c : cases) {
        GameObject* container = Container({300, 200});
        auto* g = container->AddComponent<G>();
        g->SetCellSize({100, 50});
        g->SetSpacing({10, 10});
        g->SetConstraint(c.constraint);
        // The flexible row has no count to give, so its 0 is not passed on.
        if (c.count > 0) g->SetConstraintCount(c.count);
        g->SetStartCorner(c.corner);
        g->SetStartAxis(c.axis);
        g->SetChildAlignment(c.align);
        // Default specs are enough here: the grid gives the children the cell size, so each one
        // must come out as 100 x 50 and not as its own 40 x 40.
        auto kids = Children(container, std::vector<ChildSpec>(5), 0);
        Frame();
        for (size_t i = 0; i < kids.size(); ++i)
            ExpectPlaced(PlacedIn(container, kids[i]), {c.cells[i].x, c.cells[i].y, 100, 50},
                         std::string(c.name) + " child " + std::to_string(i));
        engine::Destroy(container);
        Frame();
    }
}

// The ratio is width divided by height. Every case starts from a 100 x 100 element, so a mode that
// changes one side must leave the other at 100.
TEST_F(LayoutGroupTest, AspectRatioFitterKeepsTheRatio) {
    using M = engine::AspectRatioFitter::AspectMode;
    struct Case {
        const char* name;
        M mode;
        float ratio;
        Vector2 size;
    };
    // Ratio 2 turns a width of 100 into a height of 50, or a height of 100 into a width of 200.
    // Inside the 400 x 200 parent, ratio 1 is limited by the height (200 x 200) and ratio 4 by the
    // width (400 x 100). Enveloping takes the larger fit instead: ratio 1 needs 400 x 400 to cover
    // the parent's width.
    const Case cases[] = {
        {"width controls height", M::WidthControlsHeight, 2, {100, 50}},
        {"height controls width", M::HeightControlsWidth, 2, {200, 100}},
        {"fits inside a wide parent", M::FitInParent, 1, {200, 200}},
        {"fits inside, wider than the parent's ratio", M::FitInParent, 4, {400, 100}},
        {"envelops the parent", M::EnvelopeParent, 1, {400, 400}},
    };
    GameObject* parent = Container({400, 200});
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        RectTransform::Of(go)->SetSizeDelta({100, 100});
        auto* f = go->AddComponent<engine::AspectRatioFitter>();
        f->SetAspectMode(c.mode);
        f->SetAspectRatio(c.ratio);
        Frame();
        const Rect r = Bounds(go);
        EXPECT_NEAR(r.width, c.size.x, 0.01f) << c.name;
        EXPECT_NEAR(r.height, c.size.y, 0.01f) << c.name;
        // The size must change around the parent's centre, including where the element outgrows
        // the parent.
        EXPECT_NEAR(r.Center().x, 400, 0.01f) << c.name;
        EXPECT_NEAR(r.Center().y, 300, 0.01f) << c.name;
        engine::Destroy(go);
    }
}

// The group computes a preferred size from its children and the fitter on the same object applies
// it, replacing the 10 x 10 the list starts with. Across the stack the widest child decides; along
// it, heights, gaps and padding add up.
TEST_F(LayoutGroupTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
    GameObject* list = Container({10, 10});
    auto* g = list->AddComponent<engine::VerticalLayoutGroup>();
    g->SetPadding({0, 0, 10, 10});
    g->SetSpacing(5);
    auto* fit = list->AddComponent<engine::ContentSizeFitter>();
    fit->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    fit->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    auto kids = Children(list, {{-1, 30}, {-1, 30}, {-1, 30}}, 1);
    for (GameObject* k : kids) k->GetComponent<engine::LayoutElement>()->SetPreferredWidth(80);
    Frame();
    EXPECT_NEAR(Bounds(list).width, 80, 0.01f);
    // Here 10 + 90 + 10 + 10 = 120: top padding, three children, two gaps and bottom padding.
    EXPECT_NEAR(Bounds(list).height, 10 + 30 * 3 + 5 * 2 + 10, 0.01f);
    // Growing the list grows the fitted size in the same frame's layout.
    Children(list, {{-1, 30}}, 1)[0]->GetComponent<engine::LayoutElement>()->SetPreferredWidth(120);
    // Rebuilds the list at once, so the bounds below are current without another Frame(). The
    // fourth child brings the height to 10 + 120 + 15 + 10 = 155, and its preferred width of 120
    // replaces 80 as the widest.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*RectTransform::Of(list));
    EXPECT_NEAR(Bounds(list).width, 120, 0.01f);
    EXPECT_NEAR(Bounds(list).height, 10 + 30 * 4 + 5 * 3 + 10, 0.01f);

    // A text reports its natural width to a fitter.
    GameObject* label = Container({10, 10});
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetText("Start 开始游戏");
    label->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    // The expected width comes from the text generator for the same string and size, so the check
    // does not depend on particular font metrics.
    EXPECT_NEAR(Bounds(label).width, engine::TextGenerator::PreferredWidth("Start 开始游戏", 20), 0.01f);
    // The comparison above would also pass if both widths were zero; this rules that out.
    EXPECT_GT(Bounds(label).width, 0.0f);
}

}  // namespace
}  // namespace uitest
