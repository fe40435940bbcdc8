#include "engine/object/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/object/Objects.h"
#include "engine/object/detail/Identity.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBackend.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
int32_t g_nextInstanceId = 1;
uint64_t g_nextSequence = 1;
constexpr double kStepEpsilon = 1e-9;

struct TemplateEntry {
    std::string name;
    Templates::Factory factory;
};
std::vector<TemplateEntry>& TemplateRegistry() {
    static std::vector<TemplateEntry> r;
    return r;
}

bool Before(int32_t order, uint64_t seq, const auto& e) { return order < e.order || (order == e.order && seq < e.seq); }

int32_t OrderOf(const Component* c) { return ComponentTypeInfo::ByIndex(c->TypeIndex())->executionOrder; }

}  // namespace

namespace detail {
int32_t NextInstanceId() { return g_nextInstanceId++; }
uint64_t NextSequence() { return g_nextSequence++; }
}  // namespace detail

Engine::Engine(EngineOptions options) : options_(options) {
    if (current_) throw std::logic_error("only one engine may be live at a time");
    current_ = this;
    auto persistent = std::make_unique<Scene>();
    persistent->name_ = "DontDestroyOnLoad";
    persistent->handle_ = nextSceneHandle_++;
    persistent->loaded_ = true;
    persistent->persistent_ = true;
    persistentScene_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    // Objects made before any scene load land in an untitled active scene.
    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "";
    untitled->handle_ = nextSceneHandle_++;
    untitled->loaded_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    templateScene_ = std::make_unique<Scene>();
    templateScene_->name_ = "Templates";
    templateScene_->template_ = true;
    for (auto& l : lists_) l.reserve(1024);
    for (auto& l : scratch_) l.reserve(1024);
    pendingStart_.reserve(1024);
    startScratch_.reserve(1024);
}

Engine::~Engine() {
    DestroyAllObjects();
    for (auto& [name, go] : templates_) MarkDestroyed(go);
    templates_.clear();
    FreeDestroyed();
    routines_.DestroyAll();
    modules_.clear();
    for (ComponentTypeInfo* info : ComponentTypeInfo::All()) info->live.clear();
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) throw std::logic_error("no engine is live");
    return *current_;
}

// ---------------------------------------------------------------- callbacks

template <typename F>
bool Engine::Guarded(Component* c, const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in {} of {}: {}", what, c->ToString(), e.what()));
    } catch (...) {
        Log::Error(fmt::format("Exception in {} of {}: unknown exception", what, c->ToString()));
    }
    return false;
}

bool Engine::SafeCall(Behaviour* b, const char* what, void (Behaviour::*fn)()) {
    return Guarded(b, what, [&] { (b->*fn)(); });
}

void Engine::MarkCallbackMissing(Behaviour* b, uint32_t bit) {
    ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(b->TypeIndex());
    if (!(info->missingCallbacks & bit)) {
        info->missingCallbacks |= bit;
        pruneMissing_ = true;
    }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::NewObject(std::string name, Scene* scene) {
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

GameObject* Engine::CreateGameObject(std::string name) {
    Scene* target = creationTarget_ ? creationTarget_ : activeScene_;
    GameObject* go = NewObject(std::move(name), target);
    // A new root in a live scene is active at once (it has no components yet but its Transform).
    if (!target->staged_ && !target->template_) go->activeInHierarchy_ = true;
    return go;
}

void Engine::AddRoot(Scene* s, GameObject* go) {
    if (s) s->roots_.push_back(go);
}

void Engine::RemoveRoot(Scene* s, GameObject* go) {
    if (!s) return;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), go);
    if (it != s->roots_.end()) s->roots_.erase(it);
}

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
    if (Engine* e = Engine::Current()) e->OnComponentAdded(this, raw);
    return raw;
}

void Engine::OnComponentAdded(GameObject* go, Component* c) {
    if (!go->activeInHierarchy_) return;
    ScratchLease<Component*> one(compScratch_);
    one.v.push_back(c);
    ActivateComponents(one.v);
}

