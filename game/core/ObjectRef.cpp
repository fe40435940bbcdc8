#include "game/core/ObjectRef.h"

#include <vector>

namespace Game::GlobalComponent {
namespace {

// Boxes whose last reference went away while another box was being freed wait here,
// so that freeing a deep chain of objects loops instead of recursing.
// Set once the thread's queue is destroyed: objects held by statics are freed after it,
// at exit, and are then deleted directly.
thread_local bool queueGone = false;

struct ReleaseQueue {
    std::vector<engine::Box*> pending;
    bool draining = false;
    ~ReleaseQueue() { queueGone = true; }
};

thread_local ReleaseQueue queue;

void ReleaseBox(engine::Box* box) {
    if (queueGone) {
        delete box;
        return;
    }
    queue.pending.push_back(box);
    if (queue.draining) return;
    queue.draining = true;
    while (!queue.pending.empty()) {
        engine::Box* next = queue.pending.back();
        queue.pending.pop_back();
        delete next;
    }
    queue.draining = false;
}

}  // namespace

ObjectRef ObjectRef::Create(const engine::TypeInfo& type) {
    engine::Box box = type.Create();
    if (!box) return {};
    return Adopt(std::move(box));
}

ObjectRef ObjectRef::Adopt(engine::Box box) {
    if (!box) return {};
    const engine::TypeInfo* type = box.Type();
    auto* holder = new engine::Box(std::move(box));
    std::shared_ptr<engine::Box> owner(holder, &ReleaseBox);
    return ObjectRef(type, std::shared_ptr<void>(owner, holder->Get()));
}

}  // namespace Game::GlobalComponent
