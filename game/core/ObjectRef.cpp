#include "game/core/ObjectRef.h"

#include <vector>

namespace Game::GlobalComponent {
namespace {

// Set once the thread's queue is destroyed: objects held by statics are freed after it,
// at exit, through a queue of their own that lasts while it drains.
thread_local bool queueGone = false;
thread_local std::vector<engine::Box>* lateQueue = nullptr;

void ReleaseLate(engine::Box&& box) {
    if (lateQueue) {  // draining
        lateQueue->push_back(std::move(box));
        return;
    }
    lateQueue = new std::vector<engine::Box>;
    lateQueue->push_back(std::move(box));
    while (!lateQueue->empty()) {
        engine::Box next = std::move(lateQueue->back());
        lateQueue->pop_back();
        next.Reset();
    }
    delete lateQueue;
    lateQueue = nullptr;
}

// Objects whose last reference went away while another object was being freed wait here,
// so that freeing a deep chain of objects loops instead of recursing.
struct ReleaseQueue {
    std::vector<engine::Box> pending;
    bool draining = false;
    ~ReleaseQueue() { queueGone = true; }
};

thread_local ReleaseQueue queue;

void Release(engine::Box&& box) {
    if (queueGone) {
        ReleaseLate(std::move(box));
        return;
    }
    queue.pending.push_back(std::move(box));
    if (queue.draining) return;
    queue.draining = true;
    while (!queue.pending.empty()) {
        engine::Box next = std::move(queue.pending.back());
        queue.pending.pop_back();
        next.Reset();
    }
    queue.draining = false;
}

// The shared owner of an object: one allocation with its reference counts.
struct Holder {
    engine::Box box;
    explicit Holder(engine::Box b) : box(std::move(b)) {}
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { Release(std::move(box)); }
};

std::shared_ptr<void> Own(engine::Box box) {
    if (!box) return {};
    auto holder = std::make_shared<Holder>(std::move(box));
    void* object = holder->box.Get();
    return std::shared_ptr<void>(std::move(holder), object);
}

}  // namespace

ObjectRef ObjectRef::Create(const engine::TypeInfo& type) { return ObjectRef(&type, CreateShared(type)); }

std::shared_ptr<void> ObjectRef::CreateShared(const engine::TypeInfo& type) { return Own(type.Create()); }

ObjectRef ObjectRef::Adopt(engine::Box box) {
    const engine::TypeInfo* type = box.Type();
    return ObjectRef(type, Own(std::move(box)));
}

}  // namespace Game::GlobalComponent
