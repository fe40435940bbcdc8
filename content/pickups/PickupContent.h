#pragma once
// The pickups a player can see and take: coins, a gem, an ammunition box per kind, three
// first-aid kits, an energy can, a weapon, a quest case and a collection gift, each a spinning
// model over a trigger, with synthesised pick-up sounds, and the manager that places them.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/object/GameObject.h"
#include "game/world/PickUpManager.h"

namespace Content {

struct PickupContent {
    static constexpr int32_t Rate = 22050;
    static constexpr float TriggerRadius = 0.8f;

    // Every template (inactive, under one holder) and a manager holding them, with its sounds.
    static Game::PickUps::PickUpManager* Build();
    // The pick-up sound of a kind; none for kinds that play none.
    static std::shared_ptr<engine::AudioClip> MakeSound(Game::PickUps::PickupType kind);
};

}  // namespace Content