bool Engine::CountsAsActive(const GameObject* go) const {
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

void Engine::CollectSubtree(GameObject* go, std::vector<GameObject*>& out, bool onlyActiveSelf) const {
    if (onlyActiveSelf && !go->activeSelf_) return;
    out.push_back(go);
    for (Transform* child : go->transform_->Children()) CollectSubtree(child->GetGameObject(), out, onlyActiveSelf);
}

bool GameObject::IsTemplate() const {
    Engine* e = Engine::Current();
    return e && e->IsTemplateObject(this);
}

void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(fmt::format("A game object can only be in one layer. The layer needs to be in the range [0...31]: {}", layer));
        return;
    }
    layer_ = layer;
    if (Engine* e = Engine::Current()) e->OnLayerChanged(this);
}

void Engine::OnLayerChanged(GameObject* go) {
    for (auto& m : modules_) m->OnLayerChanged(*go);
}

GameObject::~GameObject() = default;

// ---------------------------------------------------------------- activation

void Engine::AddToLists(Behaviour* b) {
    ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(b->TypeIndex());
    ListEntry e{info->executionOrder, b->sequence_, b->id_, b};
    if (!(info->missingCallbacks & kCallFixedUpdate)) InsertSorted(lists_[kFixed], e);
    if (!(info->missingCallbacks & kCallUpdate)) InsertSorted(lists_[kUpdate], e);
    if (!(info->missingCallbacks & kCallLateUpdate)) InsertSorted(lists_[kLate], e);
    if (!(info->missingCallbacks & kCallOnGUI)) InsertSorted(lists_[kGUI], e);
    if (!b->started_) InsertSorted(pendingStart_, e);
}

void Engine::RemoveFromLists(Behaviour* b) {
    int32_t order = OrderOf(b);
    for (auto& l : lists_) EraseSorted(l, order, b->sequence_);
    EraseSorted(pendingStart_, order, b->sequence_);
}

void Engine::InsertSorted(std::vector<ListEntry>& list, const ListEntry& e) {
    if (list.empty() || Before(list.back().order, list.back().seq, e)) {
        list.push_back(e);
        return;
    }
    auto it = std::lower_bound(list.begin(), list.end(), e, [](const ListEntry& a, const ListEntry& b) {
        return Before(a.order, a.seq, b);
    });
    if (it != list.end() && it->seq == e.seq) return;
    list.insert(it, e);
}

void Engine::EraseSorted(std::vector<ListEntry>& list, int32_t order, uint64_t seq) {
    struct Key {
        int32_t order;
        uint64_t seq;
    } key{order, seq};
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const ListEntry& a, const Key& k) {
        return Before(a.order, a.seq, k);
    });
    if (it != list.end() && it->seq == seq) list.erase(it);
}

void Engine::EnterPlay(Behaviour* b) {
    b->enabledInPlay_ = true;
    SafeCall(b, "OnEnable", &Behaviour::OnEnable);
    if (b->enabledInPlay_ && !b->destroyed_) AddToLists(b);
}

void Engine::LeavePlay(Behaviour* b) {
    if (!b->enabledInPlay_) return;
    b->enabledInPlay_ = false;
    RemoveFromLists(b);
    SafeCall(b, "OnDisable", &Behaviour::OnDisable);
}

void Engine::ActivateComponents(std::vector<Component*>& comps) {
    // Sequences are unique, so a plain sort is deterministic (and needs no buffer).
    std::sort(comps.begin(), comps.end(), [](Component* a, Component* b) {
        int32_t oa = OrderOf(a), ob = OrderOf(b);
        return oa < ob || (oa == ob && a->sequence_ < b->sequence_);
    });
    // Facilities first, so that Awake finds bodies and sources in place.
    for (Component* c : comps) {
        if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->enabled_) continue;
        for (auto& m : modules_) m->OnComponentActivated(*c);
    }
    for (Component* c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) {
            c->awoken_ = true;
            continue;
        }
        if (b->destroyed_ || !b->gameObject_->activeInHierarchy_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            SafeCall(b, "Awake", &Behaviour::Awake);
        }
        if (b->destroyed_ || !b->gameObject_->activeInHierarchy_ || !b->enabled_ || b->enabledInPlay_) continue;
        EnterPlay(b);
    }
}

void Engine::DeactivateComponents(std::vector<Component*>& comps, bool destroying) {
    for (Component* c : comps) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            LeavePlay(b);
            routines_.StopAllOf(b);
        }
    }
    for (Component* c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->enabled_) continue;
        if (!c->awoken_ && !destroying) continue;
        for (auto& m : modules_) m->OnComponentDeactivated(*c);
    }
}

