#pragma once
// Scenes registered by name with builders; synchronous and asynchronous loading.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Delegate.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace detail {
class EngineImpl;
}

// One builder step creates part of a scene's objects.
using SceneStep = std::function<void(Scene&)>;

class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool v) { allowActivation_ = v; }
    const std::string& SceneName() const { return sceneName_; }

private:
    friend class detail::EngineImpl;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    size_t stepsDone_ = 0;
};

class SceneManager {
public:
    // Registration outlives engines: builders are content, not state.
    static void Register(std::string name, std::vector<SceneStep> steps);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();
    static void ClearRegistrations();

    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene* GetActiveScene();
    static Scene* PersistentScene();

    static Delegate<void(Scene&)>& SceneLoaded();
    static Delegate<void(Scene&)>& SceneUnloaded();
};

}  // namespace engine
