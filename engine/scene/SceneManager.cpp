/*
 * Keeps one process-wide list of named scene builders, and hands loading, scene queries and load
 * events to the engine that Engine::Get() returns. Registration touches the list alone, so it goes
 * through no engine.
 */
#include "engine/scene/SceneManager.h"

#include "engine/object/Engine.h"
#include "engine/scene/detail/SceneRegistry.h"

namespace engine {

namespace detail {

// Built on the first call, so code that registers scenes during static initialisation finds the
// list ready.
std::vector<SceneRegistration>& SceneRegistry() {
    static std::vector<SceneRegistration> r;
    return r;
}

// The result points into the vector: a Register that adds a name, or ClearRegistrations, can leave
// it dangling.
const SceneRegistration* FindScene(std::string_view name) {
    for (auto& r : SceneRegistry())
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace detail

using detail::FindScene;
using detail::SceneRegistry;

void SceneManager::Register(std::string name, std::vector<SceneStep> steps) {
    auto& r = SceneRegistry();
    for (auto& e : r)
        if (e.name == name) {
            // A name registered twice keeps its place in the list and takes the later steps.
            e.steps = std::move(steps);
            return;
        }
    r.push_back({std::move(name), std::move(steps)});
}

bool SceneManager::IsRegistered(std::string_view name) { return FindScene(name) != nullptr; }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> out;
    for (auto& r : SceneRegistry()) out.push_back(r.name);
    return out;
}

void SceneManager::ClearRegistrations() { SceneRegistry().clear(); }
void SceneManager::LoadScene(std::string_view name) { Engine::Get().RequestLoadScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::Get().RequestLoadSceneAsync(name);
}
Scene* SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }
Scene* SceneManager::PersistentScene() { return Engine::Get().PersistentScene(); }
Delegate<void(Scene&)>& SceneManager::SceneLoaded() { return Engine::Get().sceneLoaded; }
Delegate<void(Scene&)>& SceneManager::SceneUnloaded() { return Engine::Get().sceneUnloaded; }

}  // namespace engine