void Engine::SetActive(GameObject* go, bool active) {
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

void Engine::CollectActivePart(GameObject* root, std::vector<GameObject*>& out) const {
    out.push_back(root);
    for (Transform* child : root->transform_->Children()) CollectSubtree(child->GetGameObject(), out, true);
}

void Engine::PropagateActive(GameObject* root, bool active) {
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
    if (Engine* e = Engine::Current()) e->SetActive(this, active);
    else activeSelf_ = active;
}

void Engine::SetEnabled(Behaviour* b, bool enabled) {
    if (b->destroyed_ || b->enabled_ == enabled) {
        b->enabled_ = enabled;
        return;
    }
    b->enabled_ = enabled;
    if (!b->gameObject_->activeInHierarchy_) return;
    if (enabled) {
        for (auto& m : modules_) m->OnComponentActivated(*b);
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

void Engine::OnParentChanged(GameObject* go, Transform* oldParent) {
    Transform* parent = go->transform_->Parent();
    // Roots list of the scene follows the parent change.
    if (!oldParent && parent) RemoveRoot(go->scene_, go);
    if (oldParent && !parent) AddRoot(go->scene_, go);
    if (parent) {
        GameObject* pg = parent->GetGameObject();
        if (pg->scene_ != go->scene_) {
            std::vector<GameObject*> subtree;
            CollectSubtree(go, subtree, false);
            for (GameObject* g : subtree) g->scene_ = pg->scene_;
        }
    }
    if (!go->scene_ || go->scene_->staged_ || go->scene_->template_) return;
    bool shouldBeActive = go->activeSelf_ && (!parent || parent->GetGameObject()->activeInHierarchy_);
    if (shouldBeActive == go->activeInHierarchy_) return;
    PropagateActive(go, shouldBeActive);
}

// ---------------------------------------------------------------- destruction

void Engine::ReleaseComponent(Component* c) {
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

void Engine::MarkDestroyed(GameObject* go) {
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

void Engine::Destroy(Object* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        delayedDestroys_.push_back({object->id_, time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        ScratchLease<GameObject*> objs(goScratch_);
        ScratchLease<Component*> comps(compScratch_);
        std::vector<GameObject*>& subtree = objs.v;
        CollectSubtree(go, subtree, false);
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (!c->destroyed_ && g->activeInHierarchy_) comps.v.push_back(c.get());
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.StopAllOf(b);
        DeactivateComponents(comps.v, true);
        if (go->destroyed_) return;  // an OnDisable destroyed it already
        Transform* parent = go->transform_->Parent();
        if (parent) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform_), siblings.end());
            go->transform_->parent_ = nullptr;
        } else {
            RemoveRoot(go->scene_, go);
        }
        for (GameObject* g : subtree)
            for (auto& c : g->components_)
                if (!c->destroyed_) for (auto& m : modules_) m->OnComponentDestroyed(*c);
        MarkDestroyed(go);
        return;
    }
    auto* c = static_cast<Component*>(object);
    if (c == c->gameObject_->transform_) {
        Log::Error(fmt::format("Can't destroy Transform component of '{}'. Destroy the game object instead.",
                               c->gameObject_->name_));
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        routines_.StopAllOf(b);
        if (b->gameObject_->activeInHierarchy_) {
            LeavePlay(b);
            if (b->enabled_) for (auto& m : modules_) m->OnComponentDeactivated(*b);
        }
    } else if (c->gameObject_->activeInHierarchy_) {
        for (auto& m : modules_) m->OnComponentDeactivated(*c);
    }
    if (c->destroyed_) return;
    for (auto& m : modules_) m->OnComponentDestroyed(*c);
    ReleaseComponent(c);
    destroyedComponents_.push_back(c);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || object->destroyed_) return;
    Destroy(object, 0);
    FreeDestroyed();
}

void Engine::CallOnDestroy(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c))
        if (b->awoken_) SafeCall(b, "OnDestroy", &Behaviour::OnDestroy);
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            return;
        }
}

