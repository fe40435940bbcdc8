/*
 * Plays one-shot sounds at world positions through pooled copies of a sound template. The public
 * methods choose a clip, by type, name or directly, and a volume, then all meet in PlaySound,
 * which takes a copy from the pool, starts it and schedules its return. currentVolume, the game
 * sound setting times the manager's own Volume, scales them all; it is set in Awake and replaced
 * when the setting changes. The two animation behaviours at the end play a sound at their
 * animator's position through the current instance.
 */
#include "game/core/PointSoundManager.h"

#include <array>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"

namespace Game::GlobalComponent {

namespace {
// Indexed by the value of TypeOfSound, so the order must follow the enum. A missing name would
// leave an empty string at the end, while one too many does not compile.
constexpr std::array<std::string_view, kTypeOfSoundCount> kTypeNames = {
    "Explosion",  "hit",          "CarHit",    "CarHitHuman",        "CarHitCar",     "Klaxon",     "StrongCarHit",
    "KickHumen",  "KickCar",      "KickObj",   "NormalLanding",      "HardLanding",   "RopeShoot",  "Mech",
    "TransformationMain", "GetAchievment", "GetCollectionItem", "Fail", "TaskComplete", "FallJump", "FallImpact",
};

// Muting is kept apart from the stored value, so it has to be applied here; the stored value alone
// would make a muted game audible.
float GameSoundVolume() {
    const SoundManager& sounds = SoundManager::instance();
    return sounds.GameSoundMuted() ? 0.0f : sounds.GetSoundValue();
}
}  // namespace

// None is answered before the table is touched, and a value outside the table gives "Unknown"
// instead of reading past its end.
std::string_view ToString(TypeOfSound type) {
    const int32_t i = static_cast<int32_t>(type);
    if (type == TypeOfSound::None) return "None";
    return i >= 0 && i < kTypeOfSoundCount ? kTypeNames[size_t(i)] : std::string_view("Unknown");
}

SceneSlot<PointSoundManager> PointSoundManager::instance{"PointSoundManager"};

// Logs an error and returns null when no manager holds the slot, so callers must check the result.
PointSoundManager* PointSoundManager::Instance() {
    PointSoundManager* manager = instance.Get();
    if (!manager) engine::Log::Error("PointSoundManager is no initialized");
    return manager;
}

void PointSoundManager::Awake() {
    // A manager that does not get the slot stops here: it neither computes a volume nor listens
    // for changes.
    if (!instance.Claim(this)) return;
    // Sets the starting value; OnGameSoundChanged takes over from here. A setting of 0.5 with
    // Volume 0.8 gives 0.4, and an entry volume of 0.5 then plays at 0.2.
    currentVolume = GameSoundVolume() * Volume;
    SoundManager::instance().AddValueChangeByType(SoundManager::SoundType::GameSound,
                                                  engine::Bind(this, &PointSoundManager::OnGameSoundChanged));
}

void PointSoundManager::OnDestroy() { instance.Release(this); }

// The listener's value is already the new effective volume; the stored one is still the old.
void PointSoundManager::OnGameSoundChanged(float v) { currentVolume = Volume * v; }

// Plays a random entry among those of the given type, in two passes: count the matches, then walk
// to the chosen one. This needs no temporary list.
void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type) {
    int32_t count = 0;
    for (const AudioClipConfig& entry : AudioClips) count += entry.type == type;
    if (count == 0) {
        engine::Log::Warningf("错误类型 {}", GlobalComponent::ToString(type));
        return;
    }
    int32_t pick = engine::Random::Range(0, count);
    for (const AudioClipConfig& entry : AudioClips) {
        // pick drops only on matching entries, since the type is tested first. With three matches
        // and pick 1, the first match lowers it to 0 and the second one plays.
        if (entry.type != type || pick-- != 0) continue;
        PlaySound(entry.clip, position, currentVolume * entry.volume, entry.specificPointSound.Get());
        return;
    }
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position,
                                         const std::shared_ptr<engine::AudioClip>& clip, float soundVolume) {
    PlaySound(clip, position, currentVolume * soundVolume, nullptr);
}

