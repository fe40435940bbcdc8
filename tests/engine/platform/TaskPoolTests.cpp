/*
 * Exercises a TaskPool from submission to shutdown: tasks run on worker threads, and a TaskHandle
 * lets the submitter wait and ask whether the task failed. An exception ends in the log and in the
 * handle, not in the worker. Results are read only after Wait, WaitIdle or the pool's destruction,
 * because before that a task may still be queued or running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/TaskPool.h"

using engine::LogCapture;
using engine::LogType;
using engine::TaskHandle;
using engine::TaskPool;

namespace {

TEST(TaskPoolTest, RunsEveryTaskOffTheCallingThread) {
    TaskPool pool(3);
    EXPECT_EQ(pool.WorkerCount(), 3);
    // Atomic because three workers may add at the same time.
    std::atomic<int> sum{0};
    std::atomic<int> onCaller{0};
    const auto caller = std::this_thread::get_id();
    std::vector<TaskHandle> handles;
    for (int i = 1; i <= 100; ++i)
        handles.push_back(pool.Submit([&, i] {
            sum += i;
            if (std::this_thread::get_id() == caller) ++onCaller;
        }));
    for (auto& h : handles) h.Wait();
    for (auto& h : handles) {
        EXPECT_TRUE(h.IsDone());
        EXPECT_FALSE(h.Failed());
    }
    // 1 + 2 + ... + 100 = 100 * 101 / 2 = 5050.
    EXPECT_EQ(sum.load(), 5050);
    EXPECT_EQ(onCaller.load(), 0);
}

TEST(TaskPoolTest, ThrowingTaskIsLoggedAndThePoolGoesOn) {
    TaskPool pool(1);
    // In place before the first Submit, since the worker may log a failure at any moment after it.
    LogCapture log;
    TaskHandle bad = pool.Submit([] { throw std::runtime_error("save slot locked"); });
    TaskHandle odd = pool.Submit([] { throw 7; });
    bad.Wait();
    odd.Wait();
    EXPECT_TRUE(bad.Failed());
    EXPECT_TRUE(odd.Failed());
    EXPECT_EQ(log.Count(LogType::Error, "Background task failed: save slot locked"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Background task failed: unknown exception"), 1);

    int after = 0;
    pool.Submit([&after] { after = 1; }).Wait();
    EXPECT_EQ(after, 1);
}

TEST(TaskPoolTest, HandleIsNotDoneWhileTheTaskRuns) {
    TaskPool pool(1);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    TaskHandle h = pool.Submit([gate] { gate.wait(); });
    // The closed gate keeps the task unfinished, so this holds whether the worker has picked it up
    // or not.
    EXPECT_FALSE(h.IsDone());
    release.set_value();
    h.Wait();
    EXPECT_TRUE(h.IsDone());

    TaskHandle empty;
    EXPECT_FALSE(empty.Valid());
    EXPECT_TRUE(empty.IsDone());
    empty.Wait();  // returns at once
}

TEST(TaskPoolTest, QueuedTasksFinishBeforeThePoolStops) {
    std::atomic<int> ran{0};
    {
        TaskPool pool(1);
        // The handles are dropped at once; the pool's destructor alone has to see the 50 tasks
        // through.
        for (int i = 0; i < 50; ++i) pool.Submit([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);

    TaskPool pool(2);
    for (int i = 0; i < 20; ++i) pool.Submit([&ran] { ++ran; });
    pool.WaitIdle();
    // 50 from the first pool plus 20 from this one.
    EXPECT_EQ(ran.load(), 70);

    // After shutdown the work still happens, on the caller's thread.
    pool.Shutdown();
    LogCapture log;
    std::thread::id where;
    TaskHandle late = pool.Submit([&where] { where = std::this_thread::get_id(); });
    // Submit has run the task before returning, so no Wait is needed before reading where.
    EXPECT_TRUE(late.IsDone());
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(log.Count(LogType::Warning, "after shutdown"), 1);
}

TEST(TaskPoolTest, EmptyTaskIsRefused) {
    TaskPool pool(1);
    LogCapture log;
    TaskHandle h = pool.Submit(nullptr);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(h.Failed());
    EXPECT_EQ(log.Count(LogType::Error, "Background task refused"), 1);
}

TEST(TaskPoolTest, DefaultWorkerCountIsSmall) {
    const int32_t n = TaskPool::DefaultWorkerCount();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
}

}  // namespace