void Engine::FreeDestroyed() {
    // OnDestroy may destroy more; loop until settled.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        for (Component* c : comps) CallOnDestroy(c);
        for (Component* c : comps) DestroyComponentNow(c);

        std::vector<GameObject*> roots;
        roots.swap(destroyedObjects_);
        std::vector<GameObject*> all;
        for (GameObject* r : roots) CollectSubtree(r, all, false);
        for (GameObject* g : all)
            for (auto& c : g->components_) CallOnDestroy(c.get());
        for (GameObject* g : all) {
            auto it = std::find(objects_.begin(), objects_.end(), g);
            if (it != objects_.end()) {
                *it = objects_.back();
                objects_.pop_back();
            }
        }
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            GameObject* g = *it;
            // Components go in reverse order, the Transform last.
            while (!g->components_.empty()) g->components_.pop_back();
            delete g;
        }
    }
}

void Engine::RunDelayedDestroys() {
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

void Engine::DestroyAllObjects() {
    // Every scene's objects, persistent ones last.
    std::vector<Scene*> order;
    for (auto& s : scenes_)
        if (!s->persistent_) order.push_back(s.get());
    if (asyncScene_) order.push_back(asyncScene_.get());
    order.push_back(persistentScene_);
    for (Scene* s : order) {
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* g : roots) Destroy(g, 0);
    }
    FreeDestroyed();
}

// ---------------------------------------------------------------- copies

Object* Engine::Instantiate(Object* original, const Vector3* position, const Quaternion* rotation, Transform* parent,
                            bool worldPositionStays) {
    if (!original || original->destroyed_) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    auto* srcRoot = dynamic_cast<GameObject*>(original);
    Component* srcComp = nullptr;
    if (!srcRoot) {
        srcComp = static_cast<Component*>(original);
        srcRoot = srcComp->gameObject_;
    }
    std::vector<GameObject*> src;
    CollectSubtree(srcRoot, src, false);

    Scene* target = creationTarget_ ? creationTarget_ : activeScene_;
    if (parent && parent->gameObject_->scene_) target = parent->gameObject_->scene_;

    // Objects and reserved component handles first, so that the remap covers all.
    HandleRemap remap;
    std::vector<GameObject*> dst;
    dst.reserve(src.size());
    std::vector<std::vector<HandleId>> reserved(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        GameObject* s = src[i];
        auto* g = new GameObject();
        g->name_ = i == 0 ? s->name_ + "(Clone)" : s->name_;
        g->tag_ = s->tag_;
        g->layer_ = s->layer_;
        g->activeSelf_ = s->activeSelf_;
        g->instanceId_ = detail::NextInstanceId();
        g->id_ = HandleTable::Allocate(g, 0);
        g->scene_ = target;
        objects_.push_back(g);
        dst.push_back(g);
        remap.Add(s->id_, g->id_);
        for (auto& c : s->components_) {
            if (c->destroyed_) continue;
            HandleId id = HandleTable::Allocate(nullptr, c->typeIndex_);
            reserved[i].push_back(id);
            remap.Add(c->id_, id);
        }
    }
    remap.Sort();

    Component* result = nullptr;
    HandleRemap::SetActive(&remap);
    try {
        for (size_t i = 0; i < src.size(); ++i) {
            GameObject* s = src[i];
            GameObject* g = dst[i];
            size_t k = 0;
            for (auto& c : s->components_) {
                if (c->destroyed_) continue;
                ComponentTypeInfo* info = ComponentTypeInfo::ByIndex(c->typeIndex_);
                if (!info->clone) {
                    Log::Error(fmt::format("Component {} cannot be copied; left out of the copy", info->name));
                    HandleTable::Release(reserved[i][k++]);
                    continue;
                }
                Component* copy = info->clone(*c);
                copy->gameObject_ = g;
                copy->typeIndex_ = c->typeIndex_;
                copy->instanceId_ = detail::NextInstanceId();
                copy->id_ = reserved[i][k++];
                copy->sequence_ = detail::NextSequence();
                HandleTable::Bind(copy->id_, copy, copy->typeIndex_);
                if (!g->transform_) g->transform_ = static_cast<Transform*>(copy);
                g->components_.emplace_back(copy);
                info->live.push_back(copy);
                if (c.get() == srcComp) result = copy;
            }
        }
    } catch (...) {
        HandleRemap::SetActive(nullptr);
        throw;
    }
    HandleRemap::SetActive(nullptr);

    // Hierarchy links mirror the original.
    for (size_t i = 1; i < src.size(); ++i) {
        Transform* sp = src[i]->transform_->Parent();
        size_t pi = size_t(std::find(src.begin(), src.end(), sp->GetGameObject()) - src.begin());
        dst[i]->transform_->AttachTo(dst[pi]->transform_);
    }
    GameObject* root = dst[0];
    Transform* rt = root->transform_;
    if (parent) {
        rt->AttachTo(parent);
        if (position || rotation) {
            if (position) rt->SetPosition(*position);
            if (rotation) rt->SetRotation(*rotation);
        } else if (worldPositionStays) {
            rt->SetPosition(srcRoot->transform_->Position());
            rt->SetRotation(srcRoot->transform_->Rotation());
        }
    } else {
        AddRoot(target, root);
        if (position) rt->SetLocalPosition(*position);
        if (rotation) rt->SetLocalRotation(*rotation);
    }
    rt->MarkDirty();

    if (!target->staged_ && !target->template_) {
        bool parentActive = !parent || parent->gameObject_->activeInHierarchy_;
        if (parentActive && root->activeSelf_) PropagateActive(root, true);
    }
    if (srcComp) return result && !result->destroyed_ ? result : nullptr;
    return root->destroyed_ ? nullptr : root;
}

