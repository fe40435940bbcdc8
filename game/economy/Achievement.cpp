#include "game/economy/Achievement.h"

#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/economy/SuicideAchievmentDethType.h"

namespace Game::GlobalComponent {

void Achievement::Init() {
    achiveParams.isDone = false;
    achiveParams.rewardDone = false;
    achiveParams.achiveCounter = 0;
}

namespace {
// The progress record every achievement stores under its name, and the death causes the
// suicide achievement keeps as an array of those still wanted.
void RegisterAchievementTypes(engine::TypeRegistry& r) {
    using Record = Achievement::SaveLoadAchievmentStruct;
    r.Record<Record>("Achievement+SaveLoadAchievmentStruct")
        .Field("isDone", &Record::isDone)
        .Field("rewardDone", &Record::rewardDone)
        .Field("achiveCounter", &Record::achiveCounter)
        .Field("achiveTarget", &Record::achiveTarget)
        .Sealed();
    r.Enum<SuicideAchievmentDethType>("SuicideAchievment+DethType", EnumValuesOf(SuicideAchievmentDethTypeNames));
}

[[maybe_unused]] const bool achievementTypes = AddStoredTypes("Achievement", &RegisterAchievementTypes);
}  // namespace

}  // namespace Game::GlobalComponent
