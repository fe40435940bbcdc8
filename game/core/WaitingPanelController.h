#pragma once
// The "please wait" panel shown while graphics settings are applied: it stays for ten frames,
// and the work it covers runs two ends of frame after the start, once the panel is on screen.
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class WaitingPanelController : public engine::Behaviour {
public:
    static constexpr int32_t ShownFrames = 10;

    engine::Handle<engine::GameObject> PanelWaiting;
    // The frame number at which the panel hides; 0 while idle.
    float timer = 0;

    // The one created last, or the one found in the scene when none has been created yet.
    static WaitingPanelController* Instance();

    // A second call while waiting moves the hiding frame on and queues its callback too.
    void StartWaiting(std::function<void()> callback);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static engine::Routine CallAfterTwoEndsOfFrame(std::function<void()> callback);
    static Game::GlobalComponent::FoundByType<WaitingPanelController> instance;
};

}  // namespace Game::GlobalComponent
