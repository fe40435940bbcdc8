#pragma once
// The scrolling credits: lines copied from a template rise from a start point, fade with age
// and are removed once nearly transparent; after the last line the roll pauses, then starts over.
// Ages are counted in unscaled time, as the credits are opened from the pause panel.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::GlobalComponent {

class RadioManager;

class CreditsManager : public engine::Behaviour {
public:
    static constexpr float WaitTimeAfterFinishedLines = 3.0f;

    std::vector<std::string> CreditsLines;
    float ScrollSpeed = 1.0f;  // local units per frame
    engine::Handle<engine::Text> TextSample;
    engine::Handle<engine::RectTransform> StartTextPosition, EndTextPosition;
    engine::Handle<engine::GameObject> CreditsPanel;
    // The radio whose stations' clips are credited after the music.
    engine::Handle<RadioManager> RadioManagerPrefub;

    float textLifeTime = 0;
    engine::Handle<engine::Text> lastInitedText;
    int32_t currentLineIndex = 0;
    float waitTimer = 0;
    // Shown lines with their creation times, oldest first.
    std::vector<std::pair<engine::Handle<engine::Text>, float>> initedTexts;

    // Seconds a line needs from start to end at the given frame time.
    static float LifeTime(float distance, float scrollSpeed, float frameTime);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void CreateLine();
    engine::Vector3 StartLocal() const;
    float LineHeight() const;
    float Distance() const;
    bool loggedNoSample_ = false;
};

}  // namespace Game::GlobalComponent
