// Activation: SetActive, enabling, re-parenting, and what runs when components enter and leave play.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"

namespace engine {

using detail::EngineImpl;

// The flag is raised before OnEnable so that a behaviour disabling itself there is handled
// properly: SetEnabled(false) reaches LeavePlay, which sees the flag, clears it and runs
// OnDisable. Back here the flag is false, so the behaviour is not listed. If OnEnable disables and
// re-enables it, the nested call has already listed it, and InsertSorted ignores the repeat.
void EngineImpl::EnterPlay(Behaviour* b) {
    b->enabledInPlay_ = true;
    SafeCall(b, "OnEnable", &Behaviour::OnEnable);
    if (b->enabledInPlay_ && !b->destroyed_) AddToLists(b);
}

// Clearing the flag before OnDisable makes a nested LeavePlay return at once, so one stay in play
// gives one OnDisable. The lists are left first, which lets an OnDisable that re-enables the
// behaviour put it back.
void EngineImpl::LeavePlay(Behaviour* b) {
    if (!b->enabledInPlay_) return;
    b->enabledInPlay_ = false;
    RemoveFromLists(b);
    SafeCall(b, "OnDisable", &Behaviour::OnDisable);
}

void EngineImpl::SortByExecutionOrder(std::vector<Component*>& comps) {
    // Sequences are unique, so a plain sort is deterministic (and needs no buffer).
    std::sort(comps.begin(), comps.end(), [](Component* a, Component* b) {
        int32_t oa = OrderOf(a), ob = OrderOf(b);
        // Lower order runs first, then lower sequence. For example (order 0, sequence 5), (-100,
        // 7) and (0, 3) sort to (-100, 7), (0, 3), (0, 5).
        return oa < ob || (oa == ob && a->sequence_ < b->sequence_);
    });
}

void EngineImpl::ActivateComponents(std::vector<Component*>& comps) {
    SortByExecutionOrder(comps);
    // Facilities first, so that Awake finds bodies and sources in place.
    for (Component* c : comps) {
        if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->enabled_) continue;
        for (auto& m : modules_) m->OnComponentActivated(*c);
    }
    // Awake and OnEnable of one component run back to back before the next component's turn. The
    // state is read again at each step because any of these callbacks can destroy, deactivate or
    // disable components later in the list.
    for (Component* c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) {
            // Components that are not behaviours have no Awake; the mark records that they were
            // activated, which DeactivateComponents tests before telling the modules.
            c->awoken_ = true;
            continue;
        }
        if (b->destroyed_ || !b->gameObject_->activeInHierarchy_) continue;
        // enabled_ is not tested here: a disabled behaviour on an active object still gets Awake,
        // and OnEnable waits until SetEnabled turns it on.
        if (!b->awoken_) {
            b->awoken_ = true;
            SafeCall(b, "Awake", &Behaviour::Awake);
        }
        if (b->destroyed_ || !b->gameObject_->activeInHierarchy_ || !b->enabled_ || b->enabledInPlay_) continue;
        EnterPlay(b);
    }
}

void EngineImpl::DeactivateComponents(std::vector<Component*>& comps, bool destroying) {
    // OnDisable keeps the order OnEnable follows.
    SortByExecutionOrder(comps);
    // All OnDisable calls finish before any module is told, so handlers still find the facilities
    // of the whole batch. Routines stop here as well, while SetEnabled(false) makes no such call.
    for (Component* c : comps) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            LeavePlay(b);
            routines_.StopAllOf(b);
        }
    }
    for (Component* c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->enabled_) continue;
        // A component that was not activated has nothing to switch off, except when it is being
        // destroyed: then the modules are told regardless.
        if (!c->awoken_ && !destroying) continue;
        for (auto& m : modules_) m->OnComponentDeactivated(*c);
    }
}

