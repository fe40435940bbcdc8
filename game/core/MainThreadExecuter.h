#pragma once
// A queue of callbacks drained a few per frame on the main thread. Run may be called from
// any thread (native answers arrive on the platform's threads), so the queue takes a lock.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class MainThreadExecuter : public engine::Behaviour {
public:
    using Runnable = std::function<void()>;

    // The queue itself; holders may keep it past the executer and push from any thread.
    class RunQueue {
    public:
        void Push(Runnable runnable);
        // Takes the oldest callback; false when the queue is empty.
        bool TryPop(Runnable& out);
        size_t Size() const;

    private:
        mutable std::mutex mutex_;
        std::deque<Runnable> runnables_;
    };

    MainThreadExecuter() = default;
    // A copy is a new executer with its own queue.
    MainThreadExecuter(const MainThreadExecuter&) = default;

    int32_t RunsPerFrame = 5;

    // None when no executer object exists; it is not created on demand.
    static MainThreadExecuter* Instance();

    void Run(Runnable runnable);
    const std::shared_ptr<RunQueue>& Queue() const { return runtime_.runnables; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Runtime {
        std::shared_ptr<RunQueue> runnables = std::make_shared<RunQueue>();  // each executer its own
    };
    engine::NotCopied<Runtime> runtime_;
    static Game::GlobalComponent::PersistentSingleton<MainThreadExecuter> instance;
};

}  // namespace Game::GlobalComponent
