/*
 * Runs registered callbacks every frame from Update, and one-time callbacks from a routine that
 * first waits. The static entry points reach the object through instance(), which makes it when
 * needed. Destroying the object drops its callbacks and releases the slot.
 */
#include "game/core/UpdateDispatcher.h"

#include <cmath>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::PersistentSingleton<UpdateDispatcher> UpdateDispatcher::mInstance{"UpdateDispatcher"};

UpdateDispatcher& UpdateDispatcher::instance() {
    UpdateDispatcher& d = mInstance.GetOrCreate("UpdateDispatcher");
    engine::DontDestroyOnLoad(d.GetGameObject());
    return d;
}

engine::DelegateToken UpdateDispatcher::AddUpdateCallback(std::function<void()> callback,
                                                          const engine::Object* target) {
    if (!callback) {
        engine::Log::Error("UpdateDispatcher: empty update callback ignored");
        return 0;
    }
    return instance().updateAction.Add(std::move(callback), target);
}

void UpdateDispatcher::RemoveUpdateCallback(engine::DelegateToken token) {
    // Uses Get() and not instance(), so that removing a callback does not create a dispatcher.
    if (UpdateDispatcher* d = mInstance.Get()) d->updateAction.Remove(token);
}

// Both parameters are taken by value: the routine resumes after DelayedCall has returned, when
// references to its locals would dangle.
engine::Routine UpdateDispatcher::Delayed(float delay, std::function<void()> callback) {
    co_await engine::WaitForSeconds{delay};
    callback();
}

void UpdateDispatcher::DelayedCall(float delay, std::function<void()> callback) {
    if (!engine::Platform::IsPlaying()) return;
    if (!callback) {
        engine::Log::Error("UpdateDispatcher: empty delayed callback ignored");
        return;
    }
    // Only NaN and the infinities are replaced; a negative delay is passed on as it is.
    if (!std::isfinite(delay)) {
        engine::Log::Errorf("UpdateDispatcher: invalid delay {}, using 0", delay);
        delay = 0;
    }
    instance().StartRoutine(Delayed(delay, std::move(callback)));
}

// Inherits the checks of DelayedCall, so nothing is scheduled outside play or for an empty
// callback.
void UpdateDispatcher::AtEndOfFrame(std::function<void()> callback) { DelayedCall(0, std::move(callback)); }

void UpdateDispatcher::Update() {
    if (updateAction) updateAction();
}

void UpdateDispatcher::OnDestroy() {
    updateAction.Clear();
    mInstance.Release(this);
}

}  // namespace Game::GlobalComponent
