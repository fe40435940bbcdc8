#pragma once
// The player's super kick: a trigger volume before the body reaching as far as a kick may
// land, and the binding of its on-screen button.
#include "engine/object/GameObject.h"

namespace Content {

struct SuperKickContent {
    static constexpr const char* kObject = "SuperKick";
    static constexpr const char* kButtonPath = "Controls/Character/OnGroundControls/SuperKick";

    // The kick's child under the body's root, switched on (until the shop item switches it).
    static void Add(engine::GameObject& root);
    // The on-foot panel's kick button under the game panel, which the kick shows and hides.
    static void BindButton(engine::GameObject& gamePanel, engine::GameObject& body);
};

}  // namespace Content
