#pragma once
// Lets a knocked-down ragdoll stand up again. (Being built.)
#include "engine/object/Behaviour.h"

namespace Game::NPC {

class RagdollWakeUper : public engine::Behaviour {
public:
    // Ends the ragdoll: the character restored alive, or dead.
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
};

}  // namespace Game::NPC
