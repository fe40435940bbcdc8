#pragma once

namespace engine {
class Engine;
// Adds the facilities every engine runs with (input now; more as they arrive).
void InstallDefaultModules(Engine& engine);
}  // namespace engine
