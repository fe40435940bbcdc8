#pragma once
// One call that puts every piece of process-wide state the game keeps back to how a fresh
// process starts: the managers' slots and plain singletons, the hooks tests plug in, the
// class-wide counters, and the engine services the game leans on (store, clock, native
// bridge, quit flag). Scene registrations are left to the fixtures that make them.
#include "engine/platform/DeviceClock.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/QualityManager.h"
#include "game/core/Singletons.h"
#include "game/economy/HolidaysManager.h"
#include "game/economy/OffLineManager.h"
#include "game/economy/ProtectManager.h"
#include "game/platform/SDKManager.h"

namespace testsupport {

inline void ResetProcessState() {
    engine::PlayerPrefs::OpenInMemory();
    engine::DeviceClock::ResetToSystem();
    engine::NativeBridge::Clear();
    engine::Platform::ClearQuit();

    using namespace Game::GlobalComponent;
    ProcessState::ResetAll();
    SDKManager::SetDisplayOffer(nullptr);
    MenuPanelManager::SetMapHighlights(nullptr);
    QualityManager::SetCameraOptimizationHook = nullptr;
    QualityManager::TrafficCounts = nullptr;
    GameManager::ShowDebugs = true;
    HolidaysManager::FullKey.clear();
    ProtectManager::useHpRecoveryCount = 0;
    ProtectManager::useStamainaRecoveryCount = 0;
    OffLineManager::curTick = 0;
    OffLineManager::curUseTime = 0;
    OffLineManager::saveData = true;
}

}  // namespace testsupport
