/*
 * Holds the parts of event sending that don't depend on the handler type.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/platform/Log.h"

namespace engine {

namespace detail {
PointerEventData* AsPointerData(BaseEventData& data, const char* handler) {
    // Checked at run time, since dispatch sees just the base type.
    auto* p = dynamic_cast<PointerEventData*>(&data);
    if (!p) Log::Errorf("ExecuteEvents: {} needs pointer event data", handler);
    return p;
}
}  // namespace detail

bool ExecuteEvents::ShouldSendTo(const Component& c) {
    // Behaviours have their own enabled state; other components follow their object's active
    // state.
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->IsActiveAndEnabled();
    return c.GetGameObject() && c.GetGameObject()->ActiveInHierarchy();
}

void ExecuteEvents::ReportException(const Component& c, const char* what) {
    Log::Errorf("Exception in UI event handler {}: {}", c.ToString(), what);
}

}  // namespace engine
