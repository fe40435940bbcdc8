#pragma once
// A pooled blast. For now the call its causes make; the damage, push and effect come with
// the explosions.
#include <span>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::Effects {

class Effect : public engine::Behaviour {
public:
    virtual void Init() {}
    virtual void DeInit() {}
};

class Explosion : public Effect {
public:
    using Effect::Init;
    // The blast with the template's own damage and range; `ignore` are objects it skips.
    virtual void Init(Character::HitEntity* initiator, std::span<engine::GameObject* const> ignore);
};

}  // namespace Game::Effects
