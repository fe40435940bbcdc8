#pragma once
// Super powers: each switches one ability of the default player model on and off.
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/economy/GameItem.h"

namespace Game::Items {

class GameItemSkin;

class GameItemAbility : public GameItem {
public:
    std::vector<engine::Handle<GameItemSkin>> RelatedSkins;
    bool IsActive = false;

    GameItemAbility() { Type = ItemsTypes::Ability; }

    // Only the default model has the powers.
    bool CanBeEquiped() const override;
    bool SameParametrWithOther(ItemParameters) const override { return true; }
    virtual void Enable() {}
    virtual void Disable() {}
};

// Upgrades of one power are further items of the same class with a flag set.
class GameItemFly : public GameItemAbility {
public:
    engine::Handle<engine::GameObject> FlyButton;
    bool ExplosionInvulnerInFly = false;
    bool CollisionInvulnerInFly = false;

    void Enable() override;
    void Disable() override;
};

class GameItemRope : public GameItemAbility {
public:
    engine::Handle<engine::GameObject> ShotRopeButton;
    bool UseInFly = false;

    void Enable() override;
    void Disable() override;
};

class GameItemSuperKick : public GameItemAbility {
public:
    engine::Handle<engine::GameObject> KickButton;

    void Enable() override;
    void Disable() override;
};

class GameItemSuperLanding : public GameItemAbility {
public:
    bool SuperLandingExplosion = false;

    void Enable() override;
    void Disable() override;
};

class GameItemWallClimb : public GameItemAbility {
public:
    void Enable() override;
    void Disable() override;
};

}  // namespace Game::Items
