#pragma once
// The current event system: the selected object, the drag threshold, UI raycasts and
// whether a pointer is over the UI. The UI module feeds it pointer input each frame; it
// creates one when a canvas is in play and the scene has none.
#include <cstdint>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

class EventSystem final : public UIBehaviour {
public:
    EventSystem() = default;
    EventSystem(const EventSystem&) = default;

    // The most recently enabled event system in play, or null.
    static EventSystem* Current();
    static void SetCurrent(EventSystem* es);

    GameObject* CurrentSelectedGameObject() const { return runtime_.selected.Get(); }
    GameObject* FirstSelectedGameObject() const { return firstSelected_.Get(); }
    void SetFirstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
    // Sends deselect to the old object and select to the new one.
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool AlreadySelecting() const { return runtime_.selecting; }

    // Pixels a pointer must move before a drag begins.
    int32_t PixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int32_t px) { dragThreshold_ = px < 0 ? 0 : px; }

    // True when the pointer (a touch index; the desktop mouse is 0) is over a UI object.
    bool IsPointerOverGameObject(int32_t pointerId = 0) const;
    // Hits under the pointer's position, topmost first. Reuses the capacity of results.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    void Start() override;
    void OnDisable() override;

private:
    Handle<GameObject> firstSelected_;
    int32_t dragThreshold_ = 10;
    // Selection belongs to the live system; a copy starts with none.
    struct Runtime {
        Handle<GameObject> selected;
        bool selecting = false;
        BaseEventData dummy;
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
