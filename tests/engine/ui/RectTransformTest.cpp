/*
 * These tests check how anchors, pivot, position and size turn into rectangles, and how those
 * follow resizing, direct moves, reparenting, copying and canvas scaling. Nearly all of them place
 * children in one panel of known screen position and compare exact numbers. Bounds() gives the
 * screen rectangle, whereas GetRect() is relative to the element's own pivot. Geometry is read
 * right after a change, without a frame; the canvas scaler test is the exception and runs a frame
 * per case.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Compares with a small tolerance, since positions pass through float transforms; what names the
// case in a failure.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class RectTransformTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas_ = MakeCanvas("Canvas");
        // 400 x 200 in the middle of the 800 x 600 screen: (200, 200) to (600, 400).
        panel_ = GameObject::Create("Panel");
        panel_->GetTransform()->SetParent(canvas_->GetTransform(), false);
        RectTransform::Of(panel_)->SetSizeDelta({400, 200});
    }
    // Parents to the panel unless another parent is given. The child keeps default layout values
    // until the test sets them.
    GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent((parent ? parent : panel_)->GetTransform(), false);
        return go;
    }
    GameObject* canvas_ = nullptr;
    GameObject* panel_ = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect local, screen;
    };
    // An anchor is a fraction of the panel, position is the pivot's offset from it, and size is
    // added to the span between the anchors. For the inset row that is 400 - 20 by 200 - 40, or
    // 380 x 160. The top strip hangs from y = 400: 5 down, 30 high, so it starts at 365. In the
    // last row the anchors span 300 to 500, so the width is 200 + 10 = 210, centred on 400, which
    // starts at 295. The local rectangle starts at minus pivot times size, for example -190, -80.
    const Case cases[] = {
        {"centre point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {350, 275, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {210, 220, 100, 50}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {540, 340, 50, 50}},
        {"stretched, inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}, {210, 220, 380, 160}},
        {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 30}, {-200, -30, 400, 30}, {200, 365, 400, 30}},
        {"pivot moves the rect, not the anchor", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 50}, {0, -50, 100, 50},
         {400, 250, 100, 50}},
        {"stretched on x, point on y", {.25f, .5f}, {.75f, .5f}, {.5f, .5f}, {0, 10}, {10, 20}, {-105, -10, 210, 20},
         {295, 300, 210, 20}},
    };
    for (const Case& c : cases) {
        GameObject* go = Child(c.name);
        RectTransform* rt = RectTransform::Of(go);
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rt->GetRect(), c.local, c.name);
        ExpectRect(Bounds(go), c.screen, c.name);
        // Element world positions are screen positions with z = 0.
        EXPECT_NEAR(go->GetTransform()->Position().z, 0.0f, 1e-5f) << c.name;
        const Vector2 inside = c.screen.Center();
        EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(*rt, inside)) << c.name;
        // One unit past the upper right corner on both axes, so it is outside whatever the edge
        // rule is.
        EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(
            *rt, {c.screen.XMax() + 1, c.screen.YMax() + 1}))
            << c.name;
    }
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsAreAnotherWayToSetTheSameRectangle) {
    RectTransform* rt = RectTransform::Of(Child("Stretch"));
    rt->Set({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The offsets are measured from the matching corners of the panel: left 200 + 10, bottom 200 +
    // 20, right 600 - 30, top 400 - 40.
    ExpectRect(Bounds(rt->GetGameObject()), {210, 220, 360, 140}, "offsets");
    EXPECT_EQ(rt->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->OffsetMax(), Vector2(-30, -40));
    // The size delta is the maximum offset minus the minimum one: (-30 - 10, -40 - 20). With the
    // pivot in the middle, the anchored position is the midpoint of the two offsets, (-10, -10).
    EXPECT_EQ(rt->SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-10, -10));

    RectTransform* edge = RectTransform::Of(Child("Edge"));
    // Each call settles one axis, so two calls fix the corner: x = 600 - 10 - 50 = 540 and y = 400
    // - 5 - 20 = 375.
    edge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 50);
    edge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    ExpectRect(Bounds(edge->GetGameObject()), {540, 375, 50, 20}, "right/top edge");

    RectTransform* sized = RectTransform::Of(Child("Sized"));
    sized->Set({0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 10});
    // The anchors stay stretched over the 400-wide panel, so a width of 100 has to be stored as a
    // delta of 100 - 400 = -300.
    sized->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(sized->GetRect().width, 100, 1e-4f);
    EXPECT_NEAR(sized->SizeDelta().x, -300, 1e-4f);
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentRectangle) {
    GameObject* stretch = Child("Stretch");
    RectTransform::Of(stretch)->Set({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40});
    GameObject* corner = Child("Corner");
    RectTransform::Of(corner)->Set({0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 30});
    GameObject* grandchild = Child("Grandchild", stretch);
    RectTransform::Of(grandchild)->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});

    // The children are not touched. Stretch becomes 200 - 20 by 100 - 40, Corner stays 10, 20 from
    // the panel's lower left corner, and Grandchild hangs on the upper right corner of Stretch at
    // (490, 330).
    RectTransform::Of(panel_)->SetSizeDelta({200, 100});  // now (300, 250) to (500, 350)
    ExpectRect(Bounds(stretch), {310, 270, 180, 60}, "stretched child");
    ExpectRect(Bounds(corner), {310, 270, 30, 30}, "corner child");
    ExpectRect(Bounds(grandchild), {480, 320, 10, 10}, "grandchild of a stretched child");

    // The panel's anchored position does not change, so its new pivot, the lower left corner,
    // lands on (400, 300) and Corner moves to (410, 320).
    RectTransform::Of(panel_)->SetPivot({0, 0});  // the panel's corner moves to the screen centre
    ExpectRect(Bounds(corner), {410, 320, 30, 30}, "after the parent's pivot moved");
}

TEST_F(RectTransformTest, MovingTheTransformOrReparentingKeepsTheAnchoredPositionConsistent) {
    GameObject* go = Child("Item");
    RectTransform* rt = RectTransform::Of(go);
    rt->Set({0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 30});

    // Moved behind the rectangle's back: the anchored position follows.
    const engine::Vector3 p = go->GetTransform()->LocalPosition();
    // Local position and anchored position have different origins, so the test adds a difference
    // to the value it read: (10 + 15, 20 + 5) = (25, 25).
    go->GetTransform()->SetLocalPosition({p.x + 15, p.y + 5, p.z});
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(25, 25));
    // The anchor is the panel's lower left corner at (200, 200), so the world position (100, 100)
    // reads as (-100, -100).
    go->GetTransform()->SetPosition({100, 100, 0});
    ExpectRect(Bounds(go), {100, 100, 30, 30}, "world move");
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-100, -100));

    // A second parent: 100 x 100 at the screen's bottom-left corner.
    GameObject* other = GameObject::Create("Other");
    other->GetTransform()->SetParent(canvas_->GetTransform(), false);
    RectTransform::Of(other)->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});

    rt->SetAnchoredPosition({10, 20});
    // Keeping local values means keeping the layout, so the item moves on screen to sit 10, 20
    // from the new parent's corner.
    go->GetTransform()->SetParent(other->GetTransform(), false);  // local values kept
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(10, 20));
    ExpectRect(Bounds(go), {10, 20, 30, 30}, "reparented keeping local values");

    // Here the screen rectangle stays and the anchored position is recomputed against the panel's
    // corner: (10 - 200, 20 - 200).
    go->GetTransform()->SetParent(panel_->GetTransform(), true);  // world pose kept
    ExpectRect(Bounds(go), {10, 20, 30, 30}, "reparented keeping the world pose");
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-190, -180));
}

TEST_F(RectTransformTest, CopiesKeepTheirLayoutUnderANewParent) {
    GameObject* item = Child("Item");
    RectTransform::Of(item)->Set({1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 20});
    GameObject* other = GameObject::Create("Other");
    other->GetTransform()->SetParent(canvas_->GetTransform(), false);
    RectTransform::Of(other)->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});

    // The copy keeps its anchors and offsets and resolves them against Other, whose upper right
    // corner is (100, 100): x = 100 - 5 - 40 = 55, y = 100 - 5 - 20 = 75. The original still hangs
    // on the panel's corner at (600, 400).
    GameObject* copy = engine::Instantiate(item, other->GetTransform(), false);
    RectTransform* rt = RectTransform::Find(copy);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-5, -5));
    ExpectRect(Bounds(copy), {55, 75, 40, 20}, "copy under the other parent");
    ExpectRect(Bounds(item), {555, 375, 40, 20}, "original untouched");
}

TEST_F(RectTransformTest, CanvasCoversTheScreenAtTheScalersFactor) {
    struct Case {
        const char* name;
        engine::CanvasScaler::ScaleMode mode;
        engine::CanvasScaler::ScreenMatchMode match;
        float matchWeight;
        int32_t screenW, screenH;
        float expected;
    };
    using SM = engine::CanvasScaler::ScaleMode;
    using MM = engine::CanvasScaler::ScreenMatchMode;
    // Against the 800 x 600 reference, a 1600 x 900 screen is 2 times as wide and 1.5 times as
    // high. Expand takes the smaller factor and Shrink the larger one. A weight of one half gives
    // the geometric mean, sqrt(2 * 1.5) = sqrt(3), and not 1.75.
    const Case cases[] = {
        {"match width", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 0.0f, 1600, 900, 2.0f},
        {"match height", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 1.0f, 1600, 900, 1.5f},
        {"half way, in log space", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 0.5f, 1600, 900, std::sqrt(3.0f)},
        {"expand", SM::ScaleWithScreenSize, MM::Expand, 0.0f, 1600, 900, 1.5f},
        {"shrink", SM::ScaleWithScreenSize, MM::Shrink, 0.0f, 1600, 900, 2.0f},
        {"smaller screen", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 0.0f, 400, 300, 0.5f},
        {"constant pixel size", SM::ConstantPixelSize, MM::MatchWidthOrHeight, 0.0f, 1600, 900, 1.25f},
    };
    auto* scaler = canvas_->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({800, 600});
    // Takes effect in the constant pixel size row alone; the other rows derive their factor from
    // the screen.
    scaler->SetScaleFactor(1.25f);
    // Top-right corner item, 100 x 50 canvas units, 10 units in from the corner.
    GameObject* item = GameObject::Create("Item");
    item->GetTransform()->SetParent(canvas_->GetTransform(), false);
    RectTransform::Of(item)->Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    // All rows share one canvas and scaler, so each sets mode, match and weight again and leaves
    // nothing over from the row before.
    for (const Case& c : cases) {
        scaler->SetUiScaleMode(c.mode);
        scaler->SetScreenMatchMode(c.match);
        scaler->SetMatchWidthOrHeight(c.matchWeight);
        engine::Screen::SetSize(c.screenW, c.screenH);
        // The new screen size and scaler settings reach the canvas during the frame.
        Frame();
        const float s = canvas_->GetComponent<engine::Canvas>()->ScaleFactor();
        EXPECT_NEAR(s, c.expected, 1e-4f) << c.name;
        const float w = float(c.screenW), h = float(c.screenH);
        ExpectRect(canvas_->GetComponent<engine::Canvas>()->PixelRect(), {0, 0, w, h}, c.name);
        // The margin scales with the item: its right edge is 10 * s from the screen's and its
        // width is 100 * s, hence 110 * s. At a factor of 2 on 1600 x 900 the item is 200 x 100 at
        // (1380, 780).
        ExpectRect(Bounds(item), {w - 110 * s, h - 60 * s, 100 * s, 50 * s}, c.name);
    }
}

}  // namespace
}  // namespace uitest
