/*
 * Turns the frame's touches, or the desktop mouse, into pointer events on UI objects. Process
 * gives each touch a slot, fills its event data and raycasts, then runs press handling, hover
 * changes and dragging; slots not seen in the frame are retired at the end. The slots carry the
 * press, drag, hover and click state from frame to frame. The raycast has to come first, since the
 * press, hover and drop steps work on the object it finds.
 */
#include "engine/ui/PointerProcessor.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {
namespace {

// Two presses on the same object closer than this count as a double click.
constexpr float kDoubleClickSeconds = 0.3f;

// Finds the nearest object on both parent chains, a and b themselves included. Null means that one
// is missing or that they lie under different roots.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = a->GetTransform(); t1; t1 = t1->Parent())
        for (Transform* t2 = b->GetTransform(); t2; t2 = t2->Parent())
            if (t1 == t2) return t1->GetGameObject();
    return nullptr;
}

}  // namespace

PointerProcessor::PointerProcessor() { hits_.reserve(64); }

// Drops all pointer state without sending exit, up or end-drag events.
void PointerProcessor::Clear() {
    for (Slot& s : slots_) {
        s.used = s.seen = s.ended = false;
        s.data.ResetPointer();
    }
}

// Searches all slots for the id before claiming the first free one, so a touch keeps its slot even
// when an earlier one is free. Returns null when all are taken, and Process then skips that touch
// for the frame.
PointerProcessor::Slot* PointerProcessor::Acquire(int32_t id) {
    Slot* free = nullptr;
    for (Slot& s : slots_) {
        if (s.used && s.data.PointerId() == id) {
            if (s.ended) {
                // A new touch with the id of one that lifted last frame.
                s.ended = false;
                s.data.ResetPointer();
            }
            return &s;
        }
        if (!s.used && !free) free = &s;
    }
    if (!free) return nullptr;
    free->used = true;
    free->ended = false;
    free->data.ResetPointer();
    free->data.SetPointerId(id);
    return free;
}

const PointerEventData* PointerProcessor::Find(int32_t id) const {
    for (const Slot& s : slots_)
        if (s.used && s.data.PointerId() == id) return &s.data;
    return nullptr;
}

bool PointerProcessor::IsPointerOverGameObject(int32_t id) const {
    const PointerEventData* d = Find(id);
    return d && d->PointerCurrentRaycast().IsValid();
}

// hits_ is scratch space shared by all pointers and holds only the latest raycast. A miss
// overwrites the stored result too, so no old hit lingers in IsPointerOverGameObject.
GameObject* PointerProcessor::Raycast(EventSystem& es, PointerEventData& d) {
    es.RaycastAll(d, hits_);
    if (hits_.empty()) {
        d.SetPointerCurrentRaycast(RaycastResult{});
        return nullptr;
    }
    d.SetPointerCurrentRaycast(hits_.front());
    return hits_.front().gameObject.Get();
}

void PointerProcessor::Process(EventSystem& es) {
    for (Slot& s : slots_) s.seen = false;
    // On a desktop the left button drives touch 0, which stays the hovering mouse after release.
    const bool desktopMouse = !Input::TouchSupported() && Input::MouseAsTouch();
    bool pointer0Touched = false;
    for (const Touch& t : Input::Touches()) {
        Slot* s = Acquire(t.fingerId);
        if (!s) continue;
        s->seen = true;
        PointerEventData& d = s->data;
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (t.fingerId == 0) pointer0Touched = true;
        d.Reset();
        d.SetPosition(t.position);
        d.SetDelta(t.deltaPosition);
        d.SetScrollDelta(Vector2::Zero());
        d.SetButton(InputButton::Left);
        GameObject* current = Raycast(es, d);
        ProcessPress(es, d, current, pressed, released);
        if (!released) {
            HandlePointerExitAndEnter(d, current);
            ProcessDrag(es, d);
        } else if (!(desktopMouse && t.fingerId == 0)) {
            // A lifted finger leaves whatever it was over.
            HandlePointerExitAndEnter(d, nullptr);
            // The slot stays in use for the rest of this frame, so Find still answers for the
            // released id. The last loop frees it next frame unless the id returns.
            s->ended = true;
        }
    }
    // Covers frames in which the mouse has no touch 0: hover and scroll only, with no press or
    // drag step. Touches have their scroll set to zero above, so scroll events are sent from here
    // alone.
    if (desktopMouse && !pointer0Touched) {
        if (Slot* s = Acquire(0)) {
            s->seen = true;
            PointerEventData& d = s->data;
            const Vector3 m = Input::MousePosition();
            d.Reset();
            d.SetPosition({m.x, m.y});
            d.SetDelta(Input::MouseDelta());
            d.SetScrollDelta(Input::MouseScrollDelta());
            d.SetButton(InputButton::Left);
            GameObject* current = Raycast(es, d);
            HandlePointerExitAndEnter(d, current);
            if (d.IsScrolling()) ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current, d);
        }
    }
    for (Slot& s : slots_) {
        if (!s.used || s.seen) continue;
        // Gone without a release (or released last frame): leave quietly.
        PointerEventData& d = s.data;
        // An ended slot had its exit and end-drag on release and must not get them twice. Dragging
        // is checked as well because a drag object is recorded at press time, before any drag has
        // begun.
        if (!s.ended) {
            HandlePointerExitAndEnter(d, nullptr);
            if (d.PointerDrag() && d.Dragging()) ExecuteEvents::Execute<IEndDragHandler>(d.PointerDrag(), d);
        }
        s.used = false;
        s.ended = false;
        d.ResetPointer();
    }
}

