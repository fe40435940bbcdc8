// The weapons' generated sounds load by their names and sound like what they are; every
// weapon finds the ones of its kind, and the player's weapons play them from the body.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/audio/WeaponSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/RangedWeaponVariants.h"
#include "game/combat/WeaponController.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using Content::WeaponSounds;

struct Shape {
    float seconds = 0, peak = 0;
    float peakAt = 0;  // seconds
    float tail = 0;    // loudest sample of the last 5 ms
    int bursts = 0;    // separate loud moments, with 30 ms of near silence between
    float crossingsPerSecond = 0;
};

Shape Measure(const engine::AudioClip& clip) {
    Shape s;
    const auto d = clip.Data();
    const float rate = float(clip.Frequency());
    s.seconds = clip.Length();
    const size_t tailStart = d.size() - size_t(0.005f * rate);
    const size_t gap = size_t(0.03f * rate);
    size_t quiet = gap;
    int crossings = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const float a = std::fabs(d[i]);
        if (a > s.peak) s.peak = a, s.peakAt = float(i) / rate;
        if (i >= tailStart) s.tail = std::max(s.tail, a);
        if (i > 0 && (d[i - 1] < 0) != (d[i] < 0)) ++crossings;
        if (a > 0.25f) {
            if (quiet >= gap) ++s.bursts;
            quiet = 0;
        } else if (a < 0.05f) {
            ++quiet;
        }
    }
    s.crossingsPerSecond = float(crossings) / s.seconds;
    return s;
}

class WeaponSoundsTest : public ::testing::Test {
protected:
    void SetUp() override { WeaponSounds::Register(); }
    void TearDown() override {
        for (const char* n : WeaponSounds::All) engine::Resources::UnregisterText(n);
    }
    static Shape Load(const char* name) {
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(name);
        EXPECT_NE(clip, nullptr) << name;
        if (!clip) return {};
        EXPECT_EQ(clip->Channels(), 1) << name;
        return Measure(*clip);
    }
};

TEST_F(WeaponSoundsTest, ShotsCrackAtOnceReloadsClickSwingsSwellAndHitsThump) {
    for (const char* name : WeaponSounds::All) {
        SCOPED_TRACE(name);
        const Shape s = Load(name);
        EXPECT_GT(s.peak, 0.4f);
        EXPECT_LE(s.peak, 1.0f);
        EXPECT_LT(s.tail, 0.02f);  // no click at the end
        EXPECT_LT(s.seconds, 1.0f);
    }
    const Shape pistol = Load(WeaponSounds::PistolShot), rifle = Load(WeaponSounds::RifleShot),
                shotgun = Load(WeaponSounds::ShotgunShot), laser = Load(WeaponSounds::LaserShot);
    for (const Shape* shot : {&pistol, &rifle, &shotgun, &laser}) EXPECT_LT(shot->peakAt, 0.03f);
    // A rifle's report is the shortest, a shotgun's the longest boom.
    EXPECT_LT(rifle.seconds, pistol.seconds);
    EXPECT_GT(shotgun.seconds, pistol.seconds);
    // Powder shots are noise; the laser is a tone.
    EXPECT_GT(pistol.crossingsPerSecond, 2 * laser.crossingsPerSecond);

    const Shape reload = Load(WeaponSounds::Reload);
    EXPECT_GE(reload.bursts, 3);
    EXPECT_GT(reload.seconds, 0.6f);
    const Shape swing = Load(WeaponSounds::Swing);
    EXPECT_GT(swing.peakAt, 0.25f * swing.seconds);
    EXPECT_LT(swing.peakAt, 0.75f * swing.seconds);
    for (const char* hit : {WeaponSounds::PunchHit, WeaponSounds::BatHit, WeaponSounds::BulletHit}) {
        const Shape s = Load(hit);
        EXPECT_LT(s.peakAt, 0.03f) << hit;
        EXPECT_LT(s.seconds, 0.3f) << hit;
    }
    EXPECT_EQ(WeaponSounds::Make("Sounds/Weapons/Nothing"), nullptr);
}

