#pragma once
// The player's grappling rope: a thin pale line drawn from a hook point at the right hand,
// and the layers it sticks to, yanks and stops at.
#include "engine/object/GameObject.h"

namespace Game::Character {
class AnimationController;
}

namespace Content {

struct RopeContent {
    static constexpr const char* kHookPlaceholder = "HookPlaceholder";
    static constexpr const char* kRopeObject = "Rope";
    static constexpr float kStaminaCost = 10;
    static constexpr float kWidth = 0.05f;

    // The rope under the body's root, its hook at the hand, and the controller's rope set-up.
    static void Add(engine::GameObject& root, engine::Transform& hand, Game::Character::AnimationController& controller);
    // The on-foot panel's rope and sprint buttons under the game panel, which the controller
    // shows and hides.
    static void BindButtons(engine::GameObject& gamePanel, Game::Character::AnimationController& controller);
};

}  // namespace Content
