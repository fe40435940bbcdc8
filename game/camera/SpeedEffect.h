#pragma once
// Speed lines in front of the camera: while the player's body moves faster than
// velocityForEnableEffect the object slides from minZPos toward maxZPos with the speed,
// rolls by a small random angle about the view axis and jitters its lines in depth.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace Game::Effects {

class SpeedEffect : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::Transform>> lines;
    float minZPos = 0;
    float maxZPos = 0;
    float lineLocalZPos = 0;
    float deltaZ = 0;
    // Degrees.
    float deltaRot = 0.5f;
    float velocityForMaxEffect = 20;
    float velocityForEnableEffect = 5;

    void Update() override;

    // 0 at the enabling speed, 1 at the maximum one and beyond; 1 when the two are equal.
    static float EffectAmount(float speed, float enableSpeed, float maxSpeed);
};

}  // namespace Game::Effects
