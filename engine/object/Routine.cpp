/*
 * Runs coroutines on behalf of behaviours and decides when each goes on. Start takes over a
 * coroutine, gives it a slot and runs it to its first wait; Suspend then files its handle in the
 * frame, fixed-step or end-of-frame list, or with the routine it waits for. Passes over those
 * lists call Resume, which ends finished routines through Finish and continues their waiters. The
 * lists hold handles with generations instead of pointers, so an entry whose routine has ended is
 * recognized and dropped.
 */
#include "engine/object/Routine.h"

#include <algorithm>

#include "engine/object/Behaviour.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::Current();
    return e && e->Routines().IsRunning(*this);
}

void Routine::promise_type::Awaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    Engine::Get().Routines().Suspend(s, kind, value, std::move(condition), other);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine r) {
    Awaiter a = Make(WaitKind::Routine);
    // Without a scheduler state or a valid routine there is nothing to wait for, so the await goes
    // straight on.
    if (!state || !r.Valid()) {
        a.ready = true;
        return a;
    }
    RoutineScheduler& sched = Engine::Get().Routines();
    // Start runs the inner routine at once, on the same host. If it ends without waiting, the
    // outer one continues without suspending.
    RoutineHandle inner = sched.Start(state->hostPtr, std::move(r));
    a.other = inner;
    a.ready = !sched.IsRunning(inner);
    return a;
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
    Awaiter a = Make(WaitKind::Routine);
    a.other = h;
    a.ready = !Engine::Get().Routines().IsRunning(h);
    return a;
}

RoutineScheduler::RoutineScheduler() {
    states_.push_back(nullptr);  // index 0 is the empty handle
    generations_.push_back(0);
    frameWaits_.reserve(256);
    fixedWaits_.reserve(64);
    endWaits_.reserve(64);
    scratch_.reserve(256);
    keep_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { DestroyAll(); }

// Turns a handle into its state, or null for the empty handle, an index out of range or a routine
// that has ended. Code that may have run a routine must ask again here, because the state may have
// been deleted meanwhile.
RoutineState* RoutineScheduler::Get(RoutineHandle h) const {
    if (h.index == 0 || h.index >= states_.size()) return nullptr;
    if (generations_[h.index] != h.generation) return nullptr;
    return states_[h.index];
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const { return Get(h) != nullptr; }

RoutineHandle RoutineScheduler::Start(Behaviour* host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(states_.size());
        states_.push_back(nullptr);
        generations_.push_back(0);
    }
    // Finish also raises the generation, so a new index runs its first routine as 1, is left at 2,
    // and runs the next as 3. Zero is skipped on overflow.
    uint32_t gen = generations_[index] + 1;
    if (gen == 0) gen = 1;
    generations_[index] = gen;
    auto* s = new RoutineState();
    s->handle = h;
    s->host = host->Id();
    s->hostPtr = host;
    s->index = index;
    s->generation = gen;
    // Must be set before Resume, since the body's first wait reads the state from the promise.
    h.promise().state = s;
    states_[index] = s;
    ++live_;
    RoutineHandle handle{index, gen};
    // The routine may end in this call and its state be deleted, so the returned handle is built
    // beforehand. It can already read as ended.
    Resume(s);
    return handle;
}

void RoutineScheduler::Suspend(RoutineState* s, WaitKind kind, double value, std::function<bool()> cond,
                               RoutineHandle other) {
    Engine& e = Engine::Get();
    const TimeState& t = e.TimeData();
    s->wait = kind;
    // ProcessList compares this with the current frame, so a frame wait does not resume in the
    // frame it began.
    s->yieldFrame = t.frameCount;
    s->condition = std::move(cond);
    s->awaited = {};
    RoutineHandle self{s->index, s->generation};
    switch (kind) {
        case WaitKind::Seconds: s->until = (t.inFixedStep ? t.fixedTime : t.time) + value; break;
        case WaitKind::RealSeconds: s->until = t.realtime + value; break;
        default: s->until = 0; break;
    }
    switch (kind) {
        case WaitKind::EndOfFrame: endWaits_.push_back(self); break;
        case WaitKind::FixedStep: fixedWaits_.push_back(self); break;
        case WaitKind::Routine:
            // A routine waiting for another is in none of the lists; the awaited one keeps its
            // handle and wakes it on ending.
            if (RoutineState* o = Get(other)) {
                s->awaited = other;
                o->waiters.push_back(self);
            } else {
                frameWaits_.push_back(self);  // already over: go on next frame
                s->wait = WaitKind::NextFrame;
            }
            break;
        default: frameWaits_.push_back(self); break;
    }
}

void RoutineScheduler::Resume(RoutineState* s) {
    // Waiters of routines that end here resume right after, without deep recursion.
    // A shared stack: a nested Resume (a routine starting another) works above its base.
    const size_t base = resumeQueue_.size();
    resumeQueue_.push_back({s->index, s->generation});
    while (resumeQueue_.size() > base) {
        RoutineHandle top = resumeQueue_.back();
        resumeQueue_.pop_back();
        RoutineState* cur = Get(top);
        if (!cur) continue;
        if (cur->stopped) {
            Finish(cur);
            continue;
        }
        // While this is set, Stop and StopAllOf only flag the routine, because destroying a
        // coroutine that is executing is undefined.
        cur->running = true;
        cur->wait = WaitKind::None;
        cur->handle.resume();
        cur->running = false;
        if (cur->error) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(cur->error);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            // The host is looked up through its handle, as it may have been destroyed while the
            // routine ran.
            Object* host = HandleTable::Resolve(cur->host);
            Log::Error(fmt::format("Exception in routine of {}: {}", host ? host->ToString() : std::string("?"), what));
        }
        if (cur->handle.done() || cur->stopped || cur->error) {
            // Taken before Finish, which would otherwise put them off to the frame list instead of
            // letting them resume in this loop.
            std::vector<RoutineHandle> waiters = std::move(cur->waiters);
            Finish(cur);
            // Pushed in reverse because the queue is popped from the back: waiters A and B go in
            // as B, A, and A resumes first.
            for (auto it = waiters.rbegin(); it != waiters.rend(); ++it)
                if (Get(*it)) resumeQueue_.push_back(*it);
        }
    }
}

