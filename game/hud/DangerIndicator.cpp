/*
 * Shows a warning panel and makes its image pulse. Awake finds the image and hides the panel,
 * Activate and Deactivate switch panel and IsActive together, and Update reverses the fade at each
 * end while IsActive is set.
 */
#include "game/hud/DangerIndicator.h"

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

namespace Game::UI {

Game::GlobalComponent::FoundByType<DangerIndicator> DangerIndicator::instance{"DangerIndicator"};

namespace {
constexpr float kReached = 1e-3f;
}  // namespace

DangerIndicator* DangerIndicator::Instance() {
    return instance.Get();
}

void DangerIndicator::Activate(std::string_view message) {
    // A second call while the banner is up keeps the first message; Deactivate has to come before
    // a new text.
    if (IsActive) return;
    if (engine::Text* t = Text.Get()) t->SetText(message);
    if (engine::GameObject* p = Panel.Get()) p->SetActive(true);
    IsActive = true;
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    if (engine::GameObject* p = Panel.Get()) p->SetActive(false);
    IsActive = false;
}

void DangerIndicator::Awake() {
    instance.Claim(this);
    engine::GameObject* panel = Panel.Get();
    if (panel) panelImage = panel->GetComponent<engine::Image>();
    if (!panelImage.Get()) engine::Log::Error(NoImageError);
    if (panel) panel->SetActive(false);
    IsActive = false;
}

void DangerIndicator::Update() {
    if (!IsActive) return;
    engine::Image* image = panelImage.Get();
    if (!image) return;
    // A finished fade ends a hair off its target in floats, so a fade that stopped counts too.
    const float alpha = image->GetAlpha();
    const bool still = !image->IsFading();
    // The flag holds the direction of the running fade. With limits 0 and 1, a downward fade that
    // stops at 0.002 misses the 0.001 tolerance, yet still turns because it is no longer running.
    // Without that test the pulse would stick there.
    if (increase && (alpha >= MaxAlpha - kReached || still)) {
        image->CrossFadeAlpha(MinAlpha, Duration, false);
        increase = false;
    } else if (!increase && (alpha <= MinAlpha + kReached || still)) {
        image->CrossFadeAlpha(MaxAlpha, Duration, false);
        increase = true;
    }
}

void DangerIndicator::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::UI
