/*
 * Ties a button to one quality level. A click passes the level to QualityManager, whose update
 * event then calls UpdateButtonState on every subscribed button, so the one lit before goes dark
 * without the buttons knowing each other.
 */
#include "game/core/QualityButton.h"

namespace Game::GlobalComponent {

void QualityButton::Awake() {
    QualityManager::updateQuality() += engine::Bind(this, &QualityButton::UpdateButtonState);
    runtime_.subscribed = true;
}

void QualityButton::OnEnable() { UpdateButtonState(); }

void QualityButton::OnDestroy() {
    if (runtime_.subscribed) QualityManager::updateQuality() -= engine::Bind(this, &QualityButton::UpdateButtonState);
    runtime_.subscribed = false;
}

void QualityButton::SetQualityLvl() { QualityManager::ChangeQuality(QualityLvl, ApplyNow); }

void QualityButton::UpdateButtonState() {
    const bool current = QualityManager::QualityLvl() == QualityLvl;
    // The two objects are shown in turn; a handle without an object is skipped.
    if (engine::GameObject* on = OnStateObject.Get()) on->SetActive(current);
    if (engine::GameObject* off = OffStateObject.Get()) off->SetActive(!current);
}

}  // namespace Game::GlobalComponent
