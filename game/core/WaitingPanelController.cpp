/*
 * Shows a panel, runs the caller's work after two ends of frame, and hides the panel from
 * LateUpdate once the frame counter reaches a stored deadline. The routine and the deadline run
 * independently, so finishing the callback does not hide the panel.
 */
#include "game/core/WaitingPanelController.h"

#include "engine/object/Objects.h"
#include "engine/object/Time.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::FoundByType<WaitingPanelController> WaitingPanelController::instance{"WaitingPanelController"};

WaitingPanelController* WaitingPanelController::Instance() {
    return instance.Get();
}

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    if (engine::GameObject* p = PanelWaiting.Get()) p->SetActive(true);
    timer = float(engine::Time::FrameCount() + ShownFrames);
    StartRoutine(CallAfterTwoEndsOfFrame(std::move(callback)));
}

engine::Routine WaitingPanelController::CallAfterTwoEndsOfFrame(std::function<void()> callback) {
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (callback) callback();
}

void WaitingPanelController::LateUpdate() {
    // Started at frame 100, the timer holds 110, and the first LateUpdate at that frame or later
    // hides the panel.
    if (timer != 0 && float(engine::Time::FrameCount()) >= timer) {
        if (engine::GameObject* p = PanelWaiting.Get()) p->SetActive(false);
        timer = 0;
    }
}

void WaitingPanelController::Awake() { instance.Take(this); }

void WaitingPanelController::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::GlobalComponent
