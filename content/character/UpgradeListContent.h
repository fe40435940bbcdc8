#pragma once
// The player's upgrade tables: for each of the 22 stats its value at upgrade levels 0 to 5.
#include "game/economy/UpgradeList.h"

namespace Content {

Game::Shop::UpgradeList PlayerUpgradeList();

}  // namespace Content
