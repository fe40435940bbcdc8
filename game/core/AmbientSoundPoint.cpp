/*
 * Runs an ambient zone from set-up to fade-out. Start subscribes to the game-sound volume and
 * schedules Init, which takes one pooled audio source per entry and switches on the periodic
 * Detect. A sphere zone starts and stops by distance inside Detect, whereas a box zone does so in
 * its trigger callbacks and Detect only enables or disables its collider. While IsPlaing is set,
 * Update fades the sources up or down as muting says; after the player leaves a box, SoftStop
 * takes over the fade and then stops them.
 */
#include "game/core/AmbientSoundPoint.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game::GlobalComponent {

int32_t AmbientSoundPoint::ambiantSoundLayer = -1;
bool AmbientSoundPoint::AllGizmos = false;

void AmbientSoundPoint::Start() {
    // Shared by all zones. A negative result means the layer does not exist, and Init then leaves
    // the object on its own layer.
    ambiantSoundLayer = engine::LayerMask::NameToLayer(AmbiantSoundLayerName);
    Invoke(&AmbientSoundPoint::Init, DetectTimeOut);
    const SoundManager& sounds = SoundManager::instance();
    // Read once up front, so that sources made in Init start at the right volume without waiting
    // for the setting to change.
    currentVolume = sounds.GameSoundMuted() ? 0.0f : sounds.GetSoundValue();
    SoundManager::instance().AddValueChangeByType(SoundManager::SoundType::GameSound,
                                                  engine::Bind(this, &AmbientSoundPoint::OnGameSoundChanged));
}

// The listener's value is the new effective game-sound volume.
void AmbientSoundPoint::OnGameSoundChanged(float v) {
    currentVolume = v;
    for (AmbientPoint& point : AmbientPoints) ApplyVolume(point);
}

void AmbientSoundPoint::ApplyVolume(AmbientPoint& point) const {
    // The fade and the player's setting stay separate factors: a fade of 0.5 under a game volume
    // of 0.8 plays at 0.4, and changing the setting does not disturb the fade.
    if (engine::AudioSource* source = point.AudioSource.Get()) source->SetVolume(point.CurrentVolume * currentVolume);
}

void AmbientSoundPoint::Init() {
    if (const auto* interactions = Character::PlayerInteractionsManager::Instance())
        if (const Character::HitEntity* body = interactions->Player.Get()) player = body->GetTransform();
    engine::Transform* self = GetTransform();
    engine::Transform* parent = self->Root()->Find(PointsParetName);
    if (!parent) {
        engine::Log::Warningf("AmbientSoundPoint '{}': no '{}' under the root; its sources sit under the zone",
                              GetGameObject()->Name(), PointsParetName);
        parent = self;
    }
    pointsParent = parent;
    ambientSoundPoints.clear();
    // The search also returns this zone itself, which is why MuteTest has to skip it.
    for (AmbientSoundPoint* zone : GetComponentsInChildren<AmbientSoundPoint>(true)) ambientSoundPoints.emplace_back(zone);
    if (ambiantSoundLayer >= 0) GetGameObject()->SetLayer(ambiantSoundLayer);

    PoolManager* pool = PoolManager::Existing();
    engine::GameObject* prefab = AmbiantPointPrefab.Get();
    if (!AmbientPoints.empty() && (!pool || !prefab))
        engine::Log::Errorf("AmbientSoundPoint '{}': no {}; the zone stays silent", GetGameObject()->Name(),
                            pool ? "sound template" : "object pool");
    // Without a pool or a template the loop does not run, but the zone still goes on to detect. An
    // entry that gets no source keeps an empty handle, which the play, stop and volume code passes
    // over.
    for (size_t i = 0; i < AmbientPoints.size() && pool && prefab; ++i) {
        AmbientPoint& point = AmbientPoints[i];
        engine::GameObject* copy = pool->GetFromPool(prefab, self->Position(), engine::Quaternion::Identity());
        if (!copy) continue;
        copy->GetTransform()->SetParent(parent, true);
        copy->GetTransform()->SetPosition(self->Position());
        copy->SetName(GetGameObject()->Name() + "_" + std::to_string(i));
        engine::AudioSource* source = copy->GetComponent<engine::AudioSource>();
        point.AudioSource = source;
        if (!source) {
            engine::Log::Errorf("AmbientSoundPoint '{}': the sound template has no audio source", GetGameObject()->Name());
            continue;
        }
        source->SetClip(point.AmbientSound);
        source->SetLoop(true);
        // Starting from the low volume makes the first play fade in through Update instead of
        // beginning at full loudness.
        point.CurrentVolume = point.MinVolume;
        ApplyVolume(point);
        source->SetMaxDistance(SwitchingDistance);
        point.AudioMixer = source->OutputAudioMixerGroup();
    }
    if (CurrZoneType == ZoneType::Box) {
        auto* box = GetGameObject()->AddComponent<engine::BoxCollider>();
        box->SetSize(BoxRect);
        box->SetIsTrigger(true);
        BoxTrigger = box;
        GetGameObject()->AddComponent<ActivateOnTriggerStayHack>();
        // For a box the switching distance becomes the mean of its sides. A box of 30 by 6 by 24
        // gives 20, so Detect enables the collider within 40 of the centre and MuteTest starts
        // muting beyond 18.
        SwitchingDistance = (BoxRect.x + BoxRect.y + BoxRect.z) / 3.0f;
    }
    // The detection runs now and then every DetectTimeOut, counted in Update: a routine's
    // timed wait would allocate on each resume.
    detecting_ = true;
    // The direct Detect call below is the first pass; the timer then counts a full interval to the
    // next.
    detectTimer_ = 0;
    Detect();
}

