// Messages by name: SendMessage and BroadcastMessage.

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

// Targets are gathered before any method runs, so hierarchy changes made by a receiver do not
// disturb the loop. A broadcast leaves out objects switched off themselves, along with their
// subtrees.
void EngineImpl::SendMessageTo(GameObject* go, std::string_view name, const MessageArg& arg, SendMessageOptions options,
                           bool broadcast) {
    bool received = false;
    ScratchLease<GameObject*> targets(goScratch_);
    if (broadcast) CollectSubtree(go, targets.v, true);
    else targets.v.push_back(go);
    for (GameObject* g : targets.v) {
        // Tested at each object's turn, so one that an earlier receiver deactivated is passed
        // over.
        if (!CountsAsActive(g)) continue;
        // Receivers as they stand now; one that goes away meanwhile is skipped.
        ScratchLease<HandleId> ids(idScratch_);
        for (auto& c : g->components_)
            if (!c->destroyed_) ids.v.push_back(c->id_);
        for (HandleId id : ids.v) {
            // Resolving the handle again drops components destroyed since the list was made.
            // Components that are not Behaviours cannot receive messages.
            auto* b = dynamic_cast<Behaviour*>(HandleTable::Resolve(id));
            if (!b) continue;
            const MessageEntry* e = ComponentTypeInfo::ByIndex(b->TypeIndex())->messages.Find(name);
            if (!e) continue;
            // Finding the method is enough to count as received. An argument that does not fit
            // logs its own error and does not add the no-receiver warning.
            received = true;
            Guarded(b, "SendMessage", [&] {
                if (!e->call(b, e->key, arg))
                    Log::Error(fmt::format("Failed to call function {} of class {}: the argument does not fit", name,
                                           b->TypeName()));
            });
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::Warning(fmt::format("SendMessage {} has no receiver!", name));
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    EngineImpl::Of(Engine::Get()).SendMessageTo(this, name, arg, options, false);
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    EngineImpl::Of(Engine::Get()).SendMessageTo(this, name, arg, options, true);
}

}  // namespace engine
