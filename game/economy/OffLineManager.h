#pragma once
// The offline earnings; for now their class-wide state.
#include <cstdint>

namespace Game::GlobalComponent {

class OffLineManager {
public:
    static inline uint64_t curTick = 0;    // the manager's running clock, platform-clock seconds
    static inline int32_t curUseTime = 0;  // minutes credited today
    static inline bool saveData = true;    // whether leaving the game writes the state

    // New game: clock and credited minutes back to 0, and nothing is written when this run ends.
    static void ClearData();
};

}  // namespace Game::GlobalComponent
