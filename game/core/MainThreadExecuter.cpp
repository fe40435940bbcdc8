/*
 * Callbacks pushed from other threads wait in a locked queue until Update takes them out, oldest
 * first, and runs them. Instance gives access to the one executer that Awake adopts and OnDestroy
 * releases.
 */
#include "game/core/MainThreadExecuter.h"

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::PersistentSingleton<MainThreadExecuter> MainThreadExecuter::instance{"MainThreadExecuter"};

void MainThreadExecuter::RunQueue::Push(Runnable runnable) {
    std::lock_guard lock(mutex_);
    runnables_.push_back(std::move(runnable));
}

bool MainThreadExecuter::RunQueue::TryPop(Runnable& out) {
    std::lock_guard lock(mutex_);
    if (runnables_.empty()) return false;
    out = std::move(runnables_.front());
    runnables_.pop_front();
    return true;
}

size_t MainThreadExecuter::RunQueue::Size() const {
    std::lock_guard lock(mutex_);
    return runnables_.size();
}

MainThreadExecuter* MainThreadExecuter::Instance() { return instance.Get(); }

void MainThreadExecuter::Run(Runnable runnable) {
    if (!runnable) {
        engine::Log::Error("MainThreadExecuter: empty runnable ignored");
        return;
    }
    runtime_.runnables->Push(std::move(runnable));
}

void MainThreadExecuter::Awake() {
    if (!instance.Adopt(this)) return;
}

void MainThreadExecuter::Update() {
    Runnable next;
    // The limit is tested before the pop, so no callback is taken out and then left unrun. With a
    // limit of 5, 12 waiting callbacks take three frames: 5, 5 and 2.
    for (int32_t i = 0; i < RunsPerFrame && runtime_.runnables->TryPop(next); ++i) {
        Runnable run = std::move(next);
        next = nullptr;
        // The queue's lock is already released here, so a callback may push another one without
        // deadlock.
        run();
    }
}

void MainThreadExecuter::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::GlobalComponent
