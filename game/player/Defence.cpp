#include "game/player/Defence.h"

#include <algorithm>

namespace Game::Character {

namespace {
DefencePrimitive* LastOfType(std::vector<DefencePrimitive>& list, DamageType type) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].DamageType == type) return &list[i];
    return nullptr;
}
// Whether the pair at i is the one GetValue reads for its type; an earlier pair of a type
// is shadowed and counts nowhere.
bool ReadsAt(const std::vector<DefencePrimitive>& list, size_t i) {
    for (size_t j = i + 1; j < list.size(); ++j)
        if (list[j].DamageType == list[i].DamageType) return false;
    return true;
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
    for (size_t i = 0; i < o.defencePrimitives.size(); ++i) {
        const DefencePrimitive& p = o.defencePrimitives[i];
        if (ReadsAt(o.defencePrimitives, i)) SetValue(p.DamageType, GetValue(p.DamageType) + p.DefenceMultiplier);
    }
}

void Defence::Sub(const Defence& other) {
    const Defence o = other;
    MinLimit -= o.MinLimit;
    MaxLimit -= o.MaxLimit;
    for (size_t i = 0; i < o.defencePrimitives.size(); ++i) {
        const DefencePrimitive& p = o.defencePrimitives[i];
        if (ReadsAt(o.defencePrimitives, i)) SetValue(p.DamageType, GetValue(p.DamageType) - p.DefenceMultiplier);
    }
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
    // The copy holds one pair per type, so each type is scaled once.
    for (size_t i = 0; i < d.defencePrimitives.size(); ++i) {
        const DamageType type = d.defencePrimitives[i].DamageType;
        d.SetValue(type, d.GetValue(type) * f);
    }
    return d;
}

}  // namespace Game::Character
