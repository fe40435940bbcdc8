/*
 * A click starts an asynchronous load of the active scene by its own name; with no active scene it
 * logs an error and loads nothing.
 */
#include "game/core/LevelReset.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace Game::GlobalComponent {

void LevelReset::OnPointerClick(engine::PointerEventData&) {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active) {
        engine::Log::Error("LevelReset: no active scene to reload");
        return;
    }
    engine::SceneManager::LoadSceneAsync(std::string(active->Name()));
}

}  // namespace Game::GlobalComponent
