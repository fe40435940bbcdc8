#pragma once
// The engine: owns objects, scenes, routines and modules, and runs the frame. Its
// bookkeeping and the hooks the object classes call live in detail::EngineImpl
// (engine/object/detail/EngineInternals.h, for engine files only).
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/EngineModule.h"
#include "engine/object/GameObject.h"
#include "engine/object/Routine.h"
#include "engine/object/Time.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class PlatformBackend;
namespace detail {
class EngineImpl;
}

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
    Scene* ActiveScene() const;
    Scene* PersistentScene() const;
    Scene* SceneBeingBuilt() const;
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
    bool QuitDone() const;

    size_t ObjectCount() const;
    size_t PendingStartCount() const;
    size_t UpdateListSize() const;
    size_t InvokeCount() const;

private:
    friend class detail::EngineImpl;

    static Engine* current_;
    EngineOptions options_;
    TimeState time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<detail::EngineImpl> impl_;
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
