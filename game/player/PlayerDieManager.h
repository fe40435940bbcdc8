#pragma once
// The player's death and respawn. For now the ragdoll a damage kind calls for: none until
// the death manager lists any.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "game/core/Singletons.h"
#include "game/player/DamageType.h"

namespace Game::Character {

class PlayerDieManager : public engine::Behaviour {
public:
    static PlayerDieManager* Instance() { return instance.Get(); }
    // The ragdoll template listed for the damage kind, or none.
    virtual engine::GameObject* GetSpecificRagdoll(DamageType) const { return nullptr; }
    // The player fell dead on foot; the death screen and respawn come with the death manager.
    virtual void OnPlayerDie() {}

    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }

private:
    static GlobalComponent::SceneSlot<PlayerDieManager> instance;
};

}  // namespace Game::Character
