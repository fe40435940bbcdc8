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
    // The ragdoll of the default model and of the active one (the same until models switch).
    engine::Handle<engine::GameObject> defaultRagdollInstance;
    engine::Handle<engine::GameObject> playerRagdollInstance;

    // The scene's manager, or none.
    static PlayerManager* Instance();

    // Whether nothing on PlayerSignlineMask lies between the player's aim point and the
    // target's, within maxDistance. True without a player.
    bool OnPlayerSignline(const HitEntity* target, float maxDistance) const;
    // The same toward a transform's position, without a range limit.
    bool OnPlayerSignline(const engine::Transform* target) const;

    // The active player's ragdoll; made from the body's ragdoll template on first need.
    engine::GameObject* PlayerRagdoll();

    void Awake() override;
    // The player's ragdoll is copied from its template before play begins.
    void Start() override;
    void OnDestroy() override;

private:
    engine::GameObject* MakeRagdoll();
    static GlobalComponent::SceneSlot<PlayerManager> instance;
};

}  // namespace Game::Character
