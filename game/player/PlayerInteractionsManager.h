#pragma once
// How the player meets vehicles: which one it sits in, walks to or is next to. For now the
// least the other parts read: the player's body and that it drives nothing; entering and
// leaving vehicles come with the vehicles.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Character {

class HitEntity;

class PlayerInteractionsManager : public engine::Behaviour {
public:
    // The player's body.
    engine::Handle<HitEntity> Player;
    bool inVehicle = false;

    // The scene's manager, or none.
    static PlayerInteractionsManager* Instance();

    bool IsDrivingAVehicle() const { return inVehicle; }

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<PlayerInteractionsManager> instance;
};

}  // namespace Game::Character
