/*
 * Runs submitted functions on a fixed set of threads that take jobs from one queue in order of
 * submission. Submit pairs each function with a shared TaskState; a worker runs it and marks that
 * state done, which wakes anyone waiting on the handle. The pool's mutex guards the queue, the
 * busy count and the stop flag, while each TaskState has its own mutex.
 */
#include "engine/platform/TaskPool.h"

#include <algorithm>
#include <exception>

#include "engine/platform/Log.h"

namespace engine {

bool TaskHandle::IsDone() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool TaskHandle::Failed() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->failed;
}

void TaskHandle::Wait() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    // The predicate covers a task that finished before the wait began, as well as spurious
    // wakeups.
    state_->cv.wait(lock, [this] { return state_->done; });
}

int32_t TaskPool::DefaultWorkerCount() {
    int32_t hw = static_cast<int32_t>(std::thread::hardware_concurrency());
    // One core is left for the caller's thread. With 8 cores, 7 is cut to 4; an unknown count
    // reads as 0, so -1 is raised to 1.
    return std::clamp(hw - 1, 1, 4);
}

TaskPool::TaskPool(int32_t workers) : workerCount_(std::max(workers, 1)) {
    Log::Infof("Background task pool started with {} workers", workerCount_);
    workers_.reserve(static_cast<size_t>(workerCount_));
    for (int32_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

TaskPool::~TaskPool() { Shutdown(); }

TaskHandle TaskPool::Submit(std::function<void()> task) {
    auto state = std::make_shared<detail::TaskState>();
    Job job{std::move(task), state};
    if (!job.task) {
        Log::Error("Background task refused: empty function");
        std::lock_guard lock(state->mutex);
        // The refused task is marked done as well as failed, so that Wait on its handle returns.
        state->done = true;
        state->failed = true;
        return TaskHandle(state);
    }
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return TaskHandle(state);
        }
    }
    Log::Warning("Background task submitted after shutdown; running it on the caller's thread");
    // Run completes the state before returning, so this handle is already done.
    Run(job);
    return TaskHandle(state);
}

void TaskPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void TaskPool::Shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // A worker cannot join itself, so the call is refused before any state changes.
        for (auto& t : workers_)
            if (t.get_id() == std::this_thread::get_id()) {
                Log::Error("Background task pool cannot be shut down from one of its own tasks");
                return;
            }
        stopping_ = true;
        // Taking the threads out under the lock means a later Shutdown, such as the destructor's,
        // finds none to join.
        workers.swap(workers_);
    }
    wake_.notify_all();
    // Joined without the lock, because workers need it to drain the queue and leave.
    for (auto& t : workers) t.join();
}

void TaskPool::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The queue is tested rather than the stop flag, so jobs queued before Shutdown still
            // run.
            if (queue_.empty()) return;  // stopping with nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock as the pop; otherwise WaitIdle could see an empty queue
            // and no busy worker while this job is still to run.
            ++busy_;
        }
        Run(job);
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (queue_.empty() && busy_ == 0) idle_.notify_all();
        }
    }
}

void TaskPool::Run(Job& job) {
    bool failed = false;
    try {
        job.task();
    } catch (const std::exception& e) {
        failed = true;
        Log::Errorf("Background task failed: {}", e.what());
    } catch (...) {
        failed = true;
        Log::Error("Background task failed: unknown exception");
    }
    // The task's own captures die here, before waiters wake.
    job.task = nullptr;
    // Both flags change under one lock, so a waiter that sees done also sees the final failed
    // value.
    std::lock_guard lock(job.state->mutex);
    job.state->done = true;
    job.state->failed = failed;
    job.state->cv.notify_all();
}

}  // namespace engine
