/*
 * Turns one level's record into what its button shows, and passes clicks on to whoever called
 * Init. Init keeps the callback and level that SelectLevel later reports, so a click before Init
 * does nothing.
 */
#include "game/core/LevelButtonController.h"

#include <algorithm>
#include <string>

#include "engine/object/Message.h"

namespace Game::GlobalComponent {

void LevelButtonController::RegisterMessages(engine::MessageTable& table) {
    table.Add("SelectLevel", &LevelButtonController::SelectLevel);
}

void LevelButtonController::Init(LevelSelected levelSelected, LevelInfo levelInfo, int32_t level) {
    _levelSelected = std::move(levelSelected);
    _levelInfo = levelInfo;
    _level = level;
    if (levelInfo.IsAvailable()) {
        // The count is raised to zero before the unsigned cast, since a negative one would wrap to
        // a huge number. With 3 star objects, -1 shows none and 5 shows all 3.
        const size_t shown =
            std::min(Stars.size(), static_cast<size_t>(std::max<int32_t>(0, levelInfo.StarsCount())));
        for (size_t i = 0; i < Stars.size(); ++i)
            if (engine::GameObject* star = Stars[i].Get()) star->SetActive(i < shown);
    } else if (engine::Button* button = Button.Get()) {
        button->SetInteractable(false);
    }
    if (engine::Text* text = LevelText.Get()) text->SetText(std::to_string(level));
}

void LevelButtonController::SelectLevel() {
    if (_levelSelected) _levelSelected(_level);
}

}  // namespace Game::GlobalComponent
