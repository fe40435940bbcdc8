#pragma once
// The engine: owns objects, scenes, routines and modules, and runs the frame.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/EngineModule.h"
#include "engine/object/GameObject.h"
#include "engine/object/Routine.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class PlatformBackend;

// The caller chooses the modules (engine/backend/DefaultModules.h holds the usual set).
struct EngineOptions {
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }
    static Engine& Get();
    const EngineOptions& Options() const { return options_; }

    // One frame with the given real frame time (seconds).
    void Step(double realDeltaSeconds);
    // Runs frames from a back end until quit or maxFrames (< 0: unbounded).
    int64_t Run(PlatformBackend& backend, int64_t maxFrames);

    TimeState& TimeData() { return time_; }
    RoutineScheduler& Routines() { return routines_; }

    // Modules.
    template <typename T>
    T* AddModule(std::unique_ptr<T> module) {
        T* raw = module.get();
        modules_.push_back(std::move(module));
        return raw;
    }
    template <typename T>
    T* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // Objects.
    GameObject* CreateGameObject(std::string name);
    void Destroy(Object* object, float delay = 0);
    void DestroyImmediate(Object* object);
    Object* Instantiate(Object* original, const Vector3* position, const Quaternion* rotation, Transform* parent,
                        bool worldPositionStays = true);
    void DontDestroyOnLoad(GameObject* object);
    Handle<GameObject> GetTemplate(std::string_view name);
    std::vector<GameObject*> BuiltTemplates() const;

    // Scenes.
    Scene* ActiveScene() const { return activeScene_; }
    Scene* PersistentScene() const { return persistentScene_; }
    Scene* SceneBeingBuilt() const { return creationTarget_ && creationTarget_->IsStaged() ? creationTarget_ : nullptr; }
    void RequestLoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> RequestLoadSceneAsync(std::string_view name);
    // Scenes whose objects take part in play (active then persistent).
    std::vector<Scene*> LiveScenes() const;
    // Loads a scene now, outside the frame (start-up and tests).
    bool LoadSceneNow(std::string_view name);
    Delegate<void(Scene&)> sceneLoaded;
    Delegate<void(Scene&)> sceneUnloaded;

    // Look-ups.
    bool CountsAsActive(const GameObject* go) const;
    template <typename T>
    T* FindObjectOfType() const;
    template <typename T>
    std::vector<T*> FindObjectsOfType() const;
    GameObject* FindGameObject(std::string_view nameOrPath) const;

    // Application events.
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    // Quit: OnApplicationQuit, then every object is destroyed.
    void Quit();
    bool QuitDone() const { return quitDone_; }

    size_t ObjectCount() const { return objects_.size(); }
    size_t PendingStartCount() const { return pendingStart_.size(); }
    size_t UpdateListSize() const { return lists_[1].size(); }
    size_t InvokeCount() const { return invokes_.size(); }

    // Internal entry points used by GameObject, Component, Behaviour and Transform.
    void SetActive(GameObject* go, bool active);
    void SetEnabled(Behaviour* b, bool enabled);
    void OnComponentAdded(GameObject* go, Component* c);
    void OnLayerChanged(GameObject* go);
    void OnParentChanged(GameObject* go, Transform* oldParent);
    void SendMessageTo(GameObject* go, std::string_view name, const MessageArg& arg, SendMessageOptions options,
                       bool broadcast);
    void MarkCallbackMissing(Behaviour* b, uint32_t bit);
    void AddInvoke(Behaviour* b, std::string_view name, MethodKey key, void (*call)(Behaviour*, const MethodKey&),
                   float delay, float period);
    void CancelInvokes(Behaviour* b, std::string_view name, const MethodKey* key, bool all);
    bool HasInvoke(const Behaviour* b, std::string_view name, const MethodKey* key, bool all) const;
    bool IsTemplateObject(const GameObject* go) const { return go->scene_ == templateScene_.get(); }

