/*
 * Each enabling restarts the countdown from timeDelay; when it runs out, the object deactivates
 * itself and the countdown stops.
 */
#include "game/hud/TurnOffIn10sec.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"

void TurnOffIn10sec::OnEnable() {
    timer = timeDelay;
    isTimerOn = true;
}

void TurnOffIn10sec::Update() {
    if (!isTimerOn) return;
    timer -= engine::Time::DeltaTime();
    if (timer <= 0) {
        isTimerOn = false;
        GetGameObject()->SetActive(false);
    }
}
