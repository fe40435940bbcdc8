#pragma once
// Pause and resume of the game, and a screenshot helper.
#include <cstdint>
#include <string>

#include "engine/platform/DateTime.h"

namespace Game::GlobalComponent {

class GameplayUtils {
public:
    // True while the time scale is exactly 0.
    static bool OnPause();
    // Remembers a running time scale, stops time and mutes the game-sound channel.
    static void PauseGame();
    // Unmutes the game-sound channel and restores the remembered time scale.
    static void ResumeGame();

    // Asks for a screenshot in the persistent data folder and returns its path.
    static std::string PerformScreenshot(int32_t superSize = 0);
    // "/screen-<width>x<height>-<yyMMdd-hhmmss>.png", hours on the 12-hour clock.
    static std::string ScreenshotName(int32_t width, int32_t height, const engine::DateTime& localTime);

private:
    static inline float _currentTimeScale = 1.0f;
};

}  // namespace Game::GlobalComponent
