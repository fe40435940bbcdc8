/*
 * Builds a list of clip names once and rolls it up the credits panel as copies of a template text.
 * Awake fills the list and estimates how long a line lives; OnEnable restarts the roll, and Update
 * spawns, moves, fades and removes lines. Spawning depends on how far the newest line has moved,
 * while fading depends on age. OnDisable destroys what is on screen, so each opening begins empty.
 */
#include "game/hud/CreditsManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/RadioManager.h"
#include "game/hud/BackgroundMusic.h"

namespace Game::GlobalComponent {

namespace {
// A frame time to size the fade with when the first one is not known yet.
constexpr float kFallbackFrameTime = 1.0f / 60.0f;
}  // namespace

// Converts speed per frame into speed per second, then divides the distance by it: 600 units at
// speed 1 and 1/60 s per frame is 600 / 60 = 10 s. A speed of zero or less gives 0, which Update
// treats as no lifetime yet.
float CreditsManager::LifeTime(float distance, float scrollSpeed, float frameTime) {
    if (frameTime <= 0) frameTime = kFallbackFrameTime;
    if (scrollSpeed <= 0) return 0;
    return distance / (scrollSpeed / frameTime);
}

engine::Vector3 CreditsManager::StartLocal() const {
    engine::RectTransform* start = StartTextPosition.Get();
    if (!start) return engine::Vector3::Zero();
    const engine::Vector3 world = start->GetGameObject()->GetTransform()->Position();
    engine::GameObject* panel = CreditsPanel.Get();
    // Lines are children of the panel and placed by local position, so the marker's world position
    // is converted into panel space. Without a panel they have no parent, and world coordinates
    // serve directly.
    return panel ? panel->GetTransform()->InverseTransformPoint(world) : world;
}

float CreditsManager::Distance() const {
    engine::RectTransform* end = EndTextPosition.Get();
    if (!end) return 0;
    const engine::Vector3 world = end->GetGameObject()->GetTransform()->Position();
    engine::GameObject* panel = CreditsPanel.Get();
    const engine::Vector3 local = panel ? panel->GetTransform()->InverseTransformPoint(world) : world;
    return engine::Vector3::Distance(StartLocal(), local);
}

float CreditsManager::LineHeight() const {
    engine::Text* sample = TextSample.Get();
    engine::RectTransform* rt = sample ? engine::RectTransform::Find(sample->GetGameObject()) : nullptr;
    // With no measurable template the height is 0, so any movement of the newest line is enough to
    // spawn the next.
    return rt ? rt->GetRect().height : 0.0f;
}

void CreditsManager::Awake() {
    CreditsLines.push_back(" ");
    CreditsLines.push_back(" ");
    std::string current;
    if (BackgroundMusic* music = BackgroundMusic::instance()) {
        // The clip on the source now goes first and is skipped by name further down. With B
        // playing and clips A, B, C, the music part reads B, A, C.
        if (engine::AudioSource* source = music->GetAudioSource(); source && source->Clip()) {
            current = source->Clip()->Name();
            CreditsLines.push_back(current);
        }
        for (const auto& clip : music->Clips)
            if (clip && clip->Name() != current) CreditsLines.push_back(clip->Name());
    }
    if (const RadioManager* radio = RadioManagerPrefub.Get())
        for (const RadioManager::RadioStation& station : radio->Stations)
            for (const auto& clip : station.AudioClips)
                if (clip && clip->Name() != current) CreditsLines.push_back(clip->Name());
    CreditsLines.push_back(" ");
    if (!StartTextPosition.Get() || !EndTextPosition.Get())
        engine::Log::Error("CreditsManager: no start or end position; the lines fade at once");
    textLifeTime = LifeTime(Distance(), ScrollSpeed, engine::Time::UnscaledDeltaTime());
    initedTexts.reserve(64);
}

void CreditsManager::OnEnable() {
    // The index must be reset before CreateLine, which reads it, so that the roll opens with the
    // first line.
    currentLineIndex = 0;
    waitTimer = 0;
    CreateLine();
}

void CreditsManager::CreateLine() {
    engine::Text* sample = TextSample.Get();
    if (!sample || CreditsLines.empty()) {
        if (!loggedNoSample_) engine::Log::Error("CreditsManager: no line template; the credits stay empty");
        loggedNoSample_ = true;
        return;
    }
    // Both the index and the list are public, so the index is brought back into range before it is
    // used.
    if (currentLineIndex < 0 || currentLineIndex >= int32_t(CreditsLines.size())) currentLineIndex = 0;
    engine::GameObject* panel = CreditsPanel.Get();
    engine::GameObject* copy =
        engine::Instantiate(sample->GetGameObject(), panel ? panel->GetTransform() : nullptr, false);
    copy->SetActive(true);
    // Set after parenting, since the position is relative to the panel.
    copy->GetTransform()->SetLocalPosition(StartLocal());
    copy->GetTransform()->SetLocalScale(engine::Vector3::One());
    engine::Text* text = copy->GetComponent<engine::Text>();
    text->SetText(CreditsLines[size_t(currentLineIndex)]);
    initedTexts.emplace_back(text, engine::Time::UnscaledTime());
    lastInitedText = text;
    // After the last line the index wraps and the pause is armed. Only spawning waits; lines
    // already shown go on rising and fading.
    if (++currentLineIndex >= int32_t(CreditsLines.size())) {
        currentLineIndex = 0;
        waitTimer = WaitTimeAfterFinishedLines;
    }
}

void CreditsManager::Update() {
    // Tries again each frame while no positive lifetime is known, for example when the markers
    // were missing in Awake.
    if (textLifeTime <= 0) textLifeTime = LifeTime(Distance(), ScrollSpeed, engine::Time::UnscaledDeltaTime());
    if (waitTimer > 0) {
        waitTimer -= engine::Time::UnscaledDeltaTime();
    } else {
        engine::Text* last = lastInitedText.Get();
        const float moved =
            last ? engine::Vector3::Distance(last->GetGameObject()->GetTransform()->LocalPosition(), StartLocal()) : 0;
        // The newest line must clear its own height first: at height 40 and speed 1 the next line
        // comes once it has moved 41 units. If it was already destroyed, its handle is empty and a
        // new line comes at once.
        if (!last || moved > LineHeight()) CreateLine();
    }

    const float now = engine::Time::UnscaledTime();
    int32_t faded = -1;
    for (size_t i = 0; i < initedTexts.size(); ++i) {
        engine::Text* text = initedTexts[i].first.Get();
        if (!text) continue;
        engine::Transform* t = text->GetGameObject()->GetTransform();
        engine::Vector3 p = t->LocalPosition();
        p.y += ScrollSpeed;
        t->SetLocalPosition(p);
        const float age = now - initedTexts[i].second;
        // Falls linearly from 1 to 0 over the lifetime. Without a lifetime alpha is 0, so the line
        // is removed in this same frame.
        const float alpha = textLifeTime > 0 ? std::clamp(1.0f - age / textLifeTime, 0.0f, 1.0f) : 0.0f;
        engine::Color c = text->GetColor();
        c.a = alpha;
        text->SetColor(c);
        // Only the first faded line is noted, and it is erased after the loop so the indices stay
        // valid. With a 10 s lifetime, a line aged 9.1 s has alpha 0.09 and goes; others that are
        // due follow in later frames.
        if (faded < 0 && alpha < 0.1f) faded = int32_t(i);
    }
    if (faded >= 0) {
        if (engine::Text* text = initedTexts[size_t(faded)].first.Get()) engine::Destroy(text->GetGameObject());
        initedTexts.erase(initedTexts.begin() + faded);
    }
    // Lines destroyed from outside leave empty entries behind.
    std::erase_if(initedTexts, [](const auto& e) { return !e.first.Get(); });
}

void CreditsManager::OnDisable() {
    for (auto& [text, born] : initedTexts)
        if (engine::Text* t = text.Get()) engine::Destroy(t->GetGameObject());
    initedTexts.clear();
    lastInitedText = nullptr;
}

}  // namespace Game::GlobalComponent
