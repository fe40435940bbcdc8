/*
 * Publishes the scene's highlight manager through a static slot from Awake until OnDestroy, and
 * shows or hides the exit button's frame if that object exists.
 */
#include "game/quests/UIHighlightsManager.h"

namespace Game::GlobalComponent {

SceneSlot<UIHighlightsManager> UIHighlightsManager::instance{"UIHighlightsManager"};

UIHighlightsManager* UIHighlightsManager::Instance() { return instance.Get(); }

void UIHighlightsManager::Awake() { instance.Take(this); }

void UIHighlightsManager::OnDestroy() { instance.Release(this); }

void UIHighlightsManager::ActivateExitCarButtonHighlights(bool value) {
    if (engine::GameObject* highlight = m_ExitCarButton.Get()) highlight->SetActive(value);
}

}  // namespace Game::GlobalComponent
