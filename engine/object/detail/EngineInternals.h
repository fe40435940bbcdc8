/*
 * Holds the state behind an Engine: owned objects, callback entries, queued calls and
 * destructions, scenes and templates. Object classes reach it through Current, as
 * Transform::SetParent does to report a new parent, while code that already has an Engine uses Of.
 * Guarded turns a throwing callback into a log entry and a false result, so the caller can go on.
 * Walks that may nest borrow their vectors from pools indexed by depth instead of sharing one
 * buffer.
 */
#pragma once
// Engine-internal: the engine's bookkeeping and the hooks that objects, components and
// transforms call into. Only files under engine/ include this; game code goes through
// Engine.h and the object classes.
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/ComponentType.h"
#include "engine/object/Engine.h"

namespace engine::detail {

// Logs an exception that escaped a callback, naming the call and the component.
void LogCallbackException(const Component* c, const char* what, const char* message);

// Runs f, logging whatever it throws; false when it threw.
template <typename F>
bool Guarded(const Component* c, const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        LogCallbackException(c, what, e.what());
    } catch (...) {
        // Reached for things not derived from std::exception, such as a thrown int, which carry no
        // message to read.
        LogCallbackException(c, what, "unknown exception");
    }
    return false;
}

// The lookup result is used unchecked, so c must be non-null and its type index must resolve to a
// type record.
inline int32_t OrderOf(const Component* c) { return ComponentTypeInfo::ByIndex(c->TypeIndex())->executionOrder; }

class EngineImpl {
public:
    explicit EngineImpl(Engine& owner);
    ~EngineImpl();
    // A copy would hold the same raw owned objects and refer to the same engine parts.
    EngineImpl(const EngineImpl&) = delete;
    EngineImpl& operator=(const EngineImpl&) = delete;

    // Dereferences impl_ directly, so the engine must already have its internals. Current is the
    // form that tolerates their absence.
    static EngineImpl& Of(Engine& e) { return *e.impl_; }
    static const EngineImpl& Of(const Engine& e) { return *e.impl_; }
    // The live engine's internals, or nullptr.
    static EngineImpl* Current() {
        Engine* e = Engine::Current();
        return e ? e->impl_.get() : nullptr;
    }

    // ------------------------------------------------ hooks for the object classes
    void SetActive(GameObject* go, bool active);
    void SetEnabled(Behaviour* b, bool enabled);
    void OnComponentAdded(GameObject* go, Component* c);
    void OnLayerChanged(GameObject* go);
    // Transform::SetParent calls this once the links and the local pose are final. oldParent is
    // null when the object had no parent before.
    void OnParentChanged(GameObject* go, Transform* oldParent);
    void SendMessageTo(GameObject* go, std::string_view name, const MessageArg& arg, SendMessageOptions options,
                       bool broadcast);
    void AddInvoke(Behaviour* b, std::string_view name, MethodKey key, void (*call)(Behaviour*, const MethodKey&),
                   float delay, float period);
    void CancelInvokes(Behaviour* b, std::string_view name, const MethodKey* key, bool all);
    bool HasInvoke(const Behaviour* b, std::string_view name, const MethodKey* key, bool all) const;
    bool IsTemplateObject(const GameObject* go) const;

    // ------------------------------------------------ what Engine's public calls run
    void Shutdown();
    void Step(double realDeltaSeconds);
    int64_t Run(PlatformBackend& backend, int64_t maxFrames);
    GameObject* CreateGameObject(std::string name);
    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    Object* Instantiate(Object* original, const Vector3* position, const Quaternion* rotation, Transform* parent,
                        bool worldPositionStays);
    void DontDestroyOnLoad(GameObject* object);
    Handle<GameObject> GetTemplate(std::string_view name);
    std::vector<GameObject*> BuiltTemplates() const;
    Scene* ActiveScene() const { return activeScene_; }
    Scene* PersistentScene() const { return persistentScene_; }
    // Gives nullptr both when no creation target is set and when the target is not staged.
    Scene* SceneBeingBuilt() const { return creationTarget_ && creationTarget_->IsStaged() ? creationTarget_ : nullptr; }
    void RequestLoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> RequestLoadSceneAsync(std::string_view name);
    std::vector<Scene*> LiveScenes() const;
    bool LoadSceneNow(std::string_view name);
    bool CountsAsActive(const GameObject* go) const;
    GameObject* FindGameObject(std::string_view nameOrPath) const;
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void Quit();
    bool QuitDone() const { return quitDone_; }
    size_t ObjectCount() const { return objects_.size(); }
    size_t PendingStartCount() const { return pendingStart_.size(); }
    size_t UpdateListSize() const { return lists_[kUpdate].size(); }
    size_t InvokeCount() const { return invokes_.size(); }

private:
    // EraseSorted takes order and seq alone, so the two together identify an entry and must keep
    // the values they were inserted with.
    struct ListEntry {
        int32_t order;
        uint64_t seq;
        // Stored beside ptr because a raw pointer cannot tell by itself whether its object has
        // been freed.
        HandleId id;
        Behaviour* ptr;
    };
    struct InvokeEntry {
        HandleId host;
        Behaviour* ptr;
        std::string name;
        MethodKey key;
        void (*call)(Behaviour*, const MethodKey&);
        // A double like TimeState's clocks. At 100000 seconds neighbouring floats are about 0.008
        // apart, which would distort short delays.
        double due;
        float period;
        int64_t frame;
        bool cancelled;
    };
    struct DelayedDestroy {
        HandleId id;
        double due;
    };
    // The values index lists_ and scratch_, so they must stay consecutive from 0 with kListCount
    // last.
    enum ListKind { kFixed = 0, kUpdate = 1, kLate = 2, kGUI = 3, kListCount = 4 };

