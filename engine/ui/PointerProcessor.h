#pragma once
// Turns the frame's touches (the mouse is touch 0 on a desktop) into UI events: enter and
// exit as the topmost hit changes, down to the nearest handler of the hit, up and click to
// the object that took down, drag to the handler found at down once the pointer has moved
// past the threshold. On a desktop the mouse also hovers as pointer 0 with no button held.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class EventSystem;
class GameObject;

class PointerProcessor {
public:
    static constexpr int32_t kMaxPointers = Input::kMaxTouches + 1;

    PointerProcessor();

    // One frame of pointer input.
    void Process(EventSystem& es);
    // Forgets every pointer (after a scene change), without events.
    void Clear();

    const PointerEventData* Find(int32_t pointerId) const;
    bool IsPointerOverGameObject(int32_t pointerId) const;

private:
    struct Slot {
        bool used = false;
        bool seen = false;
        bool ended = false;  // the touch lifted; freed next frame
        PointerEventData data;
    };

    Slot* Acquire(int32_t pointerId);
    GameObject* Raycast(EventSystem& es, PointerEventData& d);
    void ProcessPress(EventSystem& es, PointerEventData& d, GameObject* current, bool pressed, bool released);
    void ProcessDrag(EventSystem& es, PointerEventData& d);
    static void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);

    std::array<Slot, kMaxPointers> slots_;
    std::vector<RaycastResult> hits_;
};

}  // namespace engine
