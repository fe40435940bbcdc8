/*
 * Synthesises the weapons' sounds and gives them to weapon objects. Make picks a generator by
 * sound name, and Synth::Finish scales the result to that sound's peak. Apply registers the whole
 * set first, asks For which names suit the weapon's class and type, and loads those clips into the
 * fields that are still empty. The generators that use noise draw it from fixed seeds, so a name
 * gives the same samples each time.
 */
#include "content/audio/WeaponSounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/Synth.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/RangedWeaponVariants.h"
#include "game/combat/WeaponSet.h"

namespace Content {

namespace {

constexpr float kRate = float(WeaponSounds::Rate);
constexpr float kTwoPi = 2.0f * engine::Mathf::PI;

using Synth::LowPass;

std::vector<float> Samples(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// A gunshot: the crack (bright noise, gone in milliseconds), the body's boom (a low tone
// falling in pitch) and the tail of the report off the street (dull noise, slower decay).
struct Report {
    // Times are in seconds; crack, boom and tail are strengths. The decays are time constants,
    // after which a part has fallen to about 37%. A smaller dullness means a duller tail, since it
    // is the k of a LowPass.
    float seconds, crack, boomHz, boom, boomDecay, tail, tailDecay, dullness;
};

std::vector<float> Gunshot(const Report& r, uint32_t seed) {
    engine::RandomStream rng(seed);
    std::vector<float> s = Samples(r.seconds);
    LowPass dull{r.dullness}, bright{0.7f};
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float n = rng.Range(-1.0f, 1.0f);
        // What the low-pass takes out is the noise's highest part, so subtracting its output
        // leaves only the bright edge of the crack.
        const float crack = (n - bright(n)) * r.crack * std::exp(-t / 0.004f);
        // The pitch changes from sample to sample, so the phase is summed step by step to keep the
        // wave continuous. The boom falls towards half its starting pitch: the pistol's goes from
        // 140 Hz towards 70 Hz.
        phase += kTwoPi * (r.boomHz * (0.5f + 0.5f * std::exp(-t / 0.03f))) / kRate;
        const float boom = std::sin(phase) * r.boom * std::exp(-t / r.boomDecay);
        // The tail swells over about 3 ms, so the crack is heard first.
        const float tail = dull(n) * r.tail * (1 - std::exp(-t / 0.003f)) * std::exp(-t / r.tailDecay);
        s[i] = crack + boom + tail;
    }
    return s;
}

// A laser: a bright tone sweeping down with a buzz of its third harmonic.
std::vector<float> Laser() {
    std::vector<float> s = Samples(0.28f);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // Sweeps from 1800 Hz down towards 300 Hz; after 0.06 s it is at about 850 Hz.
        phase += kTwoPi * (300.0f + 1500.0f * std::exp(-t / 0.06f)) / kRate;
        // The 2 ms rise starts the tone from silence, so it does not open with a click.
        const float env = (1 - std::exp(-t / 0.002f)) * std::exp(-t / 0.09f);
        s[i] = env * (std::sin(phase) + 0.35f * std::sin(3 * phase));
    }
    return s;
}

void Click(std::vector<float>& s, float at, float hz, float amp, engine::RandomStream& rng) {
    Synth::Click(s, at, hz, amp, rng, WeaponSounds::Rate);
}

// The magazine out, a slide of metal on metal, the magazine in, the bolt.
std::vector<float> ReloadClicks() {
    engine::RandomStream rng(41u);
    std::vector<float> s = Samples(0.9f);
    Click(s, 0.02f, 2300, 0.7f, rng);
    LowPass slide{0.4f};
    for (size_t i = size_t(0.2f * kRate); i < size_t(0.42f * kRate); ++i) {
        // Runs from 0 to 1 over the slide's 0.22 s, so the half sine below fades the scrape in and
        // out.
        const float u = (float(i) / kRate - 0.2f) / 0.22f;
        s[i] += 0.18f * slide(rng.Range(-1.0f, 1.0f)) * std::sin(engine::Mathf::PI * u);
    }
    Click(s, 0.45f, 1800, 1.0f, rng);
    Click(s, 0.72f, 2800, 0.8f, rng);
    Click(s, 0.78f, 1500, 0.9f, rng);
    return s;
}

// Air cut by an arm or a bat: noise through a band that rises and falls with the speed.
std::vector<float> Whoosh() {
    engine::RandomStream rng(51u);
    std::vector<float> s = Samples(0.32f);
    // The difference of two low-passes is a band of noise. One stays at 0.05 while the other opens
    // from 0.05 to 0.45 at mid-swing and closes again, so the band is widest when the swing is
    // fastest.
    LowPass low{0.05f}, high{0.05f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float u = float(i) / float(s.size());
        const float speed = std::sin(engine::Mathf::PI * u);
        high.k = 0.05f + 0.4f * speed;
        const float n = rng.Range(-1.0f, 1.0f);
        // Squaring the speed keeps the ends of the swing quieter than a plain half sine would.
        s[i] = (high(n) - low(n)) * speed * speed;
    }
    return s;
}

// A blow landing: a low thump, a slap of mid noise and, for wood, the ring of the bat.
std::vector<float> Impact(float thumpHz, float slap, float ringHz, float ring, uint32_t seed) {
    engine::RandomStream rng(seed);
    std::vector<float> s = Samples(0.25f);
    LowPass mid{0.3f};
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // The thump sinks to 70% of its starting pitch: a punch goes from 90 Hz towards 63 Hz. A
        // blow without a ring passes 0 for both ring values, which removes the last term of the
        // sum.
        phase += kTwoPi * thumpHz * (0.7f + 0.3f * std::exp(-t / 0.02f)) / kRate;
        s[i] = std::sin(phase) * std::exp(-t / 0.04f) + slap * mid(rng.Range(-1.0f, 1.0f)) * std::exp(-t / 0.015f) +
               ring * std::sin(kTwoPi * ringHz * t) * std::exp(-t / 0.05f);
    }
    return s;
}

}  // namespace

