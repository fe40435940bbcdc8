#pragma once
// The weapons' sounds, synthesised as PCM and registered as WAV resources under their names:
// gunshots (pistol, rifle, shotgun, laser), the reload's clicks, a swing's whoosh and the
// hits of a fist, a bat and a bullet. Weapons load them by name into the clips they play.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Game::Weapons {
class Weapon;
struct WeaponSet;
}  // namespace Game::Weapons

namespace Content {

struct WeaponSounds {
    static constexpr const char* PistolShot = "Sounds/Weapons/PistolShot";
    static constexpr const char* RifleShot = "Sounds/Weapons/RifleShot";
    static constexpr const char* ShotgunShot = "Sounds/Weapons/ShotgunShot";
    static constexpr const char* LaserShot = "Sounds/Weapons/LaserShot";
    static constexpr const char* Reload = "Sounds/Weapons/Reload";
    static constexpr const char* Swing = "Sounds/Weapons/Swing";
    static constexpr const char* PunchHit = "Sounds/Weapons/PunchHit";
    static constexpr const char* BatHit = "Sounds/Weapons/BatHit";
    static constexpr const char* BulletHit = "Sounds/Weapons/BulletHit";
    static constexpr std::array<const char*, 9> All = {PistolShot, RifleShot, ShotgunShot, LaserShot, Reload,
                                                       Swing,      PunchHit,  BatHit,      BulletHit};
    static constexpr int32_t Rate = 22050;

    // Registers every clip under its name; repeating it changes nothing.
    static void Register();
    static std::shared_ptr<engine::AudioClip> Make(std::string_view name);

    // The names a weapon plays by its kind: its attack (shot or swing), its hit and, for a
    // gun, its reload; an empty name where it has none.
    struct Names {
        const char* attack = nullptr;
        const char* hit = nullptr;
        const char* reload = nullptr;
    };
    static Names For(const Game::Weapons::Weapon& weapon);
    // Loads the clips of For() into the weapon's sound fields the weapon leaves empty.
    static void Apply(Game::Weapons::Weapon& weapon);
    // The same for every weapon in the slots, templates and copies on the body.
    static void Apply(Game::Weapons::WeaponSet& set);
};

}  // namespace Content