private:
    struct ListEntry {
        int32_t order;
        uint64_t seq;
        HandleId id;
        Behaviour* ptr;
    };
    struct InvokeEntry {
        HandleId host;
        Behaviour* ptr;
        std::string name;
        MethodKey key;
        void (*call)(Behaviour*, const MethodKey&);
        double due;
        float period;
        int64_t frame;
        bool cancelled;
    };
    struct DelayedDestroy {
        HandleId id;
        double due;
    };
    enum ListKind { kFixed = 0, kUpdate = 1, kLate = 2, kGUI = 3, kListCount = 4 };

    GameObject* NewObject(std::string name, Scene* scene);
    void ActivateComponents(std::vector<Component*>& comps);
    void DeactivateComponents(std::vector<Component*>& comps, bool destroying);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out, bool onlyActive) const;
    // The root and every descendant whose own flags leave it on.
    void CollectActivePart(GameObject* root, std::vector<GameObject*>& out) const;
    void PropagateActive(GameObject* root, bool active);
    void RecomputeActive(GameObject* go, std::vector<Component*>& becameActive, std::vector<Component*>& becameInactive);
    void EnterPlay(Behaviour* b);
    void LeavePlay(Behaviour* b);
    void AddToLists(Behaviour* b);
    void RemoveFromLists(Behaviour* b);
    static void InsertSorted(std::vector<ListEntry>& list, const ListEntry& e);
    static void EraseSorted(std::vector<ListEntry>& list, int32_t order, uint64_t seq);
    void RunStarts();
    void RunPass(ListKind kind);
    void RunInvokes();
    void RunDelayedDestroys();
    void FreeDestroyed();
    void MarkDestroyed(GameObject* go);
    void ReleaseComponent(Component* c);
    void CallOnDestroy(Component* c);
    void DestroyComponentNow(Component* c);
    void RunPhase(FramePhase phase);
    void FixedStep();
    void ProcessSceneRequests();
    void ActivateScene(Scene* scene);
    void UnloadScene(Scene* scene);
    void DestroyAllObjects();
    void AddRoot(Scene* s, GameObject* go);
    void RemoveRoot(Scene* s, GameObject* go);
    bool BuildTemplate(const std::string& name);
    template <typename F>
    void ForEachLiveBehaviour(F&& f);
    bool SafeCall(Behaviour* b, const char* what, void (Behaviour::*fn)());
    template <typename F>
    bool Guarded(Component* c, const char* what, F&& f);

    static Engine* current_;
    EngineOptions options_;
    TimeState time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    std::vector<GameObject*> objects_;  // every live object, owned
    std::vector<ListEntry> lists_[kListCount];
    std::vector<ListEntry> scratch_[kListCount];
    std::vector<ListEntry> pendingStart_;
    std::vector<ListEntry> startScratch_;
    bool pruneMissing_ = false;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    // Scratch lists for activation walks, one per nesting level (OnEnable may activate more).
    template <typename T>
    struct ScratchPool {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        size_t depth = 0;
    };
    template <typename T>
    struct ScratchLease {
        explicit ScratchLease(ScratchPool<T>& p) : pool(p), v(Acquire(p)) {}
        ~ScratchLease() { --pool.depth; }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        static std::vector<T>& Acquire(ScratchPool<T>& p) {
            if (p.depth == p.lists.size()) p.lists.push_back(std::make_unique<std::vector<T>>());
            std::vector<T>& list = *p.lists[p.depth++];
            list.clear();
            return list;
        }
        ScratchPool<T>& pool;
        std::vector<T>& v;
    };
    ScratchPool<GameObject*> goScratch_;
    ScratchPool<Component*> compScratch_;
    ScratchPool<HandleId> idScratch_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> templateScene_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    Scene* creationTarget_ = nullptr;
    int32_t nextSceneHandle_ = 1;
    std::string pendingLoad_;
    std::shared_ptr<AsyncOperation> asyncOp_;
    std::unique_ptr<Scene> asyncScene_;
    std::unordered_map<std::string, GameObject*> templates_;
    std::vector<std::string> templateStack_;
    bool quitDone_ = false;
    bool inPass_ = false;
};

template <typename T>
T* Engine::FindObjectOfType() const {
    T* best = nullptr;
    int32_t bestId = 0;
    for (ComponentTypeInfo* info : ComponentTypeInfo::All()) {
        if (info->live.empty()) continue;
        if (!dynamic_cast<T*>(info->live.front())) continue;
        for (Component* c : info->live) {
            if (c->IsDestroyed() || !CountsAsActive(c->GetGameObject())) continue;
            if (!best || c->GetInstanceID() < bestId) {
                best = dynamic_cast<T*>(c);
                bestId = c->GetInstanceID();
            }
            break;
        }
    }
    return best;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<std::pair<int32_t, T*>> found;
    for (ComponentTypeInfo* info : ComponentTypeInfo::All()) {
        if (info->live.empty()) continue;
        if (!dynamic_cast<T*>(info->live.front())) continue;
        for (Component* c : info->live)
            if (!c->IsDestroyed() && CountsAsActive(c->GetGameObject()))
                found.emplace_back(c->GetInstanceID(), dynamic_cast<T*>(c));
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace engine
