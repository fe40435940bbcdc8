#pragma once
// Hides an advert button while adverts are off.
#include "engine/object/Behaviour.h"

namespace Game::GlobalComponent {

class ADSCheck : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace Game::GlobalComponent
