#pragma once
// The weapons' vocabulary beside the archetype and the attack record's enumerations.
#include <cstdint>
#include <string_view>

#include "game/combat/AttackState.h"
#include "game/combat/WeaponArchetype.h"

namespace Game::Weapons {

// Class of weapon; decides the slot it goes into.
enum class WeaponTypes : int32_t { None = -1, Melee = 0, Pistol = 1, Rifle = 2, Heavy = 3, Shotgun = 4, SMG = 5 };
enum class WeaponSlotTypes : int32_t { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };
enum class AttackMethod : int32_t { None = -1, Attack = 0, AttackByDirection = 1, AttackEntity = 2 };
// Selects the shared muzzle and trace effects.
enum class ShotSFXType : int32_t { None = -1, Gun = 0, Laser = 1, AlternativeLaser = 2 };
// Ammunition kinds; stored data refers to the values.
enum class AmmoTypes : int32_t {
    None = -1,
    手枪子弹 = 0,
    马格南子弹 = 1,
    北约制式子弹 = 2,
    步枪子弹 = 3,
    霰弹枪子弹 = 4,
    火箭弹 = 5,
    跟踪导弹 = 6,
    榴弹 = 7,
    电池 = 8,
    高压电池 = 9,
};
// The value's own name ("None" for None and for values outside the list).
constexpr std::string_view ToString(AmmoTypes type) {
    constexpr std::string_view names[]{"手枪子弹", "马格南子弹", "北约制式子弹", "步枪子弹", "霰弹枪子弹",
                                       "火箭弹",   "跟踪导弹",   "榴弹",         "电池",     "高压电池"};
    const int32_t i = int32_t(type);
    return i >= 0 && i < 10 ? names[i] : std::string_view("None");
}

}  // namespace Game::Weapons
