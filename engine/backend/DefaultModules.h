#pragma once

namespace engine {
class Engine;
// Adds the usual facilities (input, physics, drawing and GUI, screen UI, preferences,
// navigation, animation, audio). The composition root (the executable, a test fixture, a
// bench) calls it right after making the engine; the engine itself installs nothing.
void InstallDefaultModules(Engine& engine);
}  // namespace engine
