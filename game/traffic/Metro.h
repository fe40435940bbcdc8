#pragma once
// A subway entrance; colliders under it belong to the station. Rides come with the subway.
#include "engine/object/Behaviour.h"

namespace Game::GlobalComponent {

class Metro : public engine::Behaviour {};

}  // namespace Game::GlobalComponent
