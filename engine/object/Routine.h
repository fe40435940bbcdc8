/*
 * Wraps a coroutine frame in a move-only owner and declares the records for suspending and
 * resuming it. A co_await operand inside the body goes through an await_transform overload, which
 * turns it into an Awaiter: a wait kind plus a number, a condition or another routine's handle.
 * RoutineState has fields of the same shape beside the coroutine handle and its host. Callers keep
 * an index and generation pair, which RoutineScheduler::Get turns back into a state.
 */
#pragma once
// Routines: coroutines hosted by a behaviour, resumed by the frame loop.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class Behaviour;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, While, Routine };

// Identifies a started routine; reads as finished once it ended or was stopped.
struct RoutineHandle {
    uint32_t index = 0;
    // Zero is reserved for the null handle. IsNull looks at this field alone, so {5, 0} is null
    // whatever its index says.
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    explicit operator bool() const { return !IsNull(); }
    // True while the routine has not ended.
    bool IsRunning() const;
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    // Emptying the source leaves one owner, so the frame is destroyed once.
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        // Without this check a self-move would destroy the very frame it is about to take over.
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return bool(handle_); }
    // Gives up ownership: the destructor then has nothing to destroy, and the caller must destroy
    // the frame.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        // A coroutine may be destroyed only while suspended. Doing so also runs the destructors of
        // the locals alive at that point.
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables.
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };
inline WaitForNextFrame NextFrame() { return {}; }

struct RoutineState {
    Routine::Handle handle;
    HandleId host;
    Behaviour* hostPtr = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t yieldFrame = 0;
    std::function<bool()> condition;
    RoutineHandle awaited;
    std::vector<RoutineHandle> waiters;
    bool stopped = false;
    bool running = false;
    uint32_t index = 0;
    uint32_t generation = 0;
    std::exception_ptr error;
};

struct Routine::promise_type {
    // Null in a new promise; must be set before the body runs for a thrown exception to be kept.
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Calling the coroutine function runs none of its body. The Routine is handed back first,
    // which leaves time to attach a state before the first resume.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Keeps the finished frame in existence, so its handle can still be queried and destroyed by
    // the owner. If it ran off the end instead, the frame would free itself and a later destroy
    // would hit it twice.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Storing the exception keeps it from leaving through the resume call. The coroutine then goes
    // on to final_suspend as if it had returned.
    void unhandled_exception() {
        if (state) state->error = std::current_exception();
    }

    struct Awaiter {
        WaitKind kind = WaitKind::None;
        double value = 0;
        std::function<bool()> condition;
        RoutineHandle other;
        bool ready = false;
        // When ready is true, co_await carries on at once and await_suspend is not called.
        bool await_ready() const noexcept { return ready; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    // Leaves other null and ready false, so waits built here do suspend. WaitForSeconds{0.5f}
    // becomes kind Seconds with value 0.5 and an empty condition.
    static Awaiter Make(WaitKind k, double v = 0, std::function<bool()> c = {}) {
        Awaiter a;
        a.kind = k;
        a.value = v;
        a.condition = std::move(c);
        return a;
    }
    Awaiter await_transform(WaitForSeconds w) { return Make(WaitKind::Seconds, w.seconds); }
    Awaiter await_transform(WaitForSecondsRealtime w) { return Make(WaitKind::RealSeconds, w.seconds); }
    Awaiter await_transform(WaitForNextFrame) { return Make(WaitKind::NextFrame); }
    // Lets a body write co_await nullptr as a short form of waiting for the next frame.
    Awaiter await_transform(std::nullptr_t) { return Make(WaitKind::NextFrame); }
    Awaiter await_transform(WaitForEndOfFrame) { return Make(WaitKind::EndOfFrame); }
    Awaiter await_transform(WaitForFixedUpdate) { return Make(WaitKind::FixedStep); }
    Awaiter await_transform(WaitUntil w) { return Make(WaitKind::Until, 0, std::move(w.predicate)); }
    Awaiter await_transform(WaitWhile w) { return Make(WaitKind::While, 0, std::move(w.predicate)); }
    // Another routine: started on the same host, synchronously to its first wait.
    Awaiter await_transform(Routine r);
    Awaiter await_transform(RoutineHandle h);
};

// Owns routine states and resumes them at the frame's wait points.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Behaviour* host);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return live_; }

    // Frame wait points.
    void ResumeFrameWaits();   // step 3: frames, seconds, real seconds, conditions
    void ResumeFixedWaits();   // end of each fixed step
    void ResumeEndOfFrame();   // step 6

    void Suspend(RoutineState* state, WaitKind kind, double value, std::function<bool()> cond, RoutineHandle other);
    RoutineState* Get(RoutineHandle h) const;
    void DestroyAll();

private:
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    void ProcessList(std::vector<RoutineHandle>& list, std::vector<RoutineHandle>& scratch, bool frameWaits);

    std::vector<RoutineState*> states_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> generations_;
    size_t live_ = 0;
    std::vector<RoutineHandle> frameWaits_, fixedWaits_, endWaits_;
    std::vector<RoutineHandle> scratch_, scratchFixed_, scratchEnd_, keep_, resumeQueue_;
};

}  // namespace engine
