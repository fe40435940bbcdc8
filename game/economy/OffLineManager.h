#pragma once
// The offline earnings; for now their class-wide state.
#include <cstdint>

namespace Game::GlobalComponent {

class OffLineManager {
public:
    static uint64_t curTick;    // the manager's running clock, platform-clock seconds
    static int32_t curUseTime;  // minutes credited today
    static bool saveData;       // whether leaving the game writes the state

    // New game: clock and credited minutes back to 0, and nothing is written when this run ends.
    static void ClearData();
};

}  // namespace Game::GlobalComponent
