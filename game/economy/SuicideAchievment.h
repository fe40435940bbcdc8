#pragma once
// The achievement for dying in each listed way; for now only its death causes, which the
// death routine reports. Its counting comes with the achievement kinds.
#include "game/economy/Achievement.h"
#include "game/economy/SuicideAchievmentDethType.h"

namespace Game::GlobalComponent {

class SuicideAchievment : public Achievement {
public:
    using DethType = SuicideAchievmentDethType;
};

}  // namespace Game::GlobalComponent
