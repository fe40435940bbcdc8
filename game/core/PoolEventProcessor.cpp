/*
 * Keeps callbacks per object, keyed by the object's handle, and runs them once when that object is
 * about to be returned. Registration fills a list, and the invoke step walks it backwards and
 * empties it. Both check the list's running flag, so a callback that registers again or starts a
 * nested invoke for the same object has no effect.
 */
#include "game/core/PoolEventProcessor.h"

#include <exception>

#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

bool PoolEventProcessor::PoolEvent::IsNull() const {
    // A bound target without an object handle is not tracked, so it must live until the callback
    // has run.
    if (call_) return !target_.IsNull() && !engine::HandleTable::Resolve(target_);
    return !function_ && !callable_;
}

void PoolEventProcessor::PoolEvent::operator()(engine::GameObject* object) const {
    if (IsNull()) return;
    if (call_) call_(object_, method_, object);
    else if (function_) function_(object);
    else callable_(object);
}

bool PoolEventProcessor::PoolEvent::SameAs(const PoolEvent& o) const {
    // Two std::function values cannot be compared, so registering the same lambda twice runs it
    // twice.
    if (callable_ || o.callable_) return false;
    if (call_ || o.call_) return call_ == o.call_ && object_ == o.object_ && method_ == o.method_;
    return function_ && function_ == o.function_;
}

void PoolEventProcessor::AddBeforeReturnToPoolEvent(engine::GameObject* object, PoolEvent callback) {
    if (!object) return;
    List& list = lists_[object->Id().Key()];
    if (list.running) return;  // the list is emptied when the running callbacks finish
    for (const PoolEvent& e : list.events)
        if (e.SameAs(callback)) return;
    list.events.push_back(std::move(callback));
}

void PoolEventProcessor::InvokeBeforeReturnToPoolEvents(engine::GameObject* object) {
    if (!object) return;
    auto it = lists_.find(object->Id().Key());
    if (it == lists_.end() || it->second.running) return;
    List& list = it->second;  // node-based map: stays valid while callbacks add other lists
    list.running = true;
    // Registration returns early while running is set, so the vector does not reallocate and the
    // entry reference below holds during the call.
    for (size_t i = list.events.size(); i-- > 0;) {
        const PoolEvent& e = list.events[i];
        if (e.IsNull()) continue;
        try {
            e(object);
        } catch (const std::exception& ex) {
            // No stack traces in this build: the message and the line feed remain.
            engine::Log::Error(std::string(ex.what()) + "\n");
        } catch (...) {
            engine::Log::Error("unknown exception in a before-return callback\n");
        }
    }
    list.events.clear();
    list.running = false;
}

// Callbacks whose target is gone are counted too, since they are skipped only when the list runs.
size_t PoolEventProcessor::CountFor(const engine::GameObject* object) const {
    if (!object) return 0;
    auto it = lists_.find(object->Id().Key());
    return it == lists_.end() ? 0 : it->second.events.size();
}

void PoolEventProcessor::Forget(const engine::GameObject* object) {
    if (object) lists_.erase(object->Id().Key());
}

}  // namespace Game::GlobalComponent
