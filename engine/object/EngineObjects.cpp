// Objects: creation, scene roots, components joining an object, layers and look-ups by name or tag.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/object/detail/Identity.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

// Gives the object its identity and scene first, then its Transform, which must be the first
// component because AddComponentPtr takes the first one as the Transform. The object starts
// inactive; making it active is left to the caller.
GameObject* EngineImpl::NewObject(std::string name, Scene* scene) {
    auto* go = new GameObject();
    go->name_ = std::move(name);
    go->instanceId_ = detail::NextInstanceId();
    go->id_ = HandleTable::Allocate(go, 0);
    go->scene_ = scene;
    objects_.push_back(go);
    auto t = std::make_unique<Transform>();
    go->AddComponentPtr(std::move(t), ComponentType<Transform>());
    AddRoot(scene, go);
    return go;
}

GameObject* EngineImpl::CreateGameObject(std::string name) {
    // Objects made while a scene or template is being built go there instead of into the active
    // scene.
    Scene* target = creationTarget_ ? creationTarget_ : activeScene_;
    GameObject* go = NewObject(std::move(name), target);
    // A new root in a live scene is active at once (it has no components yet but its Transform).
    if (!target->staged_ && !target->template_) go->activeInHierarchy_ = true;
    return go;
}

void EngineImpl::AddRoot(Scene* s, GameObject* go) {
    if (s) s->roots_.push_back(go);
}

// A null scene or an object that is not among the roots is left without effect. The order of the
// remaining roots is kept.
void EngineImpl::RemoveRoot(Scene* s, GameObject* go) {
    if (!s) return;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), go);
    if (it != s->roots_.end()) s->roots_.erase(it);
}

// The object takes ownership, while info.live keeps a plain pointer. Identity and list entries are
// complete before the engine is told, because that call can activate the component at once and run
// code that looks it up. With no current engine the component is only stored.
Component* GameObject::AddComponentPtr(std::unique_ptr<Component> c, ComponentTypeInfo& info) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->typeIndex_ = info.index;
    raw->instanceId_ = detail::NextInstanceId();
    raw->id_ = HandleTable::Allocate(raw, info.index);
    raw->sequence_ = detail::NextSequence();
    if (!transform_) transform_ = static_cast<Transform*>(raw);
    components_.push_back(std::move(c));
    info.live.push_back(raw);
    if (EngineImpl* e = EngineImpl::Current()) e->OnComponentAdded(this, raw);
    return raw;
}

void EngineImpl::OnComponentAdded(GameObject* go, Component* c) {
    // On an inactive object nothing happens yet; the component waits until the object becomes
    // active.
    if (!go->activeInHierarchy_) return;
    ScratchLease<Component*> one(compScratch_);
    one.v.push_back(c);
    ActivateComponents(one.v);
}

// Decides whether look-ups and messages see an object. In a staged scene activeInHierarchy_ is not
// yet set, so the answer there comes from activeSelf_ on the object and each of its ancestors, and
// only while that scene is the creation target.
bool EngineImpl::CountsAsActive(const GameObject* go) const {
    if (!go || go->destroyed_) return false;
    if (go->activeInHierarchy_) return true;
    // During a scene's creation steps its objects are visible to look-ups.
    if (go->scene_ && go->scene_ == creationTarget_ && go->scene_->staged_) {
        for (const Transform* t = go->transform_; t; t = t->Parent())
            if (!t->GetGameObject()->activeSelf_) return false;
        return true;
    }
    return false;
}

// Appends in pre-order, parent before children, which Instantiate relies on. With onlyActiveSelf
// an object switched off hides its whole subtree, but the ancestors of the starting object are not
// examined.
void EngineImpl::CollectSubtree(GameObject* go, std::vector<GameObject*>& out, bool onlyActiveSelf) const {
    if (onlyActiveSelf && !go->activeSelf_) return;
    out.push_back(go);
    for (Transform* child : go->transform_->Children()) CollectSubtree(child->GetGameObject(), out, onlyActiveSelf);
}

bool GameObject::IsTemplate() const {
    EngineImpl* e = EngineImpl::Current();
    return e && e->IsTemplateObject(this);
}

bool EngineImpl::IsTemplateObject(const GameObject* go) const { return go->scene_ == templateScene_.get(); }

// A layer outside 0 to 31 is logged and the old one kept. Only this object changes, not its
// children, and modules are told even when the value is the same as before.
void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(fmt::format("A game object can only be in one layer. The layer needs to be in the range [0...31]: {}", layer));
        return;
    }
    layer_ = layer;
    if (EngineImpl* e = EngineImpl::Current()) e->OnLayerChanged(this);
}

void EngineImpl::OnLayerChanged(GameObject* go) {
    for (auto& m : modules_) m->OnLayerChanged(*go);
}

GameObject::~GameObject() = default;

// A name containing a slash is treated as a path from a scene root; any other name is searched for
// at every depth. Both return the first active match or null.
GameObject* EngineImpl::FindGameObject(std::string_view nameOrPath) const {
    std::vector<Scene*> scenes = LiveScenes();
    // The scene being built goes last, so a match in a live scene wins.
    if (Scene* b = SceneBeingBuilt()) scenes.push_back(b);
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        // "/Level/Door/Handle" gives the root name "Level" and the rest "Door/Handle", which
        // Transform::Find follows from that root. "/Level" has no rest and means the root itself.
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Scene* s : scenes)
            for (GameObject* r : s->roots_) {
                // Several roots may share a name. If the rest of the path is not found under one,
                // the search goes on to the next.
                if (r->name_ != rootName || !CountsAsActive(r)) continue;
                Transform* t = rest.empty() ? r->transform_ : r->transform_->Find(rest);
                if (t && CountsAsActive(t->GetGameObject())) return t->GetGameObject();
            }
        return nullptr;
    }
    for (Scene* s : scenes) {
        std::vector<GameObject*> all;
        for (GameObject* r : s->roots_) CollectSubtree(r, all, true);
        for (GameObject* g : all)
            if (g->name_ == nameOrPath && CountsAsActive(g)) return g;
    }
    return nullptr;
}

GameObject* GameObject::Create(std::string name) { return Engine::Get().CreateGameObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view nameOrPath) { return Engine::Get().FindGameObject(nameOrPath); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Searches the live scenes in order, then the one being built. The result follows hierarchy order,
// which makes FindWithTag's pick the first in that order.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    Engine& e = Engine::Get();
    std::vector<GameObject*> out;
    std::vector<Scene*> scenes = e.LiveScenes();
    if (Scene* b = e.SceneBeingBuilt()) scenes.push_back(b);
    for (Scene* s : scenes)
        for (GameObject* r : s->RootObjects()) {
            std::vector<GameObject*> stack{r};
            // Pre-order walk.
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                // Children are pushed only after this test, so an inactive object takes its
                // subtree out of the search.
                if (!e.CountsAsActive(g)) continue;
                if (g->tag_ == tag) out.push_back(g);
                auto& ch = g->transform_->Children();
                // Pushed in reverse because the stack hands back the last one first. With children
                // A, B, C the pushes are C, B, A, and A is visited next with its own subtree
                // before B.
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->GetGameObject());
            }
        }
    return out;
}

}  // namespace engine
