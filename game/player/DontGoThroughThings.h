#pragma once
// Keeps a fast airborne body from passing through walls between two physics steps: each step
// it casts a ray along the path since the last one and, on a wall, puts the body back in
// front of it with its speed cut; a trigger on the path gets its entry handlers run. It rests
// on the ground, and its first step after a pause only takes a new reference point.
#include <array>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AnimationController.h"

namespace Game::Character {

class DontGoThroughThings : public engine::Behaviour {
public:
    static constexpr float minDeltaTime = 0.3f;
    // The largest speed a corrected body keeps.
    static constexpr float kMaxCorrectedSpeed = 5.0f;

    engine::LayerMask layerMask{engine::LayerMask::kAllLayers};
    float skinWidth = 0.1f;
    float minimumExtent = 0;
    float partialExtent = 0;
    float previousTime = 0;
    engine::Vector3 previousPosition;
    engine::Handle<engine::Rigidbody> myRigidbody;
    engine::Handle<engine::Collider> myCollider;
    engine::Handle<AnimationController> controller;
    engine::Vector3 offset;

    void Start() override;
    void FixedUpdate() override;

    // The reference point (no offset added): a respawn point, so that the first step after
    // it does not test the path from the place of death.
    void SetPrevPostion(const engine::Vector3& pos) { previousPosition = pos; }
    // The body's current position (no offset added).
    void SetPrevPostion();

private:
    const engine::RaycastHit* NearestOther(const engine::Vector3& movement, float length);
    void RunTriggerEntry(engine::Collider& trigger);

    std::array<engine::RaycastHit, 8> hits_{};
};

}  // namespace Game::Character
