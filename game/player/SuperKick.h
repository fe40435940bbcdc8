#pragma once
// The kick that throws a person, a vehicle, a ragdoll or a loose prop across the street. A
// trigger volume before the body finds the target; the on-screen button shows while every
// condition holds; a press plays the kick and, TimeOffsetForAnimation later, hits and pushes.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/player/ForceMultipliers.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Game::Character {

class AnimationController;
class Player;

class SuperKick : public engine::Behaviour {
public:
    static constexpr const char* SuperKickAxisName = "SuperKick";
    static constexpr float MaxKickDistance = 5;
    static constexpr float KickCooldown = 3;
    // A ragdoll bone is hit hard enough to finish whoever lies there.
    static constexpr float RagdollKickDamage = 1000;

    engine::Handle<engine::GameObject> SuperKickButton;
    engine::Handle<engine::Rigidbody> MainRigidbody;
    int32_t GroundLayerMask = 0;
    float TimeOffsetForAnimation = 0.5f;
    float kickDamage = 100;
    float HorizontalPushForce = 700;
    float VerticalPushForce = 250;
    // The push is scaled by the body's mass: every body gets the same change of speed.
    bool IgnoreMass = true;
    int32_t staminaForKick = 50;
    ForceMultipliers multipliers;
    bool debug = false;
    engine::Handle<engine::GameObject> lastTarget;
    engine::Vector3 hitPosition;
    float distance = 0;
    float currentMultipler = 1;
    float kickTimer = 0;
    bool isAbleToKick = false;
    bool isGrounded = false;
    bool isEnoughStamina = false;
    bool isEnoughClose = false;
    engine::Handle<AnimationController> animationController;
    engine::Handle<Character::Player> player;

    // A kick is under way; vehicle entry waits for it.
    static inline bool isInKickState = false;

    bool KickConditions() const;
    void Reset();
    void EnableButton();
    void KickProcessing();
    void StaminaProcessing(bool spendStamina);
    void GroundCheck();
    void DistanceCheck();
    void StartAnim();
    void Kick();
    void Push(engine::Rigidbody* r, float multiplier);

    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void DropTarget();
    bool KickBody(engine::GameObject* target);
    bool KickNpcPart(engine::GameObject* target);
    void KickOwnBody(engine::GameObject* target, engine::Rigidbody* own);
    void KickVehicle(engine::Rigidbody* body);
};

}  // namespace Game::Character
