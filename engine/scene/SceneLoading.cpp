// Scene loading: staging, activation, unloading and the requests made during a frame.

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/object/detail/Identity.h"
#include "engine/platform/Log.h"
#include "engine/scene/detail/SceneRegistry.h"

namespace engine {

using detail::EngineImpl;
using detail::FindScene;
using detail::SceneRegistration;

std::vector<Scene*> EngineImpl::LiveScenes() const {
    std::vector<Scene*> out;
    // The active scene comes first and is not checked for loaded_; the others must be loaded,
    // which leaves out staged ones.
    if (activeScene_) out.push_back(activeScene_);
    for (auto& s : scenes_)
        if (s.get() != activeScene_ && s->loaded_) out.push_back(s.get());
    return out;
}

void EngineImpl::RequestLoadScene(std::string_view name) {
    if (!FindScene(name)) {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
        return;
    }
    // Only noted here and carried out by ProcessSceneRequests. A second request before then
    // replaces the first.
    pendingLoad_ = std::string(name);
}

std::shared_ptr<AsyncOperation> EngineImpl::RequestLoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    if (!FindScene(name)) {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
        // Done with progress 0 marks the failed request, so code waiting on done_ does not hang.
        op->done_ = true;
        op->progress_ = 0;
        return op;
    }
    if (asyncOp_) {
        Log::Warning(fmt::format("A scene is already loading; '{}' replaces it", asyncOp_->sceneName_));
        if (asyncScene_) {
            // A copy, so the walk stays valid if destroying an object changes roots_.
            std::vector<GameObject*> roots = asyncScene_->roots_;
            for (GameObject* g : roots) Destroy(g, 0);
            FreeDestroyed();
            asyncScene_.reset();
        }
        // The replaced operation is marked done although its scene never became active, which
        // releases anyone waiting for it.
        asyncOp_->done_ = true;
    }
    asyncOp_ = op;
    asyncScene_ = std::make_unique<Scene>();
    asyncScene_->name_ = op->sceneName_;
    asyncScene_->handle_ = nextSceneHandle_++;
    // The scene stays out of scenes_ until activation; its steps run one per ProcessSceneRequests
    // call.
    asyncScene_->staged_ = true;
    return op;
}

void EngineImpl::UnloadScene(Scene* scene) {
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* g : roots) Destroy(g, 0);
    FreeDestroyed();
    scene->loaded_ = false;
    // The objects are gone by now, but the Scene itself must still exist for the handlers. The
    // callers erase it from scenes_ afterwards.
    owner_.sceneUnloaded.Invoke(*scene);
}

void EngineImpl::ActivateScene(Scene* scene) {
    // Hierarchy order decides callbacks within one execution order value.
    std::vector<GameObject*> all;
    for (GameObject* r : scene->roots_) CollectSubtree(r, all, false);
    // Numbers are given in tree order just before activation, replacing those from creation, so
    // the order in which steps built the objects does not matter.
    for (GameObject* g : all)
        for (auto& c : g->components_) c->sequence_ = detail::NextSequence();
    scene->staged_ = false;
    scene->loaded_ = true;
    std::vector<GameObject*> active;
    for (GameObject* r : scene->roots_) CollectSubtree(r, active, true);
    std::vector<Component*> comps;
    for (GameObject* g : active) {
        // Flags are set for the whole group before any component is activated, so callbacks see
        // the other objects as active too.
        g->activeInHierarchy_ = true;
        for (auto& c : g->components_)
            if (!c->destroyed_) comps.push_back(c.get());
    }
    ActivateComponents(comps);
}

bool EngineImpl::LoadSceneNow(std::string_view name) {
    const SceneRegistration* reg = FindScene(name);
    if (!reg) {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
        return false;
    }
    // A copy, because sceneUnloaded handlers and build steps run below and may change the
    // registrations while the steps are walked.
    SceneRegistration copy = *reg;
    Scene* old = activeScene_;
    if (old) UnloadScene(old);
    auto scene = std::make_unique<Scene>();
    scene->name_ = copy.name;
    scene->handle_ = nextSceneHandle_++;
    scene->staged_ = true;
    Scene* s = scene.get();
    Scene* saved = creationTarget_;
    // Directs objects created by the steps into the new scene. The old target is put back
    // afterwards, so nested use works.
    creationTarget_ = s;
    for (auto& step : copy.steps) {
        try {
            step(*s);
        } catch (const std::exception& e) {
            // A failed step is logged and the following ones still run, so the scene may load
            // incomplete.
            Log::Error(fmt::format("Scene '{}' build step failed: {}", copy.name, e.what()));
        }
    }
    creationTarget_ = saved;
    // With no old scene the pointer is null and matches no entry, so nothing is erased.
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& p) { return p.get() == old; });
    scenes_.push_back(std::move(scene));
    // Set before activation, so callbacks that ask for the active scene get the new one.
    activeScene_ = s;
    ActivateScene(s);
    time_.levelLoadTime = time_.time;
    owner_.sceneLoaded.Invoke(*s);
    return true;
}

void EngineImpl::ProcessSceneRequests() {
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before loading, so a request made by a callback during the load is kept for the
        // next call.
        name.swap(pendingLoad_);
        LoadSceneNow(name);
    }
    if (!asyncOp_) return;
    std::shared_ptr<AsyncOperation> op = asyncOp_;
    const SceneRegistration* reg = FindScene(op->sceneName_);
    const size_t total = reg ? reg->steps.size() : 0;
    // Runs one step per call to spread the work over frames. A scene without steps goes straight
    // to activation.
    if (reg && op->stepsDone_ < total) {
        Scene* saved = creationTarget_;
        creationTarget_ = asyncScene_.get();
        SceneStep step = reg->steps[op->stepsDone_];
        try {
            step(*asyncScene_);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Scene '{}' build step failed: {}", op->sceneName_, e.what()));
        }
        creationTarget_ = saved;
        op->stepsDone_ += 1;
        // Building fills the first 90 percent: four steps give 0.225, 0.45, 0.675 and 0.9.
        op->progress_ = float(double(op->stepsDone_) / double(total) * 0.9);
        return;
    }
    op->progress_ = 0.9f;
    // Holds the finished scene at 0.9 until activation is allowed. The old scene stays active
    // until then.
    if (!op->allowActivation_) return;
    Scene* old = activeScene_;
    if (old) UnloadScene(old);
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& p) { return p.get() == old; });
    Scene* s = asyncScene_.get();
    scenes_.push_back(std::move(asyncScene_));
    activeScene_ = s;
    ActivateScene(s);
    time_.levelLoadTime = time_.time;
    op->progress_ = 1.f;
    op->done_ = true;
    // Cleared before the handlers run, so one of them can start another asynchronous load without
    // being told that this one is still running.
    asyncOp_.reset();
    owner_.sceneLoaded.Invoke(*s);
}

void EngineImpl::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->destroyed_) return;
    if (go->transform_->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    // Already persistent, or a template object: nothing to move.
    if (go->scene_ == persistentScene_ || IsTemplateObject(go)) return;
    Scene* from = go->scene_;
    RemoveRoot(from, go);
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree, false);
    // Children must follow the root, as each object stores its own scene pointer.
    for (GameObject* g : subtree) g->scene_ = persistentScene_;
    AddRoot(persistentScene_, go);
    // Objects in a staged scene have not been activated yet. This one has left its roots, so
    // ActivateScene will not reach it and it is activated here.
    if (from && from->staged_ && go->activeSelf_) PropagateActive(go, true);
}

}  // namespace engine
