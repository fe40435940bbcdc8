/*
 * Pauses by setting the engine's time scale to 0 and muting game sound, and resumes by undoing
 * both from one remembered scale. That scale is static, so it is shared by all callers: pauses do
 * not nest, and a single resume ends them.
 */
#include "game/core/GameplayUtils.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/input/Screen.h"
#include "engine/object/Time.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/ScreenCapture.h"
#include "game/core/SoundManager.h"

namespace Game::GlobalComponent {

bool GameplayUtils::OnPause() { return engine::Time::TimeScale() == 0.0f; }

void GameplayUtils::PauseGame() {
    // A second pause finds the scale at 0 and keeps the first remembered one.
    if (engine::Time::TimeScale() > 0.0f) _currentTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    SoundManager::instance().SetGameSoundMuted(true);
    // No collector to run here: memory is freed as it goes.
}

void GameplayUtils::ResumeGame() {
    SoundManager::instance().SetGameSoundMuted(false);
    // Without an earlier pause this sets the initial value of 1, replacing whatever scale was
    // running.
    engine::Time::SetTimeScale(_currentTimeScale);
}

std::string GameplayUtils::ScreenshotName(int32_t width, int32_t height, const engine::DateTime& localTime) {
    return fmt::format("/screen-{}x{}-{}.png", width, height, localTime.Format("yyMMdd-hhmmss"));
}

std::string GameplayUtils::PerformScreenshot(int32_t superSize) {
    std::string path = engine::Platform::PersistentDataPath() +
                       ScreenshotName(engine::Screen::Width(), engine::Screen::Height(), engine::DeviceClock::LocalNow());
    // The default superSize of 0, like any negative value, is raised to 1 here.
    engine::ScreenCapture::CaptureScreenshot(path, std::max(1, superSize));
    engine::Log::Info("Screenshot saved to location: " + path);
    return path;
}

}  // namespace Game::GlobalComponent
