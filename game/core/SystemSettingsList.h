/*
 * Numbers the saved settings and pairs each number with its key text, which ToString finds by
 * scanning the table.
 */
#pragma once
// The system settings of the saved profile; each value name is the setting's key.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class SystemSettingsList : int32_t {
    QualityLevel = 0,
    FarClipPlane = 1,
    SoundVolume = 2,
    MusicVolume = 3,
    PerformanceDetected = 4,
};

// A new enumerator needs a row here and a larger array size, or ToString has no key for it.
inline constexpr std::array<std::pair<SystemSettingsList, std::string_view>, 5> SystemSettingsListNames{{
    {SystemSettingsList::QualityLevel, "QualityLevel"},
    {SystemSettingsList::FarClipPlane, "FarClipPlane"},
    {SystemSettingsList::SoundVolume, "SoundVolume"},
    {SystemSettingsList::MusicVolume, "MusicVolume"},
    {SystemSettingsList::PerformanceDetected, "PerformanceDetected"},
}};

// Also usable in constant expressions. A value without a row, such as one cast from 9, gives an
// empty view.
constexpr std::string_view ToString(SystemSettingsList value) {
    for (const auto& [v, name] : SystemSettingsListNames) {
        if (v == value) return name;
    }
    return {};
}

}  // namespace Game::GlobalComponent