// Each kind of weapon plays its own shot or swing, hit and reload; Apply fills only what
// the weapon leaves empty.
TEST_F(WeaponSoundsTest, EachWeaponKindFindsItsSounds) {
    engine::Engine engine(engine::EngineOptions{true});
    using Game::Weapons::MeleeWeaponType;
    using Game::Weapons::RangedWeaponType;
    struct Gun : Game::Weapons::RangedWeapon {
        void Attack(Game::Character::HitEntity*) override {}
        void Attack(Game::Character::HitEntity*, const engine::Vector3&) override {}
        void Attack(Game::Character::HitEntity*, Game::Character::HitEntity*) override {}
    };
    struct Case {
        RangedWeaponType gun;
        const char *attack, *reload;
    };
    for (const Case& c : {Case{RangedWeaponType::Pistol, WeaponSounds::PistolShot, WeaponSounds::Reload},
                          Case{RangedWeaponType::AssaultRifle, WeaponSounds::RifleShot, WeaponSounds::Reload},
                          Case{RangedWeaponType::Minigun, WeaponSounds::RifleShot, WeaponSounds::Reload},
                          Case{RangedWeaponType::Shotgun, WeaponSounds::ShotgunShot, WeaponSounds::Reload},
                          Case{RangedWeaponType::Lasergun, WeaponSounds::LaserShot, WeaponSounds::Reload},
                          Case{RangedWeaponType::FireEyes, WeaponSounds::LaserShot, nullptr}}) {
        auto* gun = engine::GameObject::Create("Gun")->AddComponent<Gun>();
        gun->RangedWeaponType = c.gun;
        const WeaponSounds::Names n = WeaponSounds::For(*gun);
        EXPECT_STREQ(n.attack, c.attack) << int(c.gun);
        EXPECT_STREQ(n.hit, WeaponSounds::BulletHit) << int(c.gun);
        if (c.reload) EXPECT_STREQ(n.reload, c.reload) << int(c.gun);
        else EXPECT_EQ(n.reload, nullptr) << int(c.gun);
    }
    auto* fists = engine::GameObject::Create("Fists")->AddComponent<Game::Weapons::MeleeWeapon>();
    auto* bat = engine::GameObject::Create("Bat")->AddComponent<Game::Weapons::MeleeWeapon>();
    bat->MeleeType = MeleeWeaponType::DoubleHand;
    EXPECT_STREQ(WeaponSounds::For(*fists).hit, WeaponSounds::PunchHit);
    EXPECT_STREQ(WeaponSounds::For(*bat).hit, WeaponSounds::BatHit);
    EXPECT_STREQ(WeaponSounds::For(*bat).attack, WeaponSounds::Swing);
    EXPECT_EQ(WeaponSounds::For(*bat).reload, nullptr);

    auto own = engine::AudioClip::Create("Own", 10, 1, WeaponSounds::Rate);
    bat->SoundAttack = own;
    WeaponSounds::Apply(*bat);
    EXPECT_EQ(bat->SoundAttack, own);
    ASSERT_NE(bat->SoundHit, nullptr);
    EXPECT_EQ(bat->SoundHit->Samples(), WeaponSounds::Make(WeaponSounds::BatHit)->Samples());
}

class PlayerWeaponSounds : public playertest::PlayerTest {};

TEST_F(PlayerWeaponSounds, ThePlayersWeaponsSoundFromTheBody) {
    Spawn();
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(holder->AudioSource.Get(), nullptr);
    EXPECT_EQ(holder->AudioSource.Get(), player->AudioSource.Get());
    // The clip a weapon holds is the synthesised one of that name.
    auto same = [](const std::shared_ptr<engine::AudioClip>& clip, const char* name) {
        const std::string_view n(name);
        return clip && clip->Name() == n.substr(n.rfind('/') + 1);
    };
    int guns = 0, magazines = 0;
    for (const Game::Weapons::WeaponSlot& slot : holder->WeaponSet.Slots) {
        const Game::Weapons::Weapon* w = slot.WeaponInstance.Get();
        if (!w) continue;
        SCOPED_TRACE(w->Name);
        const WeaponSounds::Names n = WeaponSounds::For(*w);
        ASSERT_NE(n.attack, nullptr);
        EXPECT_TRUE(same(w->SoundAttack, n.attack));
        EXPECT_TRUE(same(w->SoundHit, n.hit));
        const auto* gun = dynamic_cast<const Game::Weapons::RangedWeapon*>(w);
        if (!gun) continue;
        ++guns;
        EXPECT_STREQ(n.hit, WeaponSounds::BulletHit);
        // A gun or launcher with a magazine clicks a new one in; the laser and the eyes never reload.
        const bool magazine = !dynamic_cast<const Game::Weapons::EnergyAmmoRangedWeapon*>(gun) &&
                              gun->RangedWeaponType != Game::Weapons::RangedWeaponType::FireEyes;
        magazines += magazine;
        if (magazine) EXPECT_TRUE(same(gun->RechargeSound, WeaponSounds::Reload));
        else EXPECT_EQ(gun->RechargeSound, nullptr);
        // The gun's template carries them too, whoever holds a copy.
        const Game::Weapons::Weapon* prefab = slot.WeaponPrefab.Get();
        ASSERT_NE(prefab, nullptr);
        EXPECT_TRUE(same(prefab->SoundAttack, n.attack));
    }
    // Six guns and the two launchers; all but the laser and the eyes reload.
    EXPECT_EQ(guns, 8);
    EXPECT_EQ(magazines, 6);
}

}  // namespace
