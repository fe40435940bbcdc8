/*
 * Calls the method named by an animation event on the behaviours of one object, first collecting
 * their ids and then resolving each id just before its call.
 */
#include "engine/animation/AnimationEventDispatch.h"

#include <exception>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void AnimationEventDispatch::Send(GameObject& go, const AnimationEvent& e, std::vector<HandleId>& scratch) {
    if (!go.ActiveInHierarchy() || e.functionName.empty()) return;
    // Receivers as they stand now; one that goes away meanwhile is skipped.
    scratch.clear();
    // Ids are stored rather than pointers because a handler may add or destroy components while
    // the loop below runs.
    for (auto& c : go.Components())
        if (c && !c->IsDestroyed() && c->TypeInfo().isBehaviour) scratch.push_back(c->Id());
    for (HandleId id : scratch) {
        auto* b = static_cast<Behaviour*>(HandleTable::Resolve(id));
        if (!b || b->IsDestroyed()) continue;
        const MessageEntry* m = b->TypeInfo().messages.Find(e.functionName);
        if (!m) continue;
        // An exception is logged per receiver, so the remaining behaviours still get the event.
        try {
            if (!m->call(b, m->key, e.parameter))
                Log::Errorf("Failed to call function {} of class {}: the argument does not fit", e.functionName,
                            b->TypeName());
        } catch (const std::exception& ex) {
            Log::Errorf("Exception in animation event {} of {}: {}", e.functionName, b->ToString(), ex.what());
        }
    }
}

}  // namespace engine
