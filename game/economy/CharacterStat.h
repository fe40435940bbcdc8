#pragma once
// A regenerating gauge (health, stamina) with an optional on-screen display. Changes clamp
// into 0..Max; the protection manager hears every change of a displayed gauge.
#include <optional>
#include <string>

#include "engine/object/Handle.h"
#include "engine/object/NotCopied.h"
#include "game/core/SlowUpdateProc.h"

namespace Game::Character::Stats {

class CharacterStatDisplay;

class CharacterStat {
public:
    static constexpr float SlowUpdatePeriod = 1.0f;

    std::string Name;
    float Max = 100;
    float Current = 0;
    float RegenPerSecond = 0;
    engine::Handle<CharacterStatDisplay> StatDisplay;

    CharacterStat() = default;
    CharacterStat(std::string name, float max, float regenPerSecond)
        : Name(std::move(name)), Max(max), RegenPerSecond(regenPerSecond) {}

    // Current = Max.
    void Setup();
    // Max only when above 0; the display follows.
    void Setup(float current, float max);
    // Adds and clamps; the display shows it, blinks, and the health level is checked.
    void Change(float amount);
    // Adds and clamps; the display shows it and the stamina level is checked.
    void SetAmount(float amount);
    // Sets and clamps.
    void Set(float value);
    // One regeneration step; the owner calls it each physics step. The step amount is fixed
    // at the first step that regenerates.
    void DoFixedUpdate();
    float RegenModifier();

private:
    void DisplayTick();

    float regenStore = 0;
    // Made on first regeneration; a copied gauge makes its own.
    engine::NotCopied<std::optional<GlobalComponent::SlowUpdateProc>> slowUpdateProc;
};

}  // namespace Game::Character::Stats
