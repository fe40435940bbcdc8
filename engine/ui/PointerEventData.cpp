/*
 * Forwards selection to the current EventSystem and keeps one pointer's press history. Without an
 * EventSystem the selected object reads as null and setting it does nothing.
 */
#include "engine/ui/PointerEventData.h"

#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

GameObject* BaseEventData::SelectedObject() const {
    EventSystem* es = EventSystem::Current();
    return es ? es->CurrentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* go) {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(go, *this);
}

void PointerEventData::SetPointerPress(GameObject* go) {
    // Clearing the press on release moves the object into lastPress_, which the double-click test
    // reads. Setting the same object again must not touch that history.
    if (pointerPress_.Get() == go) return;
    lastPress_ = pointerPress_;
    pointerPress_ = go;
}

void PointerEventData::ResetPointer() {
    // The id outlives the reset, so a slot reused for the same touch needs no new id.
    const int32_t id = pointerId_;
    Reset();
    position_ = delta_ = pressPosition_ = scrollDelta_ = Vector2{};
    button_ = InputButton::Left;
    pointerEnter_ = pointerPress_ = lastPress_ = rawPointerPress_ = pointerDrag_ = nullptr;
    currentRaycast_.Clear();
    pressRaycast_.Clear();
    hovered_.clear();
    dragging_ = false;
    eligibleForClick_ = false;
    useDragThreshold_ = true;
    clickCount_ = 0;
    clickTime_ = 0.0f;
    pointerId_ = id;
}

}  // namespace engine