// ---------------------------------------------------------------- templates

void Templates::Register(std::string name, Factory factory) {
    auto& r = TemplateRegistry();
    for (auto& e : r)
        if (e.name == name) {
            e.factory = std::move(factory);
            return;
        }
    r.push_back({std::move(name), std::move(factory)});
}

bool Templates::IsRegistered(std::string_view name) { return FindFactory(name) != nullptr; }

const Templates::Factory* Templates::FindFactory(std::string_view name) {
    for (auto& e : TemplateRegistry())
        if (e.name == name) return &e.factory;
    return nullptr;
}

std::vector<std::string> Templates::RegisteredNames() {
    std::vector<std::string> out;
    for (auto& e : TemplateRegistry()) out.push_back(e.name);
    return out;
}

void Templates::Unregister(std::string_view name) {
    std::erase_if(TemplateRegistry(), [&](const TemplateEntry& e) { return e.name == name; });
}

Handle<GameObject> Templates::Get(std::string_view name) { return Engine::Get().GetTemplate(name); }

Handle<GameObject> Engine::GetTemplate(std::string_view name) {
    std::string key(name);
    auto it = templates_.find(key);
    if (it != templates_.end()) return it->second->GetHandle();
    if (!BuildTemplate(key)) return {};
    return templates_[key]->GetHandle();
}

bool Engine::BuildTemplate(const std::string& name) {
    const Templates::Factory* factory = Templates::FindFactory(name);
    if (!factory) {
        Log::Error(fmt::format("Template not registered: {}", name));
        return false;
    }
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        Log::Error(fmt::format("Template {} refers to itself while being built; refused", name));
        return false;
    }
    std::string rootName = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    Scene* saved = creationTarget_;
    creationTarget_ = templateScene_.get();
    templateStack_.push_back(name);
    GameObject* root = NewObject(rootName, templateScene_.get());
    bool ok = true;
    try {
        (*factory)(*root);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Template {} failed to build: {}", name, e.what()));
        ok = false;
    }
    templateStack_.pop_back();
    creationTarget_ = saved;
    if (!ok) {
        RemoveRoot(templateScene_.get(), root);
        MarkDestroyed(root);
        return false;
    }
    templates_[name] = root;
    return true;
}

