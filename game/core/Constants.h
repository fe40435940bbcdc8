#pragma once
// The scene vocabulary: the game scene loads as "Game_light_final", the others by name.
#include <cstdint>
#include <string_view>

namespace Game::GlobalComponent {

struct Constants {
    enum class Scenes : int32_t { Menu = 0, Game = 1, PerformanceDetecting = 2 };
    enum class MenuState : int32_t { None = 0, Levels = 1 };

    static constexpr std::string_view GameSceneName = "Game_light_final";

    static constexpr std::string_view ToString(Scenes s) {
        switch (s) {
            case Scenes::Menu: return "Menu";
            case Scenes::Game: return "Game";
            case Scenes::PerformanceDetecting: return "PerformanceDetecting";
        }
        return {};
    }
    // The name the scene is loaded by.
    static constexpr std::string_view SceneName(Scenes s) { return s == Scenes::Game ? GameSceneName : ToString(s); }
};

}  // namespace Game::GlobalComponent
