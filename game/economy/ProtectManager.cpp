#include "game/economy/ProtectManager.h"

#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

// Defined here, beside the clear step, so that any user of the counters links its registration.
int32_t ProtectManager::useHpRecoveryCount = 0;
int32_t ProtectManager::useStamainaRecoveryCount = 0;

void ProtectManager::ClearData() {
    useHpRecoveryCount = 0;
    useStamainaRecoveryCount = 0;
}

namespace {
[[maybe_unused]] const bool refillsWiped = NewGameWipe::Register(1100, "ProtectManager.ClearData", [] {
    ProtectManager::ClearData();
    return NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::GlobalComponent