std::vector<GameObject*> Engine::BuiltTemplates() const {
    std::vector<GameObject*> out;
    for (auto& [n, g] : templates_) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------- messages

void Engine::SendMessageTo(GameObject* go, std::string_view name, const MessageArg& arg, SendMessageOptions options,
                           bool broadcast) {
    bool received = false;
    ScratchLease<GameObject*> targets(goScratch_);
    if (broadcast) CollectSubtree(go, targets.v, true);
    else targets.v.push_back(go);
    for (GameObject* g : targets.v) {
        if (!CountsAsActive(g)) continue;
        // Receivers as they stand now; one that goes away meanwhile is skipped.
        ScratchLease<HandleId> ids(idScratch_);
        for (auto& c : g->components_)
            if (!c->destroyed_) ids.v.push_back(c->id_);
        for (HandleId id : ids.v) {
            auto* b = dynamic_cast<Behaviour*>(HandleTable::Resolve(id));
            if (!b) continue;
            const MessageEntry* e = ComponentTypeInfo::ByIndex(b->TypeIndex())->messages.Find(name);
            if (!e) continue;
            received = true;
            Guarded(b, "SendMessage", [&] {
                if (!e->call(b, e->key, arg))
                    Log::Error(fmt::format("Failed to call function {} of class {}: the argument does not fit", name,
                                           b->TypeName()));
            });
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::Warning(fmt::format("SendMessage {} has no receiver!", name));
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    Engine::Get().SendMessageTo(this, name, arg, options, false);
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    Engine::Get().SendMessageTo(this, name, arg, options, true);
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Behaviour* b, std::string_view name, MethodKey key, void (*call)(Behaviour*, const MethodKey&),
                       float delay, float period) {
    InvokeEntry e{b->id_, b, std::string(name), key, call, time_.time + std::max(0.f, delay), period,
                  time_.frameCount, false};
    invokes_.push_back(std::move(e));
}

void Engine::CancelInvokes(Behaviour* b, std::string_view name, const MethodKey* key, bool all) {
    for (auto& e : invokes_) {
        if (e.ptr != b || e.cancelled) continue;
        if (all || (key && e.key == *key) || (!key && !name.empty() && e.name == name)) e.cancelled = true;
    }
}

bool Engine::HasInvoke(const Behaviour* b, std::string_view name, const MethodKey* key, bool all) const {
    for (auto& e : invokes_) {
        if (e.ptr != b || e.cancelled) continue;
        if (all || (key && e.key == *key) || (!key && e.name == name)) return true;
    }
    return false;
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.cancelled || e.frame >= time_.frameCount || e.due > time_.time) continue;
        Object* o = HandleTable::Resolve(e.host);
        if (!o) {
            e.cancelled = true;
            continue;
        }
        Behaviour* b = e.ptr;
        if (e.period >= 0) {
            e.due += std::max(e.period, 0.f);
            if (e.due <= time_.time) e.due = time_.time + std::max(e.period, 0.f);
            e.frame = time_.frameCount;
        } else {
            e.cancelled = true;
        }
        MethodKey key = e.key;
        auto call = e.call;
        // Resolve the target method now: the list may grow while it runs.
        const MessageEntry* m = call ? nullptr : ComponentTypeInfo::ByIndex(b->TypeIndex())->messages.Find(e.name);
        if (!call && !m) {
            Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", b->TypeName(), e.name));
            e.cancelled = true;
            continue;
        }
        Guarded(b, "Invoke", [&] {
            if (call) call(b, key);
            else m->call(b, m->key, MessageArg{});
        });
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- frame

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    startScratch_.assign(pendingStart_.begin(), pendingStart_.end());
    for (const ListEntry& e : startScratch_) {
        if (!HandleTable::Resolve(e.id)) continue;
        Behaviour* b = e.ptr;
        if (b->started_ || !b->enabledInPlay_) continue;
        b->started_ = true;
        EraseSorted(pendingStart_, e.order, e.seq);
        SafeCall(b, "Start", &Behaviour::Start);
    }
}

void Engine::RunPass(ListKind kind) {
    std::vector<ListEntry>& list = lists_[kind];
    if (list.empty()) return;
    std::vector<ListEntry>& scratch = scratch_[kind];
    scratch.assign(list.begin(), list.end());
    static constexpr uint32_t bits[] = {kCallFixedUpdate, kCallUpdate, kCallLateUpdate, kCallOnGUI};
    static constexpr const char* names[] = {"FixedUpdate", "Update", "LateUpdate", "OnGUI"};
    static constexpr void (Behaviour::*fns[])() = {&Behaviour::FixedUpdate, &Behaviour::Update,
                                                    &Behaviour::LateUpdate, &Behaviour::OnGUI};
    const uint32_t bit = bits[kind];
    for (const ListEntry& e : scratch) {
        if (!HandleTable::Resolve(e.id)) continue;
        Behaviour* b = e.ptr;
        if (!b->enabledInPlay_ || !b->started_) continue;
        if (ComponentTypeInfo::ByIndex(b->TypeIndex())->missingCallbacks & bit) continue;
        SafeCall(b, names[kind], fns[kind]);
    }
    if (pruneMissing_) {
        pruneMissing_ = false;
        for (int k = 0; k < kListCount; ++k)
            std::erase_if(lists_[k], [k](const ListEntry& e) {
                return ComponentTypeInfo::ByIndex(e.ptr->TypeIndex())->missingCallbacks & bits[k];
            });
    }
}

void Engine::RunPhase(FramePhase phase) {
    for (auto& m : modules_) {
        try {
            m->OnPhase(phase);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in module {}: {}", m->ModuleName(), e.what()));
        }
    }
}

void Engine::FixedStep() {
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDeltaTime;
    RunStarts();
    RunPass(kFixed);
    RunPhase(FramePhase::FixedBeforeSimulation);
    RunPhase(FramePhase::FixedSimulate);
    RunPhase(FramePhase::FixedAfterSimulation);
    routines_.ResumeFixedWaits();
    time_.inFixedStep = false;
}

void Engine::Step(double realDeltaSeconds) {
    if (realDeltaSeconds < 0 || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0;
    TimeState& t = time_;
    t.frameCount += 1;
    t.realDeltaTime = float(realDeltaSeconds);
    t.realtime += realDeltaSeconds;
    const double clamped = std::min(realDeltaSeconds, double(t.maximumDeltaTime));
    t.unscaledDeltaTime = float(clamped);
    t.deltaTime = float(clamped * t.timeScale);
    t.unscaledTime += clamped;
    t.time += clamped * t.timeScale;

    // 1. Fixed steps.
    t.fixedOwed += clamped * t.timeScale;
    const double fixed = t.fixedDeltaTime;
    if (fixed > 0) {
        while (t.fixedOwed + kStepEpsilon >= fixed) {
            t.fixedOwed -= fixed;
            FixedStep();
        }
        if (t.fixedOwed < 0) t.fixedOwed = 0;
    }
    // 2. Input and UI pointer events.
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::UIEvents);
    // 3. Update, routines, delayed calls.
    RunStarts();
    RunPass(kUpdate);
    routines_.ResumeFrameWaits();
    RunInvokes();
    RunDelayedDestroys();
    // 4. Animation, then LateUpdate.
    RunStarts();
    RunPhase(FramePhase::LateAnimators);
    RunPhase(FramePhase::LatePoses);
    RunPass(kLate);
    // 5. Drawing and the immediate-mode GUI pass.
    RunPhase(FramePhase::RenderCameras);
    RunPhase(FramePhase::RenderUI);
    RunPhase(FramePhase::BeforeGUI);
    RunPass(kGUI);
    RunPhase(FramePhase::AfterGUI);
    // 6. End of frame.
    routines_.ResumeEndOfFrame();
    RunPhase(FramePhase::EndOfFrame);
    FreeDestroyed();
    ProcessSceneRequests();
}

int64_t Engine::Run(PlatformBackend& backend, int64_t maxFrames) {
    int64_t frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && !Platform::QuitRequested()) {
        if (!backend.PumpEvents()) break;
        Step(backend.FrameDeltaSeconds());
        backend.Present();
        ++frames;
    }
    return frames;
}

// ---------------------------------------------------------------- application

template <typename F>
void Engine::ForEachLiveBehaviour(F&& f) {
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

void Engine::ApplicationPause(bool paused) {
    ForEachLiveBehaviour([&](Behaviour* b) { Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); }); });
    for (auto& m : modules_) m->OnApplicationPause(paused);
}

void Engine::ApplicationFocus(bool focused) {
    ForEachLiveBehaviour([&](Behaviour* b) { Guarded(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); }); });
}

void Engine::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    ForEachLiveBehaviour([&](Behaviour* b) { SafeCall(b, "OnApplicationQuit", &Behaviour::OnApplicationQuit); });
    for (auto& m : modules_) m->OnApplicationQuit();
    DestroyAllObjects();
}

// ---------------------------------------------------------------- look-ups and facades

GameObject* Engine::FindGameObject(std::string_view nameOrPath) const {
    std::vector<Scene*> scenes = LiveScenes();
    if (Scene* b = SceneBeingBuilt()) scenes.push_back(b);
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Scene* s : scenes)
            for (GameObject* r : s->roots_) {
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
                if (!e.CountsAsActive(g)) continue;
                if (g->tag_ == tag) out.push_back(g);
                auto& ch = g->transform_->Children();
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->GetGameObject());
            }
        }
    return out;
}

}  // namespace engine
