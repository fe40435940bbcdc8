#pragma once
// The city's sectors: a sector manager at the centre of the city whose grid covers all of
// it, and the stash manager on the city root switching the street props and the traffic-light
// posts with the sectors around the player.
#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
}

namespace Content::CitySectors {

inline constexpr float kSectorSize = 100.0f;

// Sectors per side of a grid of kSectorSize that covers the whole city, its far edge included.
int32_t LineCount(const CityLayout& layout);

// Adds both managers; city is the root the city builder made.
void Add(const CityLayout& layout, engine::GameObject* city);

}  // namespace Content::CitySectors