    // Scratch lists for activation walks, one per nesting level (OnEnable may activate more).
    template <typename T>
    struct ScratchPool {
        // The vectors sit behind unique_ptr so that a reference held by an outer lease survives
        // when a deeper one makes this list grow.
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        // The number of lists on loan: those below depth are in use, those from depth on are free.
        size_t depth = 0;
    };
    template <typename T>
    struct ScratchLease {
        // Borrows a list for the lifetime of this object. Leases on one pool must end in reverse
        // order, because the pool tracks a depth and not which list came back; ending an outer one
        // first would let the next lease take a list still in use. Scoped locals meet this by
        // themselves.
        explicit ScratchLease(ScratchPool<T>& p) : pool(p), v(Acquire(p)) {}
        ~ScratchLease() { --pool.depth; }
        // A copy would lower depth a second time on destruction.
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        static std::vector<T>& Acquire(ScratchPool<T>& p) {
            // Grows the pool when nesting goes deeper than before. The first lease creates list 0
            // and one nested inside it creates list 1; once both have ended, the next lease gets
            // list 0 again.
            if (p.depth == p.lists.size()) p.lists.push_back(std::make_unique<std::vector<T>>());
            std::vector<T>& list = *p.lists[p.depth++];
            // Drops what the previous borrower left but keeps the capacity, so repeated walks
            // rarely allocate.
            list.clear();
            return list;
        }
        ScratchPool<T>& pool;
        std::vector<T>& v;
    };

    // Objects and activation.
    GameObject* NewObject(std::string name, Scene* scene);
    void ActivateComponents(std::vector<Component*>& comps);
    void DeactivateComponents(std::vector<Component*>& comps, bool destroying);
    // Execution order, then creation (or hierarchy, after a scene load).
    static void SortByExecutionOrder(std::vector<Component*>& comps);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out, bool onlyActive) const;
    // The root and every descendant whose own flags leave it on.
    void CollectActivePart(GameObject* root, std::vector<GameObject*>& out) const;
    void PropagateActive(GameObject* root, bool active);
    void EnterPlay(Behaviour* b);
    void LeavePlay(Behaviour* b);
    void AddRoot(Scene* s, GameObject* go);
    void RemoveRoot(Scene* s, GameObject* go);

    // Callback lists and passes.
    void AddToLists(Behaviour* b);
    void RemoveFromLists(Behaviour* b);
    static void InsertSorted(std::vector<ListEntry>& list, const ListEntry& e);
    static void EraseSorted(std::vector<ListEntry>& list, int32_t order, uint64_t seq);
    void RunStarts();
    void RunPass(ListKind kind);
    template <typename F>
    void ForEachLiveBehaviour(F&& f);
    bool SafeCall(Behaviour* b, const char* what, void (Behaviour::*fn)());

    // Delayed calls and destruction.
    void RunInvokes();
    void RunDelayedDestroys();
    void FreeDestroyed();
    void MarkDestroyed(GameObject* go);
    void ReleaseComponent(Component* c);
    void CallOnDestroy(Component* c);
    void DestroyComponentNow(Component* c);
    // OnDestroy, then freeing: destroyed components, and destroyed roots with their hierarchies.
    void FreeComponents(const std::vector<Component*>& comps);
    void FreeObjects(const std::vector<GameObject*>& roots);
    void DestroyAllObjects();

    // The frame.
    void RunPhase(FramePhase phase);
    void FixedStep();

    // Scenes and templates.
    void ProcessSceneRequests();
    void ActivateScene(Scene* scene);
    void UnloadScene(Scene* scene);
    bool BuildTemplate(const std::string& name);

    // These references are bound once at construction, so what they refer to must outlive this
    // object and cannot be swapped for another instance.
    Engine& owner_;
    TimeState& time_;
    RoutineScheduler& routines_;
    std::vector<std::unique_ptr<EngineModule>>& modules_;

    // The vector holds raw pointers, so removing an element does not free the object; that has to
    // be done explicitly.
    std::vector<GameObject*> objects_;  // every live object, owned
    std::vector<ListEntry> lists_[kListCount];
    // One buffer per ListKind, matching lists_.
    std::vector<ListEntry> scratch_[kListCount];
    std::vector<ListEntry> pendingStart_;
    std::vector<ListEntry> startScratch_;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    // One pool per element type, so nested walks over different types keep separate depths.
    ScratchPool<GameObject*> goScratch_;
    ScratchPool<Component*> compScratch_;
    ScratchPool<HandleId> idScratch_;

    // Owning scenes through unique_ptr keeps their addresses fixed while the vector grows, so raw
    // Scene pointers held elsewhere remain valid until the scene itself is freed.
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> templateScene_;
    // This pointer and the next two do not own their scenes; they must be cleared or redirected
    // before the scene they name goes away.
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    Scene* creationTarget_ = nullptr;
    int32_t nextSceneHandle_ = 1;
    std::string pendingLoad_;
    // Shared ownership matches RequestLoadSceneAsync, whose caller may hold the operation longer
    // than the engine does.
    std::shared_ptr<AsyncOperation> asyncOp_;
    std::unique_ptr<Scene> asyncScene_;
    // Maps a name to a raw pointer that does not own the template object, so an entry must not
    // outlive it.
    std::unordered_map<std::string, GameObject*> templates_;
    std::vector<std::string> templateStack_;
    bool quitDone_ = false;
};

}  // namespace engine::detail
