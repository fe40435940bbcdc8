#include "game/player/Defence.h"

#include <algorithm>

namespace Game::Character {

namespace {
DefencePrimitive* LastOfType(std::vector<DefencePrimitive>& list, DamageType type) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].DamageType == type) return &list[i];
    return nullptr;
}
}  // namespace

void Defence::Init(int capacity) {
    if (capacity > 0) defencePrimitives.reserve(size_t(capacity));
}

float Defence::GetValue(DamageType type) const {
    for (size_t i = defencePrimitives.size(); i-- > 0;)
        if (defencePrimitives[i].DamageType == type) return defencePrimitives[i].DefenceMultiplier;
    return 0;
}

void Defence::SetValue(DamageType type, float value) {
    // max before min: with crossed limits (a subtraction can make them) the upper one wins.
    const float v = std::min(std::max(value, MinLimit), MaxLimit);
    if (DefencePrimitive* p = LastOfType(defencePrimitives, type))
        p->DefenceMultiplier = v;
    else
        defencePrimitives.push_back({type, v});
}

void Defence::Set(const Defence& other) {
    if (&other == this) return;
    MinLimit = other.MinLimit;
    MaxLimit = other.MaxLimit;
    for (const DefencePrimitive& p : other.defencePrimitives) SetValue(p.DamageType, p.DefenceMultiplier);
}

void Defence::Add(const Defence& other) {
    const Defence o = other;  // other may be this defence
    MinLimit += o.MinLimit;
    MaxLimit += o.MaxLimit;
    for (const DefencePrimitive& p : o.defencePrimitives) SetValue(p.DamageType, GetValue(p.DamageType) + p.DefenceMultiplier);
}

void Defence::Sub(const Defence& other) {
    const Defence o = other;
    MinLimit -= o.MinLimit;
    MaxLimit -= o.MaxLimit;
    for (const DefencePrimitive& p : o.defencePrimitives) SetValue(p.DamageType, GetValue(p.DamageType) - p.DefenceMultiplier);
}

Defence operator+(const Defence& a, const Defence& b) {
    Defence d;
    d.Set(a);
    d.Add(b);
    return d;
}

Defence operator-(const Defence& a, const Defence& b) {
    Defence d;
    d.Set(a);
    d.Sub(b);
    return d;
}

Defence operator*(const Defence& a, float f) {
    Defence d;
    d.Set(a);
    for (const DefencePrimitive& p : a.defencePrimitives) d.SetValue(p.DamageType, d.GetValue(p.DamageType) * f);
    return d;
}

}  // namespace Game::Character
