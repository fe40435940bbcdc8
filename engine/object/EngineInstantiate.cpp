// Copies (Instantiate with handle remapping) and templates built on first use.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/object/detail/Identity.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::EngineImpl;

namespace {
// Entries sit in a plain vector searched by name. Register keeps names unique by replacing the
// factory of an existing entry.
struct TemplateEntry {
    std::string name;
    Templates::Factory factory;
};
// The static is built on the first call, so Register also works from another source file's static
// initialisers.
std::vector<TemplateEntry>& TemplateRegistry() {
    static std::vector<TemplateEntry> r;
    return r;
}
}  // namespace

// Copies a whole subtree in two passes. The first creates the objects and reserves a handle for
// each live component; the second clones the components while the old-to-new handle map is active.
// Links, placement and activation follow in that order.
Object* EngineImpl::Instantiate(Object* original, const Vector3* position, const Quaternion* rotation, Transform* parent,
                            bool worldPositionStays) {
    if (!original || original->destroyed_) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    auto* srcRoot = dynamic_cast<GameObject*>(original);
    Component* srcComp = nullptr;
    if (!srcRoot) {
        // What is not a GameObject is taken to be a Component. Its whole object is copied, and the
        // counterpart of that component is returned.
        srcComp = static_cast<Component*>(original);
        srcRoot = srcComp->gameObject_;
    }
    std::vector<GameObject*> src;
    // Inactive objects are copied too. The list is in pre-order, so src[0] is the root and a
    // parent comes before its children.
    CollectSubtree(srcRoot, src, false);

    // The parent's scene wins, then the scene now receiving new objects, then the active scene.
    Scene* target = creationTarget_ ? creationTarget_ : activeScene_;
    if (parent && parent->gameObject_->scene_) target = parent->gameObject_->scene_;

    // Objects and reserved component handles first, so that the remap covers all.
    HandleRemap remap;
    std::vector<GameObject*> dst;
    dst.reserve(src.size());
    // reserved[i] holds the new handles of src[i]'s live components, in component order. The
    // second pass must skip the same components to stay in step.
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
            // The handle exists before its component does, bound to null until Bind below. A
            // component cloned early can thus refer to one cloned later.
            HandleId id = HandleTable::Allocate(nullptr, c->typeIndex_);
            reserved[i].push_back(id);
            remap.Add(c->id_, id);
        }
    }
    remap.Sort();

    Component* result = nullptr;
    // The map is a shared setting that points at a local, so it has to be cleared on the normal
    // path and on the throwing one before this function is left.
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
                    // The unused handle is given back and k still advances. If the second of three
                    // components cannot be copied, reserved[i][1] is released and the third still
                    // takes reserved[i][2].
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
                // The first component copied is taken as the Transform. This relies on NewObject
                // adding the Transform before anything else.
                if (!g->transform_) g->transform_ = static_cast<Transform*>(copy);
                g->components_.emplace_back(copy);
                info->live.push_back(copy);
                // Remembers the counterpart of the component the caller passed in.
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
        // Index 0 is skipped because the root's parent lies outside the copy. For the others the
        // parent is in src at the same index as its copy in dst: if src[3] hangs under src[1],
        // dst[3] is attached to dst[1].
        size_t pi = size_t(std::find(src.begin(), src.end(), sp->GetGameObject()) - src.begin());
        dst[i]->transform_->AttachTo(dst[pi]->transform_);
    }
    GameObject* root = dst[0];
    Transform* rt = root->transform_;
    if (parent) {
        rt->AttachTo(parent);
        // Under a parent, worldPositionStays counts only when neither position nor rotation is
        // given; then the copy takes the original's Position and Rotation.
        if (position || rotation) {
            if (position) rt->SetPosition(*position);
            if (rotation) rt->SetRotation(*rotation);
        } else if (worldPositionStays) {
            rt->SetPosition(srcRoot->transform_->Position());
            rt->SetRotation(srcRoot->transform_->Rotation());
        }
    } else {
        // Without a parent the copy becomes a scene root, and the given values are set as local
        // ones.
        AddRoot(target, root);
        if (position) rt->SetLocalPosition(*position);
        if (rotation) rt->SetLocalRotation(*rotation);
    }
    rt->MarkDirty();

    // Copies made in a staged or template scene stay inactive here. Elsewhere activation waits
    // until links and placement are set, so code it runs finds the copy complete.
    if (!target->staged_ && !target->template_) {
        bool parentActive = !parent || parent->gameObject_->activeInHierarchy_;
        if (parentActive && root->activeSelf_) PropagateActive(root, true);
    }
    // Activation can run code that destroys the copy, so the result is checked again before it is
    // returned.
    if (srcComp) return result && !result->destroyed_ ? result : nullptr;
    return root->destroyed_ ? nullptr : root;
}

void Templates::Register(std::string name, Factory factory) {
    auto& r = TemplateRegistry();
    for (auto& e : r)
        if (e.name == name) {
            // Replacing a factory does not affect a template already built under that name, as
            // GetTemplate looks in templates_ first.
            e.factory = std::move(factory);
            return;
        }
    r.push_back({std::move(name), std::move(factory)});
}

bool Templates::IsRegistered(std::string_view name) { return FindFactory(name) != nullptr; }

// The pointer leads into the registry's vector, so it holds only until an entry is added or
// removed.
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

// Builds the template on the first request and reuses it afterwards. An unknown name or a failed
// build gives an empty handle.
Handle<GameObject> EngineImpl::GetTemplate(std::string_view name) {
    std::string key(name);
    auto it = templates_.find(key);
    if (it != templates_.end()) return it->second->GetHandle();
    if (!BuildTemplate(key)) return {};
    return templates_[key]->GetHandle();
}

bool EngineImpl::BuildTemplate(const std::string& name) {
    const Templates::Factory* found = Templates::FindFactory(name);
    if (!found) {
        Log::Error(fmt::format("Template not registered: {}", name));
        return false;
    }
    // Catches cycles. If A's factory asks for B and B's asks for A, the stack holds A and B, the
    // second request for A is refused, and B's factory receives an empty handle.
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        Log::Error(fmt::format("Template {} refers to itself while being built; refused", name));
        return false;
    }
    // The root is named after the last path segment: "props/crate" gives "crate", and a name
    // without a slash is used whole.
    std::string rootName = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    Scene* saved = creationTarget_;
    // While the factory runs, objects it creates land in the template scene. The previous target
    // is put back afterwards, so a template built in the middle of scene creation does not divert
    // the rest of that scene.
    creationTarget_ = templateScene_.get();
    templateStack_.push_back(name);
    GameObject* root = NewObject(rootName, templateScene_.get());
    bool ok = true;
    // A copy: the factory may register more templates, which moves the registry's entries.
    const Templates::Factory factory = *found;
    try {
        factory(*root);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Template {} failed to build: {}", name, e.what()));
        ok = false;
    }
    templateStack_.pop_back();
    creationTarget_ = saved;
    if (!ok) {
        // A failed build leaves no entry in templates_, so the next request runs the factory
        // again.
        RemoveRoot(templateScene_.get(), root);
        MarkDestroyed(root);
        return false;
    }
    templates_[name] = root;
    return true;
}

std::vector<GameObject*> EngineImpl::BuiltTemplates() const {
    std::vector<GameObject*> out;
    for (auto& [n, g] : templates_) out.push_back(g);
    return out;
}

}  // namespace engine
