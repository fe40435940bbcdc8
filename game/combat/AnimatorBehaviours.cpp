#include "game/combat/AnimatorBehaviours.h"

#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace Game::Weapons {

namespace {
struct Idle final : engine::StateMachineBehaviour {};
}  // namespace

void AnimatorBehaviours::Register() {
    for (std::string_view name : Names)
        if (!engine::StateMachineBehaviourRegistry::IsRegistered(name))
            engine::StateMachineBehaviourRegistry::Register<Idle>(std::string(name));
}

}  // namespace Game::Weapons
