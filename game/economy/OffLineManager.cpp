#include "game/economy/OffLineManager.h"

#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

// Defined here, beside the clear step, so that any user of the state links its registration.
uint64_t OffLineManager::curTick = 0;
int32_t OffLineManager::curUseTime = 0;
bool OffLineManager::saveData = true;

void OffLineManager::ClearData() {
    curTick = 0;
    curUseTime = 0;
    saveData = false;
}

namespace {
[[maybe_unused]] const bool offlineWiped = NewGameWipe::Register(1200, "OffLineManager.ClearData", [] {
    OffLineManager::ClearData();
    return NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::GlobalComponent
