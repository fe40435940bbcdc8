// The callback lists (sorted by execution order, then creation), the passes over them, and
// the application events.

#include <algorithm>
#include <vector>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

namespace {
// Strict ordering on the pair (order, seq): (0, 9) comes before (5, 2), and (0, 3) before (0, 9).
// The last parameter is generic so that both ListEntry and the Key of EraseSorted fit.
bool Before(int32_t order, uint64_t seq, const auto& e) { return order < e.order || (order == e.order && seq < e.seq); }
}  // namespace

void detail::LogCallbackException(const Component* c, const char* what, const char* message) {
    Log::Error(fmt::format("Exception in {} of {}: {}", what, c->ToString(), message));
}

bool EngineImpl::SafeCall(Behaviour* b, const char* what, void (Behaviour::*fn)()) {
    return Guarded(b, what, [&] { (b->*fn)(); });
}

// A set bit in missingCallbacks means the type lacks that callback, so the behaviour is kept out
// of that list and costs nothing in its pass. One that has not started also queues for RunStarts,
// including one that left play before its Start came.
void EngineImpl::AddToLists(Behaviour* b) {
    ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(b->TypeIndex());
    ListEntry e{info->executionOrder, b->sequence_, b->id_, b};
    if (!(info->missingCallbacks & kCallFixedUpdate)) InsertSorted(lists_[kFixed], e);
    if (!(info->missingCallbacks & kCallUpdate)) InsertSorted(lists_[kUpdate], e);
    if (!(info->missingCallbacks & kCallLateUpdate)) InsertSorted(lists_[kLate], e);
    if (!(info->missingCallbacks & kCallOnGUI)) InsertSorted(lists_[kGUI], e);
    if (!b->started_) InsertSorted(pendingStart_, e);
}

// The order must equal the one used at insertion, since the binary search looks for the exact
// pair. Entries that are absent are ignored, so ReleaseComponent can call this after LeavePlay
// already has.
void EngineImpl::RemoveFromLists(Behaviour* b) {
    int32_t order = OrderOf(b);
    for (auto& l : lists_) EraseSorted(l, order, b->sequence_);
    EraseSorted(pendingStart_, order, b->sequence_);
}

void EngineImpl::InsertSorted(std::vector<ListEntry>& list, const ListEntry& e) {
    // Appending is enough when the new entry sorts after the last one, as with a newly created
    // behaviour among equal orders. Otherwise its place is searched: into (0,3), (0,5), (10,1) the
    // entry (0,7) goes before (10,1).
    if (list.empty() || Before(list.back().order, list.back().seq, e)) {
        list.push_back(e);
        return;
    }
    auto it = std::lower_bound(list.begin(), list.end(), e, [](const ListEntry& a, const ListEntry& b) {
        return Before(a.order, a.seq, b);
    });
    // Sequences are unique, so an equal one is the same behaviour already listed; a second entry
    // would call it twice per pass.
    if (it != list.end() && it->seq == e.seq) return;
    list.insert(it, e);
}

void EngineImpl::EraseSorted(std::vector<ListEntry>& list, int32_t order, uint64_t seq) {
    struct Key {
        int32_t order;
        uint64_t seq;
    } key{order, seq};
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const ListEntry& a, const Key& k) {
        return Before(a.order, a.seq, k);
    });
    if (it != list.end() && it->seq == seq) list.erase(it);
}

// Walks a copy because Start can add or remove pending entries. Behaviours that enter play during
// this loop stay in pendingStart_ until the next call.
void EngineImpl::RunStarts() {
    if (pendingStart_.empty()) return;
    startScratch_.assign(pendingStart_.begin(), pendingStart_.end());
    for (const ListEntry& e : startScratch_) {
        if (!HandleTable::Resolve(e.id)) continue;
        Behaviour* b = e.ptr;
        if (b->started_ || !b->enabledInPlay_) continue;
        // Marked and dequeued before the call, so a Start that throws or toggles its own behaviour
        // is not run again.
        b->started_ = true;
        EraseSorted(pendingStart_, e.order, e.seq);
        SafeCall(b, "Start", &Behaviour::Start);
    }
}

// Iterates over a snapshot, so callbacks may create, disable or destroy behaviours freely.
// Additions wait for the next pass; removals are caught by the checks in the loop.
void EngineImpl::RunPass(ListKind kind) {
    std::vector<ListEntry>& list = lists_[kind];
    if (list.empty()) return;
    std::vector<ListEntry>& scratch = scratch_[kind];
    scratch.assign(list.begin(), list.end());
    // The lists hold only types that declare the callback (AddToLists).
    static constexpr const char* names[] = {"FixedUpdate", "Update", "LateUpdate", "OnGUI"};
    static constexpr void (Behaviour::*fns[])() = {&Behaviour::FixedUpdate, &Behaviour::Update,
                                                    &Behaviour::LateUpdate, &Behaviour::OnGUI};
    for (const ListEntry& e : scratch) {
        // The handle is resolved before e.ptr is touched: the behaviour may have been destroyed,
        // or even freed by DestroyImmediate, since the snapshot was taken.
        if (!HandleTable::Resolve(e.id)) continue;
        Behaviour* b = e.ptr;
        if (!b->enabledInPlay_ || !b->started_) continue;
        SafeCall(b, names[kind], fns[kind]);
    }
}

template <typename F>
void EngineImpl::ForEachLiveBehaviour(F&& f) {
    // Handles are collected rather than pointers, because a handler may destroy behaviours still
    // to be visited. The sort can dereference without a null test since no callback runs between
    // collecting and sorting; the calling loop resolves each handle again.
    std::vector<HandleId> ids;
    for (ComponentTypeInfo* info : ComponentTypeInfo::All()) {
        if (!info->isBehaviour) continue;
        for (Component* c : info->live)
            if (!c->destroyed_ && c->gameObject_->activeInHierarchy_) ids.push_back(c->id_);
    }
    std::sort(ids.begin(), ids.end(), [](HandleId a, HandleId b) {
        return HandleTable::Resolve(a)->GetInstanceID() < HandleTable::Resolve(b)->GetInstanceID();
    });
    for (HandleId id : ids) {
        auto* b = static_cast<Behaviour*>(HandleTable::Resolve(id));
        if (b && b->enabledInPlay_) f(b);
    }
}

void EngineImpl::ApplicationPause(bool paused) {
    ForEachLiveBehaviour([&](Behaviour* b) { Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); }); });
    for (auto& m : modules_) m->OnApplicationPause(paused);
}

void EngineImpl::ApplicationFocus(bool focused) {
    ForEachLiveBehaviour([&](Behaviour* b) { Guarded(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); }); });
}

void EngineImpl::Quit() {
    if (quitDone_) return;
    // Set before the callbacks, so a Quit made from inside OnApplicationQuit returns at once.
    // Behaviours and modules get the event while the objects still exist; destruction follows.
    quitDone_ = true;
    ForEachLiveBehaviour([&](Behaviour* b) { SafeCall(b, "OnApplicationQuit", &Behaviour::OnApplicationQuit); });
    for (auto& m : modules_) m->OnApplicationQuit();
    DestroyAllObjects();
}

}  // namespace engine
