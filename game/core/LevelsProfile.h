#pragma once
// Per-level records of the level selection, kept in the saved profile under
// "LevelInfo_" + level + "_" + field key.
#include <cstdint>
#include <string>
#include <string_view>

namespace Game::GlobalComponent {

class LevelInfo {
public:
    LevelInfo() = default;
    LevelInfo(int32_t starsCount, bool isAvailable) : _starsCount(starsCount), _isAvailable(isAvailable) {}

    int32_t StarsCount() const { return _starsCount; }
    void SetStarsCount(int32_t v) { _starsCount = v; }
    bool IsAvailable() const { return _isAvailable; }
    void SetIsAvailable(bool v) { _isAvailable = v; }

private:
    int32_t _starsCount = 0;
    bool _isAvailable = false;
};

class LevelsProfile {
public:
    static constexpr std::string_view LevelInfo_isAvaiable = "LevelInfo.isAvaiable";
    static constexpr std::string_view LevelInfo_StarsCount = "LevelInfo.StarsCount";

    // The profile key (before the profile's own prefix) of one field of a level.
    static std::string Key(int32_t level, std::string_view field);

    // Missing fields read as locked with no stars.
    static LevelInfo GetLevelInfo(int32_t level);
    static void SetLevelInfo(int32_t level, const LevelInfo& info);
};

}  // namespace Game::GlobalComponent
