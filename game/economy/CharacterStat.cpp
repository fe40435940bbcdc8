/*
 * Holds a gauge's value and passes it on to its display and the protection manager. Direct changes
 * reach the display at once, while regeneration adds to the value on physics steps and reaches the
 * display only through a slower tick. Without a display the value still changes, but nobody is
 * told.
 */
#include "game/economy/CharacterStat.h"

#include <algorithm>

#include "engine/object/Time.h"
#include "game/economy/CharacterStatDisplay.h"
#include "game/economy/ProtectManager.h"

namespace Game::Character::Stats {

using GlobalComponent::ProtectManager;

namespace {
float Clamp(float v, float max) { return std::max(0.0f, std::min(v, max)); }
}  // namespace

void CharacterStat::Setup() { Setup(Max, Max); }

void CharacterStat::Setup(float current, float max) {
    if (max > 0) Max = max;
    Current = current;
    if (CharacterStatDisplay* d = StatDisplay.Get()) {
        if (max > 0) d->SetMax(max);
        d->SetCurrent(current);
    }
}

void CharacterStat::Change(float amount) {
    Current = Clamp(Current + amount, Max);
    if (CharacterStatDisplay* d = StatDisplay.Get()) {
        d->SetCurrent(Current);
        d->OnChanged(amount);
        if (ProtectManager* p = ProtectManager::Instance()) p->CheckHp(Current, Max);
    }
}

void CharacterStat::SetAmount(float amount) {
    Current = Clamp(Current + amount, Max);
    if (CharacterStatDisplay* d = StatDisplay.Get()) {
        d->SetCurrent(Current);
        if (ProtectManager* p = ProtectManager::Instance()) p->CheckStamaina(Current, Max);
    }
}

void CharacterStat::Set(float value) {
    Current = Clamp(value, Max);
    if (CharacterStatDisplay* d = StatDisplay.Get()) d->SetCurrent(Current);
}

float CharacterStat::RegenModifier() {
    // Zero doubles as "not computed yet". Once the product is non-zero it stays: 5 per second at a
    // 0.02 s step gives 0.1, and later changes to RegenPerSecond have no effect.
    if (regenStore == 0) regenStore = RegenPerSecond * engine::Time::FixedDeltaTime();
    return regenStore;
}

void CharacterStat::DoFixedUpdate() {
    if (RegenModifier() == 0) return;
    auto& tick = static_cast<std::optional<GlobalComponent::SlowUpdateProc>&>(slowUpdateProc);
    // The callback captures this gauge's address, so the ticker must not be shared with a copy.
    if (!tick) tick.emplace([this] { DisplayTick(); }, SlowUpdatePeriod);
    if (Current >= Max) {
        Current = Max;
        return;
    }
    // A step may pass Max slightly, as 99.95 + 0.1 does at 100; the next step sets it back.
    Current += regenStore;
    tick->ProceedOnFixedUpdate();
}

void CharacterStat::DisplayTick() {
    CharacterStatDisplay* d = StatDisplay.Get();
    if (!d) return;
    d->SetCurrent(Current);
    ProtectManager* p = ProtectManager::Instance();
    if (!p) return;
    if (Name == "Health")
        p->CheckHp(Current, Max);
    else if (Name == "Stamina")
        p->CheckStamaina(Current, Max);
}

}  // namespace Game::Character::Stats
