/*
 * Shows the first stars of a row and hides the rest; on creation it hides them all unless a count
 * was already set.
 */
#include "game/hud/WinnerStarsController.h"

void WinnerStarsController::SetStarts(int32_t starsCount) {
    starsSet_ = true;
    for (size_t i = 0; i < Stars.size(); ++i)
        if (engine::GameObject* star = Stars[i].Get()) star->SetActive(int64_t(i) < int64_t(starsCount));
}

void WinnerStarsController::Awake() {
    if (starsSet_) return;
    for (auto& h : Stars)
        if (engine::GameObject* star = h.Get()) star->SetActive(false);
}
