/*
 * These tests inject touches or mouse input, run frames and compare the exact order of the pointer
 * events that components receive. The logging components append to one shared list, and Take()
 * hands over what has gathered since the last call, so each comparison covers one stretch of
 * input. Most gestures put a Frame() after each injected step, since events are delivered while
 * the frame runs. The last test bypasses input and sends events to objects directly.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "UITestFixture.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExecuteEvents.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::PointerEventData;

// One list serves all logging components and outlives each test, so the fixture has to empty it
// between tests.
std::vector<std::string>& Events() {
    static std::vector<std::string> log;
    return log;
}

// Builds entries of the form "Panel:Down:2": object name, event, pointer id. Expected lists use
// the same text, so object names have to differ within a test.
void Record(const engine::Component* c, const char* what, const PointerEventData& e) {
    Events().push_back(c->GetGameObject()->Name() + ":" + what + ":" + std::to_string(e.PointerId()));
}

// Handles presses, clicks and hovering.
class PointerLog : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
public:
    // The overrides only record. Which handler interfaces the class implements decides what it can
    // receive: it has no drag handlers, so a drag that starts on it has to find a receiver further
    // up.
    void OnPointerDown(PointerEventData& e) override { Record(this, "Down", e); }
    void OnPointerUp(PointerEventData& e) override { Record(this, "Up", e); }
    void OnPointerClick(PointerEventData& e) override { Record(this, "Click", e); }
    void OnPointerEnter(PointerEventData& e) override { Record(this, "Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Record(this, "Exit", e); }
};

// Handles presses and drags (a scroll list, a stick).
class DragLog : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    // There are no enter or exit handlers here, so hover changes over such an object leave no
    // entries in the expected lists.
    void OnPointerDown(PointerEventData& e) override { Record(this, "Down", e); }
    void OnPointerUp(PointerEventData& e) override { Record(this, "Up", e); }
    void OnPointerClick(PointerEventData& e) override { Record(this, "Click", e); }
    void OnBeginDrag(PointerEventData& e) override { Record(this, "BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Record(this, "Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Record(this, "EndDrag", e); }
};

// Fails on purpose, to show that an exception in one handler is contained and does not stop the
// next.
class Thrower : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

class PointerEventsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Events().clear();
        canvas_ = MakeCanvas("Canvas");
    }
    // The list is emptied after the base teardown, so anything recorded while the scene is taken
    // down is dropped as well.
    void TearDown() override {
        UITest::TearDown();
        Events().clear();
    }
    // Swapping moves the entries out and leaves the shared list empty, ready for the next part of
    // the test.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Events());
        return out;
    }
    GameObject* canvas_ = nullptr;
};

using Log = std::vector<std::string>;

// The touch lands on Icon, which is the topmost image but has no handlers, so its parent Panel
// receives the events. A finger does not hover: entering comes with the press and leaving follows
// the release.
TEST_F(PointerEventsTest, ATapGoesToTheNearestHandlerUpTheHierarchy) {
    GameObject* panel = MakeImage("Panel", canvas_, 100, 100, 200, 200);
    panel->AddComponent<PointerLog>();
    MakeImage("Icon", panel, 150, 150, 50, 50);  // no handlers of its own
    Frame();
    Tap(2, 160, 160);
    EXPECT_EQ(Take(), (Log{"Panel:Enter:2", "Panel:Down:2", "Panel:Up:2", "Panel:Click:2", "Panel:Exit:2"}));
    // Disabled handlers are passed over; the tap reaches nothing.
    panel->GetComponent<PointerLog>()->SetEnabled(false);
    Tap(2, 160, 160);
    EXPECT_EQ(Take(), Log{});
}

// The press belongs to A until the finger lifts, so A gets the Up although the pointer is over B
// by then. Hovering follows the pointer instead, which gives A its exit and B its enter on the
// move. A click needs press and release on the same object, so neither gets one.
TEST_F(PointerEventsTest, ReleasingOverAnotherObjectIsNoClick) {
    MakeImage("A", canvas_, 100, 100, 100, 100)->AddComponent<PointerLog>();
    MakeImage("B", canvas_, 300, 100, 100, 100)->AddComponent<PointerLog>();
    Frame();
    Press(0, 150, 150);
    Frame();
    Move(0, 350, 150);
    Frame();
    Lift(0, 350, 150);
    Frame();
    EXPECT_EQ(Take(), (Log{"A:Enter:0", "A:Down:0", "A:Exit:0", "B:Enter:0", "A:Up:0", "B:Exit:0"}));
}

// Moving from x 150 to 155 stays below the threshold and reports nothing. At 170 the distance is
// 20, and BeginDrag and the first Drag arrive in the same frame. The first gesture ends off the
// object without a click; the second ends on it, and the click falls between Up and EndDrag.
TEST_F(PointerEventsTest, DragStartsPastTheThresholdAndStaysWithItsReceiver) {
    MakeImage("Stick", canvas_, 100, 100, 200, 200)->AddComponent<DragLog>();
    Frame();
    Press(1, 150, 150);
    Frame();
    Move(1, 155, 150);  // under the 10 px threshold
    Frame();
    EXPECT_EQ(Take(), Log{"Stick:Down:1"});
    Move(1, 170, 150);
    Frame();
    Move(1, 500, 150);  // off the object: drag events still go to it
    Frame();
    Lift(1, 500, 150);
    Frame();
    EXPECT_EQ(Take(), (Log{"Stick:BeginDrag:1", "Stick:Drag:1", "Stick:Drag:1", "Stick:Up:1", "Stick:EndDrag:1"}));

    // Dragged and released over itself: the press and the drag are one object, so it clicks.
    Press(1, 150, 150);
    Frame();
    Move(1, 200, 200);
    Frame();
    Lift(1, 200, 200);
    Frame();
    EXPECT_EQ(Take(),
              (Log{"Stick:Down:1", "Stick:BeginDrag:1", "Stick:Drag:1", "Stick:Up:1", "Stick:Click:1", "Stick:EndDrag:1"}));
}

// Item takes the press, but only List handles drags. Once the pointer has moved 20 px, List begins
// dragging and Item gets its Up at once, so no click follows although the finger lifts over Item.
TEST_F(PointerEventsTest, ADragThatBeganOnTheParentTakesThePressAway) {
    GameObject* list = MakeImage("List", canvas_, 100, 100, 300, 300);
    list->AddComponent<DragLog>();
    MakeImage("Item", list, 150, 150, 100, 50)->AddComponent<PointerLog>();
    Frame();
    Press(0, 200, 170);
    Frame();
    Move(0, 200, 190);
    Frame();
    // Back to 5 px from the press point. The threshold matters for starting a drag, not for
    // keeping it, so List still gets a second Drag.
    Move(0, 200, 175);
    Frame();
    Lift(0, 200, 175);
    Frame();
    EXPECT_EQ(Take(), (Log{"Item:Enter:0", "Item:Down:0", "List:BeginDrag:0", "Item:Up:0", "List:Drag:0",
                           "List:Drag:0", "List:EndDrag:0", "Item:Exit:0"}));
}

TEST_F(PointerEventsTest, PointersAreTrackedByTouchIndex) {
    MakeImage("A", canvas_, 100, 100, 100, 100)->AddComponent<PointerLog>();
    MakeImage("B", canvas_, 300, 100, 100, 100)->AddComponent<PointerLog>();
    Frame();
    Press(0, 150, 150);
    // Both presses fall into the same frame; their events come out pointer by pointer, all of 0
    // before all of 5.
    Press(5, 350, 150);
    Frame();
    EXPECT_TRUE(eventSystem_->IsPointerOverGameObject(0));
    EXPECT_TRUE(eventSystem_->IsPointerOverGameObject(5));
    // Index 3 has not been touched yet. Further down it is pressed on empty screen, and the answer
    // is still false.
    EXPECT_FALSE(eventSystem_->IsPointerOverGameObject(3));
    Lift(5, 350, 150);
    Frame();
    Lift(0, 150, 150);
    Frame();
    EXPECT_EQ(Take(), (Log{"A:Enter:0", "A:Down:0", "B:Enter:5", "B:Down:5", "B:Up:5", "B:Click:5", "B:Exit:5",
                           "A:Up:0", "A:Click:0", "A:Exit:0"}));
    Press(3, 600, 500);  // empty screen
    Frame();
    EXPECT_FALSE(eventSystem_->IsPointerOverGameObject(3));
    Lift(3, 600, 500);
    Frame();
}

TEST_F(PointerEventsTest, DesktopMouseHoversAsPointerZero) {
    // With touch off, the mouse drives pointer 0 and can hover before any button is pressed.
    engine::Input::SetTouchSupported(false);
    MakeImage("A", canvas_, 100, 100, 100, 100)->AddComponent<PointerLog>();
    Frame();
    engine::Input::InjectMouseMove(150, 150);
    Frame();
    EXPECT_TRUE(eventSystem_->IsPointerOverGameObject(0));
    engine::Input::InjectMouseButton(0, true);
    Frame();
    engine::Input::InjectMouseButton(0, false);
    Frame();
    // An idle frame after the release gives a wrongly repeated enter or an early exit the chance
    // to show up in the log.
    Frame();
    engine::Input::InjectMouseMove(500, 500);
    Frame();
    EXPECT_FALSE(eventSystem_->IsPointerOverGameObject(0));
    // Still hovering after the click: the exit comes when the mouse leaves.
    EXPECT_EQ(Take(), (Log{"A:Enter:0", "A:Down:0", "A:Up:0", "A:Click:0", "A:Exit:0"}));
}

// Backdrop is an image without a selectable component, so pressing it clears the selection just as
// pressing empty screen does.
TEST_F(PointerEventsTest, PressingSelectsASelectableAndPressingElsewhereClears) {
    GameObject* button = MakeImage("Button", canvas_, 100, 100, 100, 50);
    button->AddComponent<engine::Button>();
    MakeImage("Backdrop", canvas_, 400, 100, 100, 100);
    Frame();
    Tap(0, 120, 120);
    EXPECT_EQ(eventSystem_->CurrentSelectedGameObject(), button);
    Tap(0, 450, 150);
    EXPECT_EQ(eventSystem_->CurrentSelectedGameObject(), nullptr);
    // Selects the button again; otherwise the last check would pass on the null left by the
    // Backdrop tap.
    Tap(0, 120, 120);
    Tap(0, 700, 500);  // nothing at all under the pointer
    EXPECT_EQ(eventSystem_->CurrentSelectedGameObject(), nullptr);
}

TEST_F(PointerEventsTest, GameCodeCanSendAnyEventToAnObject) {
    GameObject* target = MakeImage("Target", canvas_, 0, 0, 10, 10);
    // Added before PointerLog so that it is called first; the click logged by PointerLog then
    // proves that delivery went on after the exception.
    target->AddComponent<Thrower>();
    target->AddComponent<PointerLog>();
    GameObject* child = MakeImage("Child", target, 0, 0, 5, 5);

    // Interfaces work with the engine's look-ups and handles.
    ASSERT_NE(target->GetComponent<engine::IPointerClickHandler>(), nullptr);
    EXPECT_EQ(child->GetComponent<engine::IPointerClickHandler>(), nullptr);
    engine::Handle<engine::IPointerEnterHandler> enter(target->GetComponent<engine::IPointerEnterHandler>());
    // The cast gives the address of the interface part inside PointerLog, which with several base
    // classes can differ from the object's own address. The handle must refer to that same part.
    EXPECT_EQ(enter.Get(), static_cast<engine::IPointerEnterHandler*>(target->GetComponent<PointerLog>()));

    PointerEventData data;
    data.SetPointerId(7);
    engine::LogCapture capture;
    EXPECT_TRUE(engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(target, data));
    // The throwing handler is logged; the next handler still runs.
    EXPECT_EQ(Take(), Log{"Target:Click:7"});
    // An assertion, not an expectation, because the next line reads the last entry and needs one
    // to exist.
    ASSERT_EQ(capture.Count(engine::LogType::Error), 1);
    EXPECT_NE(capture.Entries().back().message.find("boom"), std::string::npos);

    // Child has no press handler, so the search climbs and returns the object that handled the
    // event. Plain Execute stays on the given object and reports false, so Down is logged once.
    EXPECT_EQ(engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerDownHandler>(child, data), target);
    EXPECT_FALSE(engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(child, data));
    EXPECT_EQ(Take(), Log{"Target:Down:7"});

    // Pointer handlers need pointer data.
    engine::BaseEventData plain;
    // The handler is not called with plain data; the mismatch is logged instead, which raises the
    // error count from 1 to 2.
    engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(target, plain);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2);

    engine::Destroy(target);
    // No frame runs after Destroy: the handle is already empty and Execute already finds nothing
    // to call.
    EXPECT_FALSE(enter);
    EXPECT_FALSE(engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(target, data));
}

}  // namespace
}  // namespace uitest
