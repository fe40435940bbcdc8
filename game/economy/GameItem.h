#pragma once
// Base of every catalogue item; for now only its identity, which game events carry.
#include <cstdint>

#include "engine/object/Behaviour.h"

namespace Game::Items {

class GameItem : public engine::Behaviour {
public:
    // Catalogue ID; 0 means none.
    int32_t ID = 0;
};

}  // namespace Game::Items
