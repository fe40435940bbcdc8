#pragma once
// The game's three scenes and their builders.
#include <string>
#include <vector>

namespace Content {

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kGameScene = "Game_light_final";
inline constexpr const char* kPerformanceScene = "PerformanceDetecting";

// Registers the builders of every scene (idempotent).
void RegisterGameScenes();
std::vector<std::string> GameSceneNames();

}  // namespace Content
