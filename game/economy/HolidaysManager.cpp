#include "game/economy/HolidaysManager.h"

#include "engine/types/TypeRegistry.h"
#include "game/core/BaseProfile.h"
#include "game/core/CoreTypes.h"
#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

// Defined here, beside the clear step, so that any user of the key links its registration.
std::string HolidaysManager::FullKey;

void HolidaysManager::ClearData() {
    // Without a holiday there is no array; an empty key would only write a stray length entry.
    if (FullKey.empty()) return;
    BaseProfile::ClearArray<RewardState>(FullKey);
}

namespace {
// The claim state of one holiday day, stored as an array under FullKey.
void RegisterHolidayTypes(engine::TypeRegistry& r) {
    r.Record<HolidaysManager::RewardState>("HolidaysManager+RewardState")
        .Field("isReward", &HolidaysManager::RewardState::isReward);
}

[[maybe_unused]] const bool holidayTypes = AddStoredTypes("HolidaysManager", &RegisterHolidayTypes);

[[maybe_unused]] const bool holidaysWiped = NewGameWipe::Register(1300, "HolidaysManager.ClearData", [] {
    HolidaysManager::ClearData();
    return NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::GlobalComponent
