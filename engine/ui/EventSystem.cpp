#include "engine/ui/EventSystem.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UIModule.h"

namespace engine {

// Selection belongs to the live system; a copy starts with none.
EventSystem::EventSystem(const EventSystem& o)
    : UIBehaviour(o), firstSelected_(o.firstSelected_), dragThreshold_(o.dragThreshold_) {}

EventSystem* EventSystem::Current() {
    UIModule* m = UIModule::Get();
    return m ? m->CurrentEventSystem() : nullptr;
}

void EventSystem::SetCurrent(EventSystem* es) {
    if (UIModule* m = UIModule::Get()) m->SetCurrentEventSystem(es);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    dummy_.Reset();
    SetSelectedGameObject(go, dummy_);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    if (selecting_) {
        Log::Errorf("EventSystem: attempting to select {} while already selecting an object",
                    go ? go->Name() : std::string("nothing"));
        return;
    }
    if (go == selected_.Get()) return;
    selecting_ = true;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.Get(), data);
    selected_ = go;
    ExecuteEvents::Execute<ISelectHandler>(go, data);
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
    UIModule* m = UIModule::Get();
    return m && m->Pointers().IsPointerOverGameObject(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    if (UIModule* m = UIModule::Get()) m->RaycastAll(data, results);
}

void EventSystem::Start() {
    if (GameObject* first = firstSelected_.Get(); first && !selected_) SetSelectedGameObject(first);
}

void EventSystem::OnDisable() { selecting_ = false; }

}  // namespace engine