std::shared_ptr<engine::AudioClip> WeaponSounds::Make(std::string_view name) {
    std::vector<float> s;
    float peak = 0.8f;
    if (name == PistolShot) s = Gunshot({0.45f, 1.0f, 140, 0.8f, 0.05f, 0.5f, 0.12f, 0.25f}, 11u);
    else if (name == RifleShot) s = Gunshot({0.35f, 1.2f, 180, 0.6f, 0.035f, 0.45f, 0.08f, 0.35f}, 12u);
    else if (name == ShotgunShot) s = Gunshot({0.7f, 0.9f, 90, 1.0f, 0.08f, 0.8f, 0.2f, 0.15f}, 13u), peak = 0.9f;
    else if (name == LaserShot) s = Laser(), peak = 0.6f;
    else if (name == Reload) s = ReloadClicks(), peak = 0.6f;
    else if (name == Swing) s = Whoosh(), peak = 0.5f;
    else if (name == PunchHit) s = Impact(90, 0.8f, 0, 0, 21u), peak = 0.7f;
    else if (name == BatHit) s = Impact(120, 0.6f, 620, 0.5f, 22u), peak = 0.8f;
    else if (name == BulletHit) s = Impact(160, 1.0f, 0, 0, 23u), peak = 0.6f;
    else {
        engine::Log::Errorf("WeaponSounds: no sound named {}", name);
        return nullptr;
    }
    // The clip is named after the part following the last slash. Without a slash, rfind gives
    // npos, which wraps to 0 when 1 is added, so the whole name is kept.
    return Synth::Finish(std::string(name.substr(name.rfind('/') + 1)), s, peak, Rate);
}

void WeaponSounds::Register() { Synth::RegisterMissing(All, &Make); }

WeaponSounds::Names WeaponSounds::For(const Game::Weapons::Weapon& weapon) {
    using Game::Weapons::RangedWeaponType;
    Names n;
    if (const auto* melee = dynamic_cast<const Game::Weapons::MeleeWeapon*>(&weapon)) {
        n.attack = Swing;
        n.hit = melee->MeleeType == Game::Weapons::MeleeWeaponType::Hand ? PunchHit : BatHit;
        return n;
    }
    const auto* gun = dynamic_cast<const Game::Weapons::RangedWeapon*>(&weapon);
    // A weapon that is neither melee nor ranged gets no names chosen for it.
    if (!gun) return n;
    switch (gun->RangedWeaponType) {
        case RangedWeaponType::Shotgun:
        case RangedWeaponType::Launcher:
        case RangedWeaponType::RocketLauncher: n.attack = ShotgunShot; break;
        case RangedWeaponType::SemiRiffle:
        case RangedWeaponType::AssaultRifle:
        case RangedWeaponType::Minigun: n.attack = RifleShot; break;
        case RangedWeaponType::Lasergun:
        case RangedWeaponType::FireEyes: n.attack = LaserShot; break;
        // Types not listed above sound like a pistol, so a newly added type has a shot sound
        // before it gets a case of its own.
        default: n.attack = PistolShot; break;
    }
    n.hit = BulletHit;
    // Guns that run on stamina or energy are never reloaded by hand.
    const bool energy = dynamic_cast<const Game::Weapons::EnergyAmmoRangedWeapon*>(gun) != nullptr;
    // FireEyes is excluded by its type, whatever its cost or class.
    if (gun->EnergyCost <= 0 && !energy && gun->RangedWeaponType != RangedWeaponType::FireEyes) n.reload = Reload;
    return n;
}

void WeaponSounds::Apply(Game::Weapons::Weapon& weapon) {
    // Must come before the loads below, which find the clips by their registered names.
    Register();
    const Names n = For(weapon);
    auto fill = [](std::shared_ptr<engine::AudioClip>& clip, const char* name) {
        // A clip the weapon already has is kept, and an unset name leaves the field as it is, so
        // applying twice changes nothing more.
        if (!clip && name) clip = engine::AudioClip::Load(name);
    };
    fill(weapon.SoundAttack, n.attack);
    fill(weapon.SoundHit, n.hit);
    if (auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(&weapon)) fill(gun->RechargeSound, n.reload);
}

void WeaponSounds::Apply(Game::Weapons::WeaponSet& set) {
    // The prefab and the instance are both filled, and either may be null. If a slot holds the
    // same weapon in both, the second pass finds its fields already set.
    for (Game::Weapons::WeaponSlot& slot : set.Slots)
        for (Game::Weapons::Weapon* w : {slot.WeaponPrefab.Get(), slot.WeaponInstance.Get()})
            if (w) Apply(*w);
}

}  // namespace Content
