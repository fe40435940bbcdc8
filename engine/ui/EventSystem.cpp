/*
 * Tracks the selected object and forwards pointer and raycast queries to the UI module. The static
 * accessors also go through the module, which holds the current system, and they cope with there
 * being none.
 */
#include "engine/ui/EventSystem.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UIModule.h"

namespace engine {

EventSystem* EventSystem::Current() {
    UIModule* m = UIModule::Get();
    return m ? m->CurrentEventSystem() : nullptr;
}

void EventSystem::SetCurrent(EventSystem* es) {
    if (UIModule* m = UIModule::Get()) m->SetCurrentEventSystem(es);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // The dummy is reused for each selection, so a used mark from the last one must be cleared.
    runtime_.dummy.Reset();
    SetSelectedGameObject(go, runtime_.dummy);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    // Handlers run below may call back into this method; a nested change would mix up the deselect
    // and select order.
    if (runtime_.selecting) {
        Log::Errorf("EventSystem: attempting to select {} while already selecting an object",
                    go ? go->Name() : std::string("nothing"));
        return;
    }
    if (go == runtime_.selected.Get()) return;
    runtime_.selecting = true;
    ExecuteEvents::Execute<IDeselectHandler>(runtime_.selected.Get(), data);
    runtime_.selected = go;
    ExecuteEvents::Execute<ISelectHandler>(go, data);
    runtime_.selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
    UIModule* m = UIModule::Get();
    return m && m->Pointers().IsPointerOverGameObject(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    // Cleared before the module check, so old hits never survive a call.
    results.clear();
    if (UIModule* m = UIModule::Get()) m->RaycastAll(data, results);
}

void EventSystem::Start() {
    // A selection made before Start takes precedence over the configured first object.
    if (GameObject* first = firstSelected_.Get(); first && !runtime_.selected) SetSelectedGameObject(first);
}

void EventSystem::OnDisable() { runtime_.selecting = false; }

}  // namespace engine
