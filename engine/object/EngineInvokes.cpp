// Delayed calls: Invoke, InvokeRepeating and their cancelling, in scaled time.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

// A negative delay counts as zero, and a negative period marks a call that runs once. The current
// frame is stored so that RunInvokes leaves the entry alone until a later frame, even with no
// delay.
void EngineImpl::AddInvoke(Behaviour* b, std::string_view name, MethodKey key, void (*call)(Behaviour*, const MethodKey&),
                       float delay, float period) {
    InvokeEntry e{b->id_, b, std::string(name), key, call, time_.time + std::max(0.f, delay), period,
                  time_.frameCount, false};
    invokes_.push_back(std::move(e));
}

void EngineImpl::CancelInvokes(Behaviour* b, std::string_view name, const MethodKey* key, bool all) {
    for (auto& e : invokes_) {
        if (e.ptr != b || e.cancelled) continue;
        // Entries are only marked, because this may be called from a method that RunInvokes is
        // running. Erasing here would shift the entries under its index; RunInvokes removes them
        // at its end.
        if (all || (key && e.key == *key) || (!key && !name.empty() && e.name == name)) e.cancelled = true;
    }
}

bool EngineImpl::HasInvoke(const Behaviour* b, std::string_view name, const MethodKey* key, bool all) const {
    for (auto& e : invokes_) {
        if (e.ptr != b || e.cancelled) continue;
        if (all || (key && e.key == *key) || (!key && e.name == name)) return true;
    }
    return false;
}

void EngineImpl::RunInvokes() {
    if (invokes_.empty()) return;
    // The count is taken up front, so calls added during this pass wait for a later one.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.cancelled || e.frame >= time_.frameCount || e.due > time_.time) continue;
        // The host is looked up by handle before its raw pointer is used, since it may have been
        // destroyed since the call was queued.
        Object* o = HandleTable::Resolve(e.host);
        if (!o) {
            e.cancelled = true;
            continue;
        }
        Behaviour* b = e.ptr;
        if (e.period >= 0) {
            e.due += std::max(e.period, 0.f);
            // Keeps the rhythm without catching up on missed calls. With due 1.0 and period 0.5,
            // running at 1.2 sets 1.5; running at 2.0 sets 2.5.
            if (e.due <= time_.time) e.due = time_.time + std::max(e.period, 0.f);
            e.frame = time_.frameCount;
        } else {
            e.cancelled = true;
        }
        // Copied out because the called method may add invokes and move the vector's storage,
        // after which e would dangle.
        MethodKey key = e.key;
        auto call = e.call;
        // Resolve the target method now: the list may grow while it runs.
        const MessageEntry* m = call ? nullptr : ComponentTypeInfo::ByIndex(b->TypeIndex())->messages.Find(e.name);
        if (!call && !m) {
            Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", b->TypeName(), e.name));
            e.cancelled = true;
            continue;
        }
        Guarded(b, "Invoke", [&] {
            if (call) call(b, key);
            else m->call(b, m->key, MessageArg{});
        });
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace engine
