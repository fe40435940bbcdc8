#pragma once
// A small fixed pool of worker threads for background work (loading, saving, baking).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace detail {
struct TaskState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool failed = false;
};
}  // namespace detail

// Completion of one submitted task. An empty handle reads as done.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    bool Valid() const { return state_ != nullptr; }
    bool IsDone() const;
    // True once done when the task threw (the exception was logged).
    bool Failed() const;
    // Blocks until done. Never wait from inside a task of the same pool.
    void Wait() const;

private:
    std::shared_ptr<detail::TaskState> state_;
};

class TaskPool {
public:
    // hardware_concurrency - 1, clamped to 1..4.
    static int32_t DefaultWorkerCount();

    explicit TaskPool(int32_t workers);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues the task; its exceptions are caught and logged. After Shutdown the task
    // runs at once on the caller's thread.
    TaskHandle Submit(std::function<void()> task);

    int32_t WorkerCount() const { return workerCount_; }
    // Blocks until the queue is empty and no worker is busy.
    void WaitIdle();
    // Finishes every queued task and joins the workers.
    void Shutdown();

private:
    struct Job {
        std::function<void()> task;
        std::shared_ptr<detail::TaskState> state;
    };

    void WorkerLoop();
    static void Run(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;
    int32_t workerCount_ = 1;
    int32_t busy_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
