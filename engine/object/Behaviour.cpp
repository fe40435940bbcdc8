/*
 * Forwards enabling, routines and delayed calls to the engine, which holds the schedules, while
 * the behaviour itself keeps just a few flags. Delayed calls are matched by name or by
 * member-pointer key. Enabling and stopping routines also work without an engine, as they test
 * Current() first.
 */
#include "engine/object/Behaviour.h"

#include "engine/object/Engine.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
detail::EngineImpl& Internals() { return detail::EngineImpl::Of(Engine::Get()); }
}  // namespace

void Behaviour::SetEnabled(bool enabled) {
    if (detail::EngineImpl* e = detail::EngineImpl::Current()) e->SetEnabled(this, enabled);
    else enabled_ = enabled;
}

bool Behaviour::IsActiveAndEnabled() const {
    return !destroyed_ && enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // An invalid routine yields an empty handle without a log entry, unlike an inactive object
    // below.
    if (!routine.Valid()) return {};
    // enabled_ is not tested, so a disabled behaviour on an active object can still start
    // routines.
    if (destroyed_ || !gameObject_ || !gameObject_->ActiveInHierarchy()) {
        Log::Error(fmt::format("Routine couldn't be started because the game object '{}' is inactive!", Name()));
        return {};
    }
    return Engine::Get().Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::Current()) {
        RoutineState* s = e->Routines().Get(handle);
        // The lookup can come back null, and a handle may belong to another behaviour, whose
        // routine must keep running.
        if (s && s->hostPtr == this) e->Routines().Stop(handle);
    }
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->Routines().StopAllOf(this);
}

void Behaviour::Invoke(std::string_view method, float delay) {
    Internals().AddInvoke(this, method, {}, nullptr, delay, -1.f);
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float period) {
    // Invoke passes -1 to mean a single call, so a negative period is raised to 0 to stay a
    // repeating one.
    Internals().AddInvoke(this, method, {}, nullptr, delay, std::max(period, 0.f));
}

void Behaviour::InvokeMember(MethodKey key, void (*call)(Behaviour*, const MethodKey&), float delay, float period) {
    // Name it when it is registered, so that cancelling by name finds it too.
    const MessageEntry* e = TypeInfo().messages.FindByKey(key);
    // A method without a table entry is registered with no name, leaving the key to identify it.
    Internals().AddInvoke(this, e ? std::string_view(e->name) : std::string_view{}, key, call, delay,
                            period < 0 ? -1.f : period);
}

// The last argument selects every delayed call of this behaviour, so no name or key is given.
void Behaviour::CancelInvoke() { Internals().CancelInvokes(this, {}, nullptr, true); }

void Behaviour::CancelInvoke(std::string_view method) { Internals().CancelInvokes(this, method, nullptr, false); }

void Behaviour::CancelInvokeKey(const MethodKey& key) { Internals().CancelInvokes(this, {}, &key, false); }

bool Behaviour::IsInvoking() const { return Internals().HasInvoke(this, {}, nullptr, true); }

bool Behaviour::IsInvoking(std::string_view method) const {
    return Internals().HasInvoke(this, method, nullptr, false);
}

bool Behaviour::IsInvokingKey(const MethodKey& key) const { return Internals().HasInvoke(this, {}, &key, false); }

}  // namespace engine