// Handles both ends of a press. The press records the position, raycast, press target and drag
// target; the release turns that record into up, click or drop, and end-drag events, then clears
// it. current is null when the pointer is over nothing.
void PointerProcessor::ProcessPress(EventSystem& es, PointerEventData& d, GameObject* current, bool pressed,
                                    bool released) {
    if (pressed) {
        d.SetEligibleForClick(true);
        // A zero delta makes ProcessDrag return early this frame, so a drag begins on a later one.
        d.SetDelta(Vector2::Zero());
        d.SetDragging(false);
        d.SetUseDragThreshold(true);
        d.SetPressPosition(d.Position());
        d.SetPointerPressRaycast(d.PointerCurrentRaycast());
        // Pressing anywhere but the selected object (or its selectable parent) clears the selection.
        GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
        if (selectable != es.CurrentSelectedGameObject()) es.SetSelectedGameObject(nullptr, d);
        // A new touch has had no earlier frame in which to enter the object, so enter is sent
        // before pointer down.
        if (d.PointerEnter() != current) HandlePointerExitAndEnter(d, current);
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, d);
        // An object that handles clicks but not pointer down still becomes the press target, so
        // the release can match it.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        const float now = Time::UnscaledTime();
        // For the mouse, whose slot outlives the release, presses on one object at 1.0 s and 1.2 s
        // count 1 and then 2; a next press at 1.6 s is 0.4 s later and counts 1 again. The time
        // runs from press to press.
        if (newPressed && newPressed == d.LastPress() && now - d.ClickTime() < kDoubleClickSeconds)
            d.SetClickCount(d.ClickCount() + 1);
        else
            d.SetClickCount(1);
        d.SetClickTime(now);
        // Must follow the LastPress comparison above, because a changed target overwrites
        // LastPress.
        d.SetPointerPress(newPressed);
        d.SetRawPointerPress(current);
        d.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(current));
        if (GameObject* drag = d.PointerDrag()) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d);
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.PointerPress(), d);
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        GameObject* press = d.PointerPress();
        // A click needs the release to resolve to the object that took the press: pressing A and
        // releasing over B sends up to A and no click. A drop is considered only when no click was
        // sent.
        if (press && press == clickHandler && d.EligibleForClick())
            ExecuteEvents::Execute<IPointerClickHandler>(press, d);
        else if (d.PointerDrag() && d.Dragging())
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, d);
        d.SetEligibleForClick(false);
        // Cleared after the up, click and drop events so that their handlers can still read the
        // press; this call also hands the object to LastPress.
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
        // End-drag follows the drop, and Dragging is cleared after both, so the handlers still see
        // a drag in progress.
        if (GameObject* drag = d.PointerDrag(); drag && d.Dragging())
            ExecuteEvents::Execute<IEndDragHandler>(drag, d);
        d.SetDragging(false);
        d.SetPointerDrag(nullptr);
    }
}

// Begins a drag once the pointer is far enough from where it was pressed, then sends a drag event
// on each frame with movement. A pointer held still sends nothing, but its drag stays open.
void PointerProcessor::ProcessDrag(EventSystem& es, PointerEventData& d) {
    GameObject* drag = d.PointerDrag();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.Dragging()) {
        const float threshold = float(es.PixelDragThreshold());
        // Squared lengths avoid a square root. With a threshold of 10, an offset of (6, 8) gives
        // 100 >= 100 and starts the drag, while (6, 7) gives 85 and does not.
        const bool start = !d.UseDragThreshold() ||
                           (d.PressPosition() - d.Position()).SqrMagnitude() >= threshold * threshold;
        if (start) {
            // Begin-drag handlers run while Dragging is still false; the first drag event follows
            // in the same call.
            ExecuteEvents::Execute<IBeginDragHandler>(drag, d);
            d.SetDragging(true);
        }
    }
    if (!d.Dragging()) return;
    // A drag that began elsewhere takes the press away: no click on release.
    if (d.PointerPress() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.PointerPress(), d);
        d.SetEligibleForClick(false);
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<IDragHandler>(drag, d);
}

// Moves the hover to newEnter, sending exits upward from the old object and enters upward from the
// new one, each stopping at their common ancestor. Going from one button to its sibling in a
// panel, the buttons get exit and enter and the panel gets neither.
void PointerProcessor::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    auto& hovered = d.MutableHovered();
    // With either side missing there is no common ancestor to stop at, so everything still listed
    // as hovered is exited.
    if (!newEnter || !d.PointerEnter()) {
        for (size_t i = 0; i < hovered.size(); ++i) ExecuteEvents::Execute<IPointerExitHandler>(hovered[i].Get(), d);
        hovered.clear();
        if (!newEnter) {
            d.SetPointerEnter(nullptr);
            return;
        }
    }
    if (d.PointerEnter() == newEnter) return;
    GameObject* common = FindCommonRoot(d.PointerEnter(), newEnter);
    if (GameObject* old = d.PointerEnter()) {
        for (Transform* t = old->GetTransform(); t; t = t->Parent()) {
            GameObject* g = t->GetGameObject();
            if (g == common) break;
            ExecuteEvents::Execute<IPointerExitHandler>(g, d);
            const Handle<GameObject> h(g);
            // Only the exited objects leave the list; shared ancestors stay in it for a later
            // exit.
            std::erase(hovered, h);
        }
    }
    // Switched between the two walks, so exit handlers read the old entered object and enter
    // handlers the new one.
    d.SetPointerEnter(newEnter);
    // With no common ancestor the walk runs to the root, so a first entry reaches the object and
    // then all its parents, innermost first.
    for (Transform* t = newEnter->GetTransform(); t && t->GetGameObject() != common; t = t->Parent()) {
        GameObject* g = t->GetGameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(g, d);
        hovered.push_back(Handle<GameObject>(g));
    }
}

}  // namespace engine
