#pragma once
// The scene's way to the player character. For now: the player's body, the shared ragdoll
// that replaces it, and the sight line NPC shooters ask about; models and set-up come with
// the player.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Character {

class HitEntity;

class PlayerManager : public engine::Behaviour {
public:
    // The player's body.
    engine::Handle<HitEntity> Player;
    // Layers that block the player's sight line.
    int32_t PlayerSignlineMask = 0;

    // The scene's manager, or none.
    static PlayerManager* Instance();

    // Whether nothing on PlayerSignlineMask lies between the player's aim point and the
    // target's, within maxDistance. True without a player.
    bool OnPlayerSignline(const HitEntity* target, float maxDistance) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<PlayerManager> instance;
};

}  // namespace Game::Character
