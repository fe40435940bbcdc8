#pragma once
// The underwater view. For now the least the player's surface sensor feeds: the height of
// the water surface it reports; the fog change comes with the view.
#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"

namespace Game::Character::Camera {

class UnderwaterEffect : public engine::Behaviour {
public:
    // No water surface.
    static constexpr float NoDepth = -1000;

    // The stored one, or the first in the scene (then stored); none without one.
    static UnderwaterEffect* Instance();

    float Depth() const { return depth; }
    void SetDepth(float d) { depth = d; }

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::FoundByType<UnderwaterEffect> instance;
    float depth = NoDepth;
};

}  // namespace Game::Character::Camera
