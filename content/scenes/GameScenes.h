#pragma once
// The game's three scenes and their builders.
#include <memory>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace Content {

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kGameScene = "Game_light_final";
inline constexpr const char* kPerformanceScene = "PerformanceDetecting";

// Registers the builders of every scene (idempotent). The game scene builds the city of
// CitySeed::Get() at load time.
void RegisterGameScenes();
std::vector<std::string> GameSceneNames();

// The layout of the city the game scene last built (its road network, points and sites),
// or null before the first build.
std::shared_ptr<const CityLayout> CurrentCityLayout();

}  // namespace Content
