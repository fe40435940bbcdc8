/*
 * Turns a set of renderer objects on at once and off after a delay: Hide only arms a timer, Update
 * runs it out, and both switches go through AlphaChange.
 */
#include "game/player/RenderAlpha.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"

namespace Game::Character {

void RenderAlpha::RegisterMessages(engine::MessageTable& table) {
    table.Add("Show", &RenderAlpha::Show);
    table.Add("Hide", &RenderAlpha::Hide);
    table.Add("AlphaChange", &RenderAlpha::AlphaChange);
}

void RenderAlpha::AlphaChange(float alpha) {
    isShow = alpha != 0;
    for (const auto& r : rd)
        if (engine::RendererComponent* renderer = r.Get()) renderer->GetGameObject()->SetActive(isShow);
}

void RenderAlpha::Hide() {
    if (!isShow) return;
    // A second Hide during the wait starts the delay again, since isShow stays true until the
    // timer ends.
    TickTime = 0;
    beginHide = true;
}

void RenderAlpha::Show() {
    TickTime = 0;
    beginHide = false;
    if (!isShow) AlphaChange(1);
}

void RenderAlpha::Update() {
    if (!beginHide) return;
    TickTime += engine::Time::DeltaTime();
    if (TickTime > DelayTime) {
        beginHide = false;
        AlphaChange(0);
    }
}

}  // namespace Game::Character
