/*
 * Drives two virtual input axes from a finger on an on-screen stick, and checks the path from raw
 * touches to axis values. The component registers its axes when enabled, follows the finger that
 * pressed it, and removes the axes when disabled. Pointer events carry a finger id, and the stored
 * id decides which drags and releases count. The test feeds touches in screen pixels and runs a
 * frame after each, before reading the axes.
 */
#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransformUtility.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::VirtualInput;

// An on-screen stick: the finger's offset from the stick's centre, over its radius, is
// written to two virtual axes while it is held; letting go recentres them.
class TouchStick : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IPointerUpHandler {
public:
    // Distance from the centre, in the rectangle's local units, at which the deflection reaches 1.
    float radius = 50.0f;
    // The axis names must not change while the component is enabled, since OnDisable unregisters
    // whatever they hold at that moment.
    std::string horizontal = "Horizontal";
    std::string vertical = "Vertical";

    void OnEnable() override {
        VirtualInput::RegisterVirtualAxis(horizontal);
        VirtualInput::RegisterVirtualAxis(vertical);
    }
    void OnDisable() override {
        // Recentre first, while the axes are still registered.
        Write({0, 0});
        VirtualInput::UnregisterVirtualAxis(horizontal);
        VirtualInput::UnregisterVirtualAxis(vertical);
    }
    // The latest finger to press takes over; drags and releases of an earlier one are then
    // ignored.
    void OnPointerDown(PointerEventData& e) override {
        pointer_ = e.PointerId();
        Follow(e);
    }
    void OnDrag(PointerEventData& e) override {
        if (e.PointerId() == pointer_) Follow(e);
    }
    // The end of a drag and the lift can both arrive for one finger. Whichever comes first clears
    // pointer_, and the other then no longer matches.
    void OnEndDrag(PointerEventData& e) override { Release(e); }
    void OnPointerUp(PointerEventData& e) override { Release(e); }

private:
    void Follow(const PointerEventData& e) {
        engine::Vector2 local;
        auto* rt = engine::RectTransform::Find(GetGameObject());
        // If the point cannot be mapped onto the rectangle, the axes keep their last values.
        if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.Position(), nullptr, local)) return;
        // Subtracting the rectangle's centre makes the offset independent of where the pivot lies.
        const engine::Vector2 offset = local - rt->GetRect().Center();
        // Clamping the length rather than each component keeps the direction: (300, 0) / 50 = (6,
        // 0) becomes (1, 0), while (0.5, -0.5), about 0.71 long, passes unchanged.
        Write(engine::Vector2::ClampMagnitude(offset / radius, 1.0f));
    }
    void Release(const PointerEventData& e) {
        if (e.PointerId() != pointer_) return;
        pointer_ = -1;
        Write({0, 0});
    }
    void Write(const engine::Vector2& v) {
        VirtualInput::SetAxis(horizontal, v.x);
        VirtualInput::SetAxis(vertical, v.y);
    }
    // Id of the finger being followed, or -1 when there is none.
    int32_t pointer_ = -1;
};

TEST_F(UITest, TouchStickDrivesTheVirtualAxes) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* stick = MakeImage("Stick", canvas, 50, 50, 150, 150);  // centre (125, 125)
    stick->AddComponent<TouchStick>();
    MakeImage("Button", canvas, 600, 50, 100, 100);
    Frame();
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));

    Press(3, 125, 125);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    // 25 px right and 25 px down from the centre, over a radius of 50, gives (0.5, -0.5).
    Move(3, 150, 100);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -0.5f);
    // Past the rim, and off the stick altogether: full deflection along the same direction.
    Move(3, 425, 125);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);

    // A second finger elsewhere does not disturb the stick.
    Press(4, 650, 100);
    Frame();
    Lift(4, 650, 100);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);

    Lift(3, 425, 125);
    Frame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);

    // Deactivating runs OnDisable at once, so the axis is gone without another frame.
    stick->SetActive(false);
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
}

}  // namespace
}  // namespace uitest
