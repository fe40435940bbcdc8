#pragma once
// The advert-funded health and stamina refills; for now their class-wide use counters.
#include <cstdint>

namespace Game::GlobalComponent {

class ProtectManager {
public:
    static inline int32_t useHpRecoveryCount = 0;
    static inline int32_t useStamainaRecoveryCount = 0;

    // New game: both use counts back to 0 (no stored entry is touched).
    static void ClearData();
};

}  // namespace Game::GlobalComponent