void AmbientSoundPoint::Detect() {
    const engine::Transform* target = player.Get();
    if (!target) {
        // The player may come later than the zone.
        if (const auto* interactions = Character::PlayerInteractionsManager::Instance())
            if (const Character::HitEntity* body = interactions->Player.Get()) player = body->GetTransform();
        // A player found just now is used from the next pass on, half a second later.
        return;
    }
    const float d = engine::Vector3::Distance(GetTransform()->Position(), target->Position());
    if (CurrZoneType == ZoneType::Sphere) {
        // Both comparisons are strict, so a player exactly at the switching distance changes
        // nothing. Testing IsPlaing as well makes PlayAll and StopAll run only on a crossing, not
        // on every pass, which would restart the loops.
        if (d < SwitchingDistance && !IsPlaing) {
            PlayAll();
            IsPlaing = true;
        } else if (d > SwitchingDistance && IsPlaing) {
            StopAll();
            IsPlaing = false;
        }
    } else if (engine::BoxCollider* box = BoxTrigger.Get()) {
        box->SetEnabled(d < SwitchingDistance + SwithOfset);
    }
    muting = MuteTest();
}

bool AmbientSoundPoint::MuteTest() const {
    const engine::Transform* target = player.Get();
    // At a distance of 10 muting begins beyond 9, so a sphere zone is already fading when the
    // player passes 10 and its sources stop.
    if (target && engine::Vector3::Distance(GetTransform()->Position(), target->Position()) >
                      MuteLerpSensitivity * SwitchingDistance)
        return true;
    for (const auto& handle : ambientSoundPoints) {
        const AmbientSoundPoint* zone = handle.Get();
        if (zone && zone != this && zone->IsPlaing) return true;
    }
    return false;
}

void AmbientSoundPoint::PlayAll() {
    for (AmbientPoint& point : AmbientPoints)
        if (engine::AudioSource* source = point.AudioSource.Get()) source->Play();
}

void AmbientSoundPoint::StopAll() {
    for (AmbientPoint& point : AmbientPoints)
        if (engine::AudioSource* source = point.AudioSource.Get()) source->Stop();
}

bool AmbientSoundPoint::FadeStep(bool down, float frameTime) {
    // Nothing to fade is a finished fade: a zone without sources must not hold a soft stop.
    if (AmbientPoints.empty()) return false;
    // Each step covers a share of the remaining gap, so the fade slows as it nears its target.
    // Frames of 0.02 s give a share of 0.01, and going from 1 to 0 takes about 14 seconds to come
    // within the tolerance. The clamp makes a frame longer than 2 s land on the target instead of
    // overshooting it.
    const float t = engine::Mathf::Clamp01(frameTime * MuteLerpSpeed);
    for (AmbientPoint& point : AmbientPoints) {
        const float target = down ? point.MinVolume : point.MaxVolume;
        point.CurrentVolume += (target - point.CurrentVolume) * t;
        ApplyVolume(point);
        // The margin of 0.001 is what lets a fade end, since shrinking steps may never meet the
        // target exactly.
        const bool reached = down ? point.CurrentVolume <= point.MinVolume + 0.001f
                                  : point.CurrentVolume >= point.MaxVolume - 0.001f;
        if (reached) return false;
    }
    return true;
}

void AmbientSoundPoint::Update() {
    const float dt = engine::Time::DeltaTime();
    if (detecting_ && (detectTimer_ += dt) >= DetectTimeOut) {
        // Subtracting the interval keeps the excess: frames of 0.2 s trigger a pass at 0.6 and
        // carry 0.1 over. After one long frame the backlog is worked off at one pass per frame.
        detectTimer_ -= DetectTimeOut;
        Detect();
    }
    if (IsPlaing) FadeStep(muting, dt);
}

bool AmbientSoundPoint::IsPlayer(const engine::Collider& other) const {
    const engine::Transform* target = player.Get();
    // Comparing roots accepts a collider on any part of the player's hierarchy, not just on the
    // body object.
    return target && other.GetTransform()->Root() == target->Root();
}

void AmbientSoundPoint::OnTriggerEnter(engine::Collider& other) {
    if (IsPlaing || !IsPlayer(other)) return;
    // Back inside before the soft stop ended: it must not silence the playing zone.
    if (softStop_.IsRunning()) StopRoutine(softStop_);
    PlayAll();
    IsPlaing = true;
}

void AmbientSoundPoint::OnTriggerExit(engine::Collider& other) {
    if (!IsPlaing || !IsPlayer(other)) return;
    // Cleared before the routine starts, so Update stops fading and SoftStop alone moves the
    // volumes. It also means this zone no longer mutes the zones around it while it dies away.
    IsPlaing = false;
    softStop_ = StartRoutine(SoftStop());
}

engine::Routine AmbientSoundPoint::SoftStop() {
    while (FadeStep(true, engine::Time::DeltaTime())) co_await engine::NextFrame();
    // Until here the sources are still playing, and a return in time cancels the routine, so the
    // fade back up continues from the volume reached.
    StopAll();
}

}  // namespace Game::GlobalComponent
