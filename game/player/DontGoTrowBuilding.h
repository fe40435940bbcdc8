#pragma once
// A trigger inside a building: a player who got in is put back on the ground outside, on a
// point of layer 8 5 to 9 m away found by rays cast down from above.
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"

namespace Game::Character {

class DontGoTrowBuilding : public engine::Behaviour {
public:
    static constexpr int32_t kTries = 131;
    static constexpr int32_t kMinDistance = 5;
    static constexpr int32_t kMaxDistance = 9;
    static constexpr float kProbeHeight = 10;
    // The layer a probe must land on.
    static constexpr int32_t kGroundLayer = 8;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Whether the point lies over one of this object's colliders, the building it guards
    // (seen from above).
    bool OverBuilding(const engine::Vector3& point) const;
};

}  // namespace Game::Character