// Looks the entry up by name. The loop does not stop at a match, so among entries with the same
// name the last one wins. An entry without a clip is reported like an unknown name.
void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, std::string_view soundName) {
    const AudioClipConfig* found = nullptr;
    for (const AudioClipConfig& entry : AudioClips)
        if (entry.name == soundName) found = &entry;
    if (!found || !found->clip) {
        engine::Log::Error("Wrong sound name");
        return;
    }
    PlaySound(found->clip, position, currentVolume * found->volume, found->specificPointSound.Get());
}

void PointSoundManager::Play3DSoundOnPoint(const engine::Vector3& position,
                                           const std::shared_ptr<engine::AudioClip>& clip) {
    engine::GameObject* sample = SamplePointSound3D.Get();
    // Only a warning, because PlaySound replaces a null template with pointSound.
    if (!sample) engine::Log::Warning("PointSoundManager: no 3-D sound template; the default one plays");
    PlaySound(clip, position, currentVolume, sample);
}

void PointSoundManager::PlayCustomClipAtPoint(const engine::Vector3& position,
                                              const std::shared_ptr<engine::AudioClip>& clip,
                                              engine::GameObject* specificPointSound) {
    PlaySound(clip, position, currentVolume, specificPointSound);
}

// Writes out only when it returns true; on false the error is already logged, so callers just
// return.
bool PointSoundManager::PlayerPosition(engine::Vector3& out) const {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    const Character::HitEntity* player = players ? players->Player.Get() : nullptr;
    if (!player) {
        engine::Log::Error("PointSoundManager: no active player; the sound is not played");
        return false;
    }
    out = player->GetTransform()->Position();
    return true;
}

void PointSoundManager::PlayPlayerSound(TypeOfSound type) {
    engine::Vector3 at;
    if (PlayerPosition(at)) PlaySoundAtPoint(at, type);
}

// Plays every clip in the list that bears the name, so duplicates sound together; when none
// matches, nothing plays and nothing is logged.
void PointSoundManager::PlayTaskSound(std::string_view clipName) {
    engine::Vector3 at;
    if (!PlayerPosition(at)) return;
    for (const auto& clip : audioClipList)
        if (clip && clip->Name() == clipName) PlaySound(clip, at, currentVolume, nullptr);
}

// Common end of all the play methods. The volume must arrive fully scaled, as currentVolume is not
// applied here.
void PointSoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                                  float volume, engine::GameObject* specificPointSound) {
    // Entries may come without a clip; that is passed over silently, before a pooled object is
    // taken.
    if (!clip) return;
    engine::GameObject* prefab = specificPointSound ? specificPointSound : pointSound.Get();
    PoolManager* pool = PoolManager::Existing();
    if (!prefab || !pool) {
        engine::Log::Error(!prefab ? "PointSoundManager: no sound template; the sound is not played"
                                   : "PointSoundManager: no object pool; the sound is not played");
        return;
    }
    engine::GameObject* copy = pool->GetFromPool(prefab, position, engine::Quaternion::Identity());
    engine::AudioSource* source = copy ? copy->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        engine::Log::Error("PointSoundManager: the sound template has no audio source");
        // The copy has already left the pool, so it must go back here, as the delayed return below
        // is not reached.
        if (copy) pool->ReturnToPool(copy);
        return;
    }
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    // The copy is given back once the clip's length has passed. Returning it right after Play
    // would hand a sounding object back to the pool.
    pool->ReturnToPoolWithDelay(copy, clip->Length());
}

// Plays its own clip directly, so no entry of AudioClips and no entry volume is involved.
void PlaySoundOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    if (PointSoundManager* sounds = PointSoundManager::Instance())
        sounds->PlaySound(sound, animator.GetTransform()->Position(), sounds->currentVolume, nullptr);
}

// Goes through the lookup by type, so each entry into the state may pick a different clip, with
// that entry's volume and template.
void PlaySoundTypeOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    if (PointSoundManager* sounds = PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(animator.GetTransform()->Position(), soundType);
}

}  // namespace Game::GlobalComponent
