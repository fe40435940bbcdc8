#pragma once
// Banner state of a screen: while the screen is shown the banner is shown (or, for the game
// view, put into its game-view state), and the other way round when it is hidden.
#include "engine/object/Behaviour.h"

namespace Game::GlobalComponent {

class BannerTag : public engine::Behaviour {
public:
    bool useEnterGame = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Game::GlobalComponent