// Stores the object's own flag and goes further only when the effective state changes. Under an
// inactive parent, or in a staged or template scene, the flag alone is kept for later activation.
void EngineImpl::SetActive(GameObject* go, bool active) {
    if (go->destroyed_ || go->activeSelf_ == active) {
        go->activeSelf_ = active;
        return;
    }
    go->activeSelf_ = active;
    if (!go->scene_ || go->scene_->staged_ || go->scene_->template_) return;
    Transform* parent = go->transform_->Parent();
    bool parentActive = !parent || parent->GetGameObject()->activeInHierarchy_;
    if (!parentActive) return;
    PropagateActive(go, active);
}

// The root goes in without a look at activeSelf_, because SetActive has already set that to false
// when switching off.
void EngineImpl::CollectActivePart(GameObject* root, std::vector<GameObject*>& out) const {
    out.push_back(root);
    for (Transform* child : root->transform_->Children()) CollectSubtree(child->GetGameObject(), out, true);
}

// Every activeInHierarchy_ flag in the collected part is written before the first callback, so an
// Awake or OnDisable that looks at another object of the part sees the new state, not a
// half-updated tree.
void EngineImpl::PropagateActive(GameObject* root, bool active) {
    ScratchLease<GameObject*> objs(goScratch_);
    ScratchLease<Component*> comps(compScratch_);
    CollectActivePart(root, objs.v);
    for (GameObject* g : objs.v) {
        g->activeInHierarchy_ = active;
        for (auto& c : g->components_)
            if (!c->destroyed_) comps.v.push_back(c.get());
    }
    if (active) ActivateComponents(comps.v);
    else DeactivateComponents(comps.v, false);
}

void GameObject::SetActive(bool active) {
    if (EngineImpl* e = EngineImpl::Current()) e->SetActive(this, active);
    else activeSelf_ = active;
}

void EngineImpl::SetEnabled(Behaviour* b, bool enabled) {
    if (b->destroyed_ || b->enabled_ == enabled) {
        b->enabled_ = enabled;
        return;
    }
    b->enabled_ = enabled;
    if (!b->gameObject_->activeInHierarchy_) return;
    if (enabled) {
        for (auto& m : modules_) m->OnComponentActivated(*b);
        // Reached when, for example, an earlier Awake in an ActivateComponents batch enables a
        // behaviour further down. It wakes and enters play here, and the batch later skips both
        // steps because awoken_ and enabledInPlay_ are set.
        if (!b->awoken_) {
            b->awoken_ = true;
            SafeCall(b, "Awake", &Behaviour::Awake);
        }
        if (!b->enabledInPlay_ && b->enabled_ && b->gameObject_->activeInHierarchy_) EnterPlay(b);
    } else {
        LeavePlay(b);
        for (auto& m : modules_) m->OnComponentDeactivated(*b);
    }
}

void EngineImpl::OnParentChanged(GameObject* go, Transform* oldParent) {
    Transform* parent = go->transform_->Parent();
    // Roots list of the scene follows the parent change.
    if (!oldParent && parent) RemoveRoot(go->scene_, go);
    if (oldParent && !parent) AddRoot(go->scene_, go);
    if (parent) {
        GameObject* pg = parent->GetGameObject();
        // Comes after the root-list changes, which need the scene the object belonged to before
        // the move. Descendants carry their own scene_ pointer, so the whole subtree is updated,
        // inactive objects included.
        if (pg->scene_ != go->scene_) {
            std::vector<GameObject*> subtree;
            CollectSubtree(go, subtree, false);
            for (GameObject* g : subtree) g->scene_ = pg->scene_;
        }
    }
    if (!go->scene_ || go->scene_->staged_ || go->scene_->template_) return;
    // An object with activeSelf_ true moved under an inactive parent gives true && false = false;
    // if it was active until now, the subtree is deactivated. Moving it back out gives true and
    // activates it again.
    bool shouldBeActive = go->activeSelf_ && (!parent || parent->GetGameObject()->activeInHierarchy_);
    if (shouldBeActive == go->activeInHierarchy_) return;
    PropagateActive(go, shouldBeActive);
}

}  // namespace engine
