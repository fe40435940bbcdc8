/*
 * Shows or hides the refill buttons from gauge readings and times GodMode in whole seconds. The
 * gauge checks run when called, while the countdown advances in Update.
 */
#include "game/economy/ProtectManager.h"

#include "engine/object/Time.h"
#include "game/core/NewGameWipe.h"

namespace Game::GlobalComponent {

// Defined here, beside the clear step, so that any user of the counters links its registration.
int32_t ProtectManager::useHpRecoveryCount = 0;
int32_t ProtectManager::useStamainaRecoveryCount = 0;

namespace {
// The maximum is tested first, so a zero never reaches the division. With limit 0.5, a reading of
// 50 out of 100 shows the button and 51 hides it.
void Show(const engine::Handle<engine::GameObject>& button, float cur, float max, float limit) {
    // A gauge without a maximum reads as empty.
    if (engine::GameObject* b = button.Get()) b->SetActive(max <= 0 || cur / max <= limit);
}
}  // namespace

void ProtectManager::CheckHp(float cur, float max) { Show(HpRecoveryBtn, cur, max, HpPercentage); }

void ProtectManager::CheckStamaina(float cur, float max) { Show(StamainaRecoveryBtn, cur, max, StamainaPercentage); }

void ProtectManager::Resurrect() {
    if (engine::GameObject* b = HpRecoveryBtn.Get()) b->SetActive(false);
    if (engine::GameObject* b = StamainaRecoveryBtn.Get()) b->SetActive(false);
    GodMode = false;
}

void ProtectManager::Update() {
    if (!GodMode) {
        // Drops the leftover part-second, so the next spell starts on a full second.
        godSecond = 0;
        return;
    }
    godSecond += engine::Time::DeltaTime();
    // A frame of 2.5 seconds counts two seconds and carries 0.5 over. Testing GodMode here as well
    // ends the count once GodTime is reached, even if the frame has seconds left.
    while (godSecond >= 1.0f && GodMode) {
        godSecond -= 1.0f;
        if (++CurGodModeTime >= GodTime) GodMode = false;
    }
}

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
