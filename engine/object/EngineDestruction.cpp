// Destruction: Destroy marks at once and frees at the end of the frame; delayed destroys.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

// Releasing the handle is what makes list snapshots and delayed destroys skip this component,
// though its memory remains until it is freed. Leaving the live list also hides it from type
// look-ups.
void EngineImpl::ReleaseComponent(Component* c) {
    c->destroyed_ = true;
    HandleTable::Release(c->id_);
    auto& live = ComponentTypeInfo::ByIndex(c->typeIndex_)->live;
    auto it = std::find(live.begin(), live.end(), c);
    if (it != live.end()) live.erase(it);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        RemoveFromLists(b);
        CancelInvokes(b, {}, nullptr, true);
    }
}

// Marks the whole subtree but queues the root alone: the hierarchy below stays linked, and
// FreeObjects collects it again from there.
void EngineImpl::MarkDestroyed(GameObject* go) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree, false);
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        g->activeInHierarchy_ = false;
        HandleTable::Release(g->id_);
        for (auto& c : g->components_)
            if (!c->destroyed_) ReleaseComponent(c.get());
    }
    destroyedObjects_.push_back(go);
}

void EngineImpl::Destroy(Object* object, float delay) {
    if (!object || object->destroyed_) return;
    // The handle is stored instead of the pointer, so the object may die earlier by other means.
    // At time 12 a delay of 0.5 gives due 12.5; zero or negative delays go straight on.
    if (delay > 0) {
        delayedDestroys_.push_back({object->id_, time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        ScratchLease<GameObject*> objs(goScratch_);
        ScratchLease<Component*> comps(compScratch_);
        std::vector<GameObject*>& subtree = objs.v;
        CollectSubtree(go, subtree, false);
        // Components on inactive objects are left out, as they are not in play and have no
        // OnDisable to run. Routines are stopped for the whole subtree all the same.
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (!c->destroyed_ && g->activeInHierarchy_) comps.v.push_back(c.get());
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.StopAllOf(b);
        DeactivateComponents(comps.v, true);
        if (go->destroyed_) return;  // an OnDisable destroyed it already
        // The object must leave its parent's child list now. Were the parent destroyed in the same
        // frame, FreeObjects would otherwise reach this subtree through both roots and delete it
        // twice.
        Transform* parent = go->transform_->Parent();
        if (parent) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform_), siblings.end());
            go->transform_->parent_ = nullptr;
        } else {
            RemoveRoot(go->scene_, go);
        }
        // The modules are told before MarkDestroyed, while handles still resolve and the
        // components are not yet flagged. Those destroyed earlier had their notice then.
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (!c->destroyed_) for (auto& m : modules_) m->OnComponentDestroyed(*c);
        MarkDestroyed(go);
        return;
    }
    auto* c = static_cast<Component*>(object);
    // Leaves destroyed_ false, which is how DestroyImmediate recognises the refusal.
    if (c == c->gameObject_->transform_) {
        Log::Error(fmt::format("Can't destroy Transform component of '{}'. Destroy the game object instead.",
                               c->gameObject_->name_));
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        routines_.StopAllOf(b);
        if (b->gameObject_->activeInHierarchy_) {
            LeavePlay(b);
            // A disabled behaviour is not active in the modules, so there is nothing to deactivate
            // there.
            if (b->enabled_) for (auto& m : modules_) m->OnComponentDeactivated(*b);
        }
    } else if (c->gameObject_->activeInHierarchy_) {
        for (auto& m : modules_) m->OnComponentDeactivated(*c);
    }
    // OnDisable may have destroyed this same component; going on would queue it twice and free it
    // twice.
    if (c->destroyed_) return;
    for (auto& m : modules_) m->OnComponentDestroyed(*c);
    ReleaseComponent(c);
    destroyedComponents_.push_back(c);
}

