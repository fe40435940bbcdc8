#pragma once
// The in-vehicle radio: stations whose playlists run on in time while another one plays,
// switched with the "Radio" axis, sounding through the music object's audio source.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Singletons.h"

namespace engine {
class AudioClip;
class AudioSource;
class Sprite;
}  // namespace engine

namespace Game::GlobalComponent {

class RadioManager : public engine::Behaviour {
public:
    // The latest start that still leaves this much of a clip to hear.
    static constexpr float ClipOffset = 1.5f;
    static constexpr const char* RadioAxis = "Radio";

    struct RadioStation {
        std::string Name;
        std::shared_ptr<engine::Sprite> LogoSprite;
        std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
        int32_t CurrentClipIndex = 0;
        bool StationEnabled = false;  // played before
        float LastTime = 0;           // physics-clock time when left
        float LastClipTime = 0;       // position in the clip then
    };

    engine::Handle<engine::GameObject> RadioPanel;
    engine::Handle<engine::Image> RadioLogoImage;
    engine::Handle<engine::Text> RadioNameText;
    std::vector<RadioStation> Stations;
    bool BlockRadio = false;

    // The newest manager of the scene, or none.
    static RadioManager* Instance();

    void EnableRadio();
    void DisableRadio();
    void EnableAudio(bool enable);
    void NextStation();
    void PrevStation();

    bool IsPlay() const { return isPlay; }
    int32_t CurrentRadioIndex() const { return currentRadioIndex; }
    engine::AudioSource* Source() const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SaveStation();
    void SwitchStation();
    void StartClip(RadioStation& station, float offset);
    static int32_t OtherClipIndex(const RadioStation& station);

    int32_t currentRadioIndex = 0;
    engine::Handle<engine::AudioSource> audioSource;
    bool isPlay = false;
    float prevRadioInput = 0;
    bool axisRegistered_ = false;

    static SceneSlot<RadioManager> instance;
};

}  // namespace Game::GlobalComponent
