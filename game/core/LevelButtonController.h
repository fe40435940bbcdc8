#pragma once
// One button of the level selection: its number, its stars and whether it can be chosen.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/LevelsProfile.h"

namespace Game::GlobalComponent {

class LevelButtonController : public engine::Behaviour {
public:
    using LevelSelected = std::function<void(int32_t level)>;

    std::vector<engine::Handle<engine::GameObject>> Stars;
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::Button> Button;

    // The button's click is bound to "SelectLevel" by name, so copies of a template keep it.
    static void RegisterMessages(engine::MessageTable& table);

    void Init(LevelSelected levelSelected, LevelInfo levelInfo, int32_t level);
    void SelectLevel();

    int32_t Level() const { return _level; }
    const LevelInfo& Info() const { return _levelInfo; }

private:
    LevelSelected _levelSelected;
    int32_t _level = 0;
    LevelInfo _levelInfo;
};

}  // namespace Game::GlobalComponent