void RoutineScheduler::Finish(RoutineState* s) {
    uint32_t index = s->index;
    if (index >= states_.size() || states_[index] != s) return;
    // The slot is cleared and its generation raised before the coroutine is destroyed, so
    // destructors of its locals that ask about this routine find it ended.
    states_[index] = nullptr;
    generations_[index] += 1;  // handles read as ended from now on
    if (generations_[index] == 0) generations_[index] = 1;
    free_.push_back(index);
    --live_;
    // Moved out because the state is deleted before the waiters are visited.
    std::vector<RoutineHandle> waiters = std::move(s->waiters);
    Routine::Handle h = s->handle;
    delete s;
    if (h) h.destroy();
    // Routines waiting for a stopped one go on in the next frame.
    for (RoutineHandle w : waiters)
        if (RoutineState* ws = Get(w)) {
            ws->wait = WaitKind::NextFrame;
            ws->awaited = {};
            frameWaits_.push_back(w);
        }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    RoutineState* s = Get(handle);
    if (!s) return;
    if (s->running) {
        s->stopped = true;  // runs to its next wait, then ends
        return;
    }
    Finish(s);
}

void RoutineScheduler::StopAllOf(const Behaviour* host) {
    if (live_ == 0) return;
    // Goes by index and rereads the size, since Finish runs destructors of coroutine locals that
    // could start routines and grow the vector.
    for (size_t i = 1; i < states_.size(); ++i) {
        RoutineState* s = states_[i];
        if (!s || s->hostPtr != host) continue;
        if (s->running) s->stopped = true;
        else Finish(s);
    }
}

void RoutineScheduler::DestroyAll() {
    // Waiters are not rescheduled as in Finish, because they are being destroyed too.
    for (size_t i = 1; i < states_.size(); ++i)
        if (states_[i]) {
            Routine::Handle h = states_[i]->handle;
            delete states_[i];
            states_[i] = nullptr;
            if (h) h.destroy();
        }
    // Keeps the reserved entry 0. The free list must be emptied along with this, or Start would
    // take an index past the end.
    states_.resize(1);
    generations_.resize(1);
    free_.clear();
    live_ = 0;
    frameWaits_.clear();
    fixedWaits_.clear();
    endWaits_.clear();
}

// Resumes the ready routines of one list and keeps the others for the next pass. Only frame waits
// are tested for readiness; in the other two lists, being reached by the pass is enough.
void RoutineScheduler::ProcessList(std::vector<RoutineHandle>& list, std::vector<RoutineHandle>& scratch,
                                   bool frameWaits) {
    if (list.empty()) return;
    Engine& e = Engine::Get();
    const TimeState& t = e.TimeData();
    scratch.clear();
    scratch.swap(list);  // suspensions during this pass land in `list`, for the next pass
    keep_.clear();
    for (RoutineHandle h : scratch) {
        RoutineState* s = Get(h);
        if (!s || s->wait == WaitKind::Routine) continue;
        bool ready = true;
        // A routine that yielded in frame 10 stays put during frame 10 and is first tested in
        // frame 11. An empty condition keeps an Until waiting, but lets a While go on.
        if (frameWaits) {
            if (s->yieldFrame >= t.frameCount) ready = false;
            else if (s->wait == WaitKind::Seconds) ready = t.time >= s->until;
            else if (s->wait == WaitKind::RealSeconds) ready = t.realtime >= s->until;
            else if (s->wait == WaitKind::Until) ready = s->condition && s->condition();
            else if (s->wait == WaitKind::While) ready = !(s->condition && s->condition());
        }
        if (!Get(h)) continue;  // a condition may have stopped it
        if (!ready) {
            keep_.push_back(h);
            continue;
        }
        Resume(s);
    }
    // Those still waiting go ahead of those that suspended during this pass, which keeps older
    // waits first.
    keep_.insert(keep_.end(), list.begin(), list.end());
    list.swap(keep_);
    keep_.clear();
    scratch.clear();
}

void RoutineScheduler::ResumeFrameWaits() { ProcessList(frameWaits_, scratch_, true); }

void RoutineScheduler::ResumeFixedWaits() { ProcessList(fixedWaits_, scratchFixed_, false); }

void RoutineScheduler::ResumeEndOfFrame() { ProcessList(endWaits_, scratchEnd_, false); }

}  // namespace engine
