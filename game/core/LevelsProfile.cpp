/*
 * Each level is kept as two separate profile values, and both reading and writing build their keys
 * through Key so that they stay matched.
 */
#include "game/core/LevelsProfile.h"

#include "game/core/BaseProfile.h"

namespace Game::GlobalComponent {

std::string LevelsProfile::Key(int32_t level, std::string_view field) {
    return "LevelInfo_" + std::to_string(level) + "_" + std::string(field);
}

LevelInfo LevelsProfile::GetLevelInfo(int32_t level) {
    // For level 3 the key is "LevelInfo_3_LevelInfo.isAvaiable". The constant's exact spelling is
    // part of it, so changing that would make levels already saved as available read as locked.
    const bool available = BaseProfile::ResolveValue<bool>(Key(level, LevelInfo_isAvaiable), false);
    const int32_t stars = BaseProfile::ResolveValue<int32_t>(Key(level, LevelInfo_StarsCount), 0);
    return LevelInfo(stars, available);
}

void LevelsProfile::SetLevelInfo(int32_t level, const LevelInfo& info) {
    BaseProfile::StoreValue<bool>(info.IsAvailable(), Key(level, LevelInfo_isAvaiable));
    BaseProfile::StoreValue<int32_t>(info.StarsCount(), Key(level, LevelInfo_StarsCount));
}

}  // namespace Game::GlobalComponent
