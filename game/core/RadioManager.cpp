/*
 * Plays station playlists through an audio source borrowed from BackgroundMusic. EnableRadio has
 * to come first, as it finds that source and picks a random station. NextStation and PrevStation
 * save where the old station stood; SwitchStation then works out where the new one would be by
 * now, and StartClip starts it there. FixedUpdate follows an ended clip with another, and Update
 * turns the axis into station changes; both rest while isPlay is false.
 */
#include "game/core/RadioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/hud/BackgroundMusic.h"
#include "game/hud/InGameLogManager.h"
#include "game/input/Controls.h"

namespace Game::GlobalComponent {

using Character::Input::Controls;

SceneSlot<RadioManager> RadioManager::instance{"RadioManager"};

RadioManager* RadioManager::Instance() { return instance.Get(); }

void RadioManager::Awake() {
    instance.Take(this);
    Controls::RegisterAxis(RadioAxis);
    axisRegistered_ = true;
}

void RadioManager::OnDestroy() {
    if (axisRegistered_) Controls::UnregisterAxis(RadioAxis);
    axisRegistered_ = false;
    instance.Release(this);
}

engine::AudioSource* RadioManager::Source() const { return audioSource.Get(); }

void RadioManager::EnableRadio() {
    if (BlockRadio) return;
    if (Stations.empty()) {
        engine::Log::Error("RadioManager: no stations; the radio stays off");
        return;
    }
    BackgroundMusic* music = BackgroundMusic::instance();
    engine::AudioSource* source = music ? music->GetAudioSource() : nullptr;
    if (!source) {
        engine::Log::Error("RadioManager: no music object to play through; the radio stays off");
        return;
    }
    if (engine::GameObject* panel = RadioPanel.Get()) panel->SetActive(true);
    isPlay = true;
    audioSource = source;
    currentRadioIndex = engine::Random::Range(0, int32_t(Stations.size()));
    SwitchStation();
}

void RadioManager::DisableRadio() {
    if (!isPlay) return;
    if (engine::GameObject* panel = RadioPanel.Get()) panel->SetActive(false);
    // Has to be cleared along with stopping the source, or FixedUpdate would take the silence for
    // an ended clip and start another.
    isPlay = false;
    if (engine::AudioSource* source = Source(); source && source->IsPlaying()) source->Stop();
}

void RadioManager::EnableAudio(bool enable) {
    engine::AudioSource* source = Source();
    // Without a source, as before the first EnableRadio, this does nothing. Unlike DisableRadio it
    // leaves the panel as it is.
    if (!source) return;
    isPlay = enable;
    if (enable) source->Play();
    else source->Stop();
}

void RadioManager::SaveStation() {
    if (Stations.empty()) return;
    RadioStation& station = Stations[size_t(currentRadioIndex)];
    // The two times form a pair: SwitchStation adds the time passed since LastTime to
    // LastClipTime. They must be saved before currentRadioIndex moves on.
    station.LastTime = engine::Time::FixedTime();
    if (engine::AudioSource* source = Source()) station.LastClipTime = source->Time();
}

void RadioManager::NextStation() {
    if (Stations.empty()) return;
    SaveStation();
    currentRadioIndex = (currentRadioIndex + 1) % int32_t(Stations.size());
    SwitchStation();
}

void RadioManager::PrevStation() {
    if (Stations.empty()) return;
    SaveStation();
    // The wrap is spelled out because -1 % 4 is -1 in C++; with four stations, index 0 goes back
    // to 3.
    currentRadioIndex = currentRadioIndex > 0 ? currentRadioIndex - 1 : int32_t(Stations.size()) - 1;
    SwitchStation();
}

int32_t RadioManager::OtherClipIndex(const RadioStation& station) {
    const int32_t count = int32_t(station.AudioClips.size());
    if (count < 2) return 0;
    // One of the other clips, each as likely.
    const int32_t pick = engine::Random::Range(0, count - 1);
    // Picks from the current index upwards shift by one to leave it out. With three clips and 1
    // current, pick 0 stays 0 and pick 1 becomes 2.
    return pick >= station.CurrentClipIndex ? pick + 1 : pick;
}

void RadioManager::SwitchStation() {
    // Callers make sure that Stations is not empty and the index is in range.
    RadioStation& station = Stations[size_t(currentRadioIndex)];
    if (engine::Image* logo = RadioLogoImage.Get()) logo->SetSprite(station.LogoSprite);
    if (engine::Text* name = RadioNameText.Get()) name->SetText(station.Name);
    if (InGameLogManager* log = InGameLogManager::Existing()) log->RegisterNewMessage(MessageType::RadioName, station.Name);
    engine::AudioSource* source = Source();
    if (station.AudioClips.empty()) {
        if (source) source->Stop();
        return;
    }
    const int32_t count = int32_t(station.AudioClips.size());
    if (station.CurrentClipIndex < 0 || station.CurrentClipIndex >= count) station.CurrentClipIndex = 0;
    const auto& current = station.AudioClips[size_t(station.CurrentClipIndex)];
    const float elapsed = engine::Time::FixedTime() - station.LastTime;
    const float length = current ? current->Length() : 0.0f;
    // Would the clip still be running had the station played on?
    const bool running = elapsed + ClipOffset < length - station.LastClipTime;
    // A 180 s clip left at 60 s has 120 s to go. After 30 s away, 31.5 < 120 holds and it resumes
    // at 90; after 119 s, 120.5 is too much, so the offset is 0 and another clip is chosen.
    const float offset = running ? station.LastClipTime + elapsed : 0.0f;
    // A station's first visit also moves to another clip, whatever the time test says. With a
    // single clip OtherClipIndex returns 0, so that clip plays again.
    if (!(running && station.StationEnabled)) station.CurrentClipIndex = OtherClipIndex(station);
    StartClip(station, offset);
    station.StationEnabled = true;
}

void RadioManager::StartClip(RadioStation& station, float offset) {
    engine::AudioSource* source = Source();
    const auto& clip = station.AudioClips[size_t(station.CurrentClipIndex)];
    if (!source || !clip) return;
    // A clip shorter than the margin starts at its beginning.
    const float latest = std::max(0.0f, clip->Length() - ClipOffset);
    // An offset of exactly 0 means no position to resume: the clip starts at a random point, up to
    // 178.5 for one of 180 s.
    const float at = offset != 0.0f ? std::clamp(offset, 0.0f, latest) : engine::Random::Range(0.0f, latest);
    if (source->Clip() != clip) source->SetClip(clip);
    source->SetTime(at);
    if (!source->IsPlaying()) source->Play();
}

void RadioManager::FixedUpdate() {
    if (!isPlay || Stations.empty()) return;
    engine::AudioSource* source = Source();
    RadioStation& station = Stations[size_t(currentRadioIndex)];
    if (!source || source->IsPlaying() || station.AudioClips.empty()) return;
    // A silent source while isPlay is set counts as an ended clip. Its successor plays from 0, not
    // from a random point as in StartClip.
    station.CurrentClipIndex = OtherClipIndex(station);
    const auto& clip = station.AudioClips[size_t(station.CurrentClipIndex)];
    if (!clip) return;
    source->SetClip(clip);
    source->SetTime(0);
    source->Play();
}

void RadioManager::Update() {
    if (!isPlay) return;
    const float value = Controls::GetAxis(RadioAxis);
    // A station changes once per press, when the axis is let go.
    if (value == 0.0f) {
        // The previous reading keeps the direction of the press: readings of 0, 1, 1, 0 call
        // NextStation once, on the last.
        if (prevRadioInput > 0.0f) NextStation();
        else if (prevRadioInput < 0.0f) PrevStation();
    }
    prevRadioInput = value;
}

}  // namespace Game::GlobalComponent
