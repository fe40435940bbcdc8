#pragma once
// The advert-funded health and stamina refills; for now their class-wide use counters.
#include <cstdint>

namespace Game::GlobalComponent {

class ProtectManager {
public:
    static int32_t useHpRecoveryCount;
    static int32_t useStamainaRecoveryCount;

    // New game: both use counts back to 0 (no stored entry is touched).
    static void ClearData();
};

}  // namespace Game::GlobalComponent