void EngineImpl::DestroyImmediate(Object* object) {
    if (!object || object->destroyed_) return;
    Destroy(object, 0);
    if (!object->destroyed_) return;  // refused (a Transform)
    // The object alone is freed now; other pending destroys still wait for the end of the
    // frame, so pointers to them stay valid until then.
    std::vector<Component*> comps;
    std::vector<GameObject*> roots;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Destroy has just queued it for the end of the frame; taking it out again keeps
        // FreeDestroyed from freeing it a second time.
        std::erase(destroyedObjects_, go);
        roots.push_back(go);
        // Components of its hierarchy destroyed earlier go with it.
        std::erase_if(destroyedComponents_, [&](Component* c) {
            // Climbs from the component's object to the top of its hierarchy; meeting the
            // destroyed object on the way means the component would be deleted with it and leave a
            // dangling pointer in the queue.
            for (Transform* t = c->gameObject_->transform_; t; t = t->Parent())
                if (t == go->transform_) {
                    comps.push_back(c);
                    return true;
                }
            return false;
        });
    } else {
        auto* c = static_cast<Component*>(object);
        std::erase(destroyedComponents_, c);
        comps.push_back(c);
    }
    FreeComponents(comps);
    FreeObjects(roots);
}

// OnDestroy is paired with Awake: a behaviour that was not awoken, such as one on an object that
// stayed inactive, is freed without the call.
void EngineImpl::CallOnDestroy(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c))
        if (b->awoken_) SafeCall(b, "OnDestroy", &Behaviour::OnDestroy);
}

void EngineImpl::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // The object owns its components through smart pointers, so erasing the element
            // deletes c.
            comps.erase(it);
            return;
        }
}

void EngineImpl::FreeDestroyed() {
    // OnDestroy may destroy more; loop until settled.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        // The queues are swapped into locals, so destroys made by OnDestroy collect in the members
        // for the next round. Components go before objects because freeing an object also frees
        // the components it still owns, including queued ones.
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        FreeComponents(comps);
        std::vector<GameObject*> roots;
        roots.swap(destroyedObjects_);
        FreeObjects(roots);
    }
}

// Two loops, so that every OnDestroy in the batch runs before any of its components is freed and
// handlers can still reach one another.
void EngineImpl::FreeComponents(const std::vector<Component*>& comps) {
    for (Component* c : comps) CallOnDestroy(c);
    for (Component* c : comps) DestroyComponentNow(c);
}

void EngineImpl::FreeObjects(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) CollectSubtree(r, all, false);
    for (GameObject* g : all)
        for (auto& c : g->components_) CallOnDestroy(c.get());
    // The last element fills the gap, which avoids shifting the rest but means objects_ keeps no
    // particular order.
    for (GameObject* g : all) {
        auto it = std::find(objects_.begin(), objects_.end(), g);
        if (it != objects_.end()) {
            *it = objects_.back();
            objects_.pop_back();
        }
    }
    // Deletion runs backwards through the collected list, after all OnDestroy calls are done.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* g = *it;
        // Components go in reverse order, the Transform last.
        while (!g->components_.empty()) g->components_.pop_back();
        delete g;
    }
}

// Due entries are removed by moving the last one into their slot, and i stays put so that the
// moved entry is examined too. The entry is removed before Destroy runs, as an OnDisable may add
// further delayed destroys to the vector. A handle that no longer resolves is dropped silently.
void EngineImpl::RunDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= time_.time) {
            HandleId id = delayedDestroys_[i].id;
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
            if (Object* o = HandleTable::Resolve(id)) Destroy(o, 0);
        } else {
            ++i;
        }
    }
}

void EngineImpl::DestroyAllObjects() {
    // Every scene's objects, persistent ones last.
    std::vector<Scene*> order;
    for (auto& s : scenes_)
        if (!s->persistent_) order.push_back(s.get());
    // A scene still loading asynchronously is held apart from scenes_, so it has to be added by
    // hand.
    if (asyncScene_) order.push_back(asyncScene_.get());
    order.push_back(persistentScene_);
    for (Scene* s : order) {
        // A copy, because Destroy takes each root out of the scene's own list while this loop
        // runs.
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* g : roots) Destroy(g, 0);
    }
    FreeDestroyed();
}

}  // namespace engine
