/*
 * Gives engine code direct access to the list behind SceneManager, where each name is paired with
 * its build steps.
 */
#pragma once
// The registered scene builders (engine-internal).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace engine::detail {

struct SceneRegistration {
    std::string name;
    std::vector<SceneStep> steps;
};

std::vector<SceneRegistration>& SceneRegistry();
const SceneRegistration* FindScene(std::string_view name);

}  // namespace engine::detail
