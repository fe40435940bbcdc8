#pragma once
// Multipliers per damage type: 0 lets a hit through whole, 1 blocks it. SetValue clamps into
// MinLimit..MaxLimit; adding two defences adds their limits as well, so a sum may exceed 1.
#include <vector>

#include "game/player/DamageType.h"

namespace Game::Character {

struct DefencePrimitive {
    Character::DamageType DamageType = Character::DamageType::Instant;
    float DefenceMultiplier = 0;
};

class Defence {
public:
    std::vector<DefencePrimitive> defencePrimitives;
    float MinLimit = 0;
    float MaxLimit = 1;

    void Init(int capacity);
    // The multiplier of the last pair of the type; 0 without one.
    float GetValue(DamageType type) const;
    // Clamped into the limits; written to the pair GetValue reads (the last of the type), or
    // appended when there is none.
    void SetValue(DamageType type, float value);
    // Limits from other, then each of its pairs through SetValue; pairs other lacks stay.
    void Set(const Defence& other);
    // Limits added (subtracted), then each type of other's by the value GetValue reads of it.
    void Add(const Defence& other);
    void Sub(const Defence& other);

    friend Defence operator+(const Defence& a, const Defence& b);
    friend Defence operator-(const Defence& a, const Defence& b);
    friend Defence operator*(const Defence& a, float f);
};

}  // namespace Game::Character
