// Getting into and out of vehicles: the animator's vehicle parameters, and the get-in/get-out
// state during which the body is the vehicle's (no root motion, no player step).
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/WeaponController.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Character {

using engine::Animator;

namespace {

// Length of the clip the base layer plays now; 0 without one.
float BaseClipLength(const Animator& an) {
    // The buffer is kept between calls so its storage can be reused, and each thread has its own,
    // so calls on different threads do not share it.
    static thread_local std::vector<engine::AnimatorClipInfo> clips;
    an.GetCurrentAnimatorClipInfo(AnimationController::BaseLayer, clips);
    // Entries without a clip or with zero length are skipped; a result of 0 tells the caller that
    // it has to choose a delay without a clip.
    for (const engine::AnimatorClipInfo& info : clips)
        if (info.clip && info.clip->Length() > 0) return info.clip->Length();
    return 0;
}

}  // namespace

// Feeds the animator the vehicle's type and size, then fires one trigger. On the way out it also
// turns on isGetinOutState and schedules ExitAnimEnd, which puts the player back on foot; on the
// way in it leaves the flag alone and schedules nothing. Without an animator it returns before any
// of this.
void AnimationController::GetInOutVehicle(Vehicle::VehicleType vehicleType, Vehicle::VehicleSize size, bool isGettingIn,
                                          bool force, bool isLeft, bool jump, bool jumpInAir) {
    Animator* an = MainAnimator.Get();
    if (!an) return;
    an->SetInteger("CarSize", int32_t(size));
    an->SetInteger("VehicleType", int32_t(vehicleType));
    an->SetBool("CharacterLeftFromVehicle", isLeft);
    an->SetBool("JumpOut", jump);
    if (isGettingIn) {
        an->SetTrigger("GetIn");
        an->SetBool("ForceGet", force);
    } else {
        an->SetTrigger("GetOut");
        // A jump out leaves ForceGet as an earlier call set it. OnGround is touched just when
        // jumpInAir is set too.
        if (!jump) an->SetBool("ForceGet", force);
        else if (jumpInAir) an->SetBool("OnGround", false);
    }
    const float clip = BaseClipLength(*an);
    // The exit ends at nine tenths of the clip, so a 2 second clip gives a delay of 1.8 seconds.
    // With no usable clip the delay is the current frame's delta time.
    const float delay = clip > 0 ? clip * 0.9f : engine::Time::DeltaTime();
    // The flag has to be on before the delayed ExitAnimEnd runs, because that method returns at
    // once without it.
    if (!isGettingIn && an->GetGameObject()->ActiveInHierarchy()) {
        isGetinOutState = true;
        ExitAnimEndDelay(delay);
    }
}

// Fires the same trigger as an entry through GetInOutVehicle but sets just type and size;
// ForceGet, CharacterLeftFromVehicle and JumpOut keep their earlier values.
void AnimationController::SetGetInTrigger(Vehicle::DrivableVehicle* vehicle) {
    Animator* an = MainAnimator.Get();
    if (!an || !vehicle) return;
    an->SetTrigger("GetIn");
    an->SetInteger("VehicleType", int32_t(vehicle->GetVehicleType()));
    an->SetInteger("CarSize", int32_t(vehicle->carSize));
}

void AnimationController::StartInCar(Vehicle::VehicleType vehicleType, bool force, bool driverDead) {
    Animator* an = MainAnimator.Get();
    if (!an) return;
    an->SetInteger("VehicleType", int32_t(vehicleType));
    an->SetBool("ForceGet", force);
    an->SetBool("DeadInCar", driverDead);
    an->SetTrigger("StartInCar");
    isGetinOutState = true;
    // A 2 second clip with a multiplier of 0.5 would wait 1 second. Without a clip the product is
    // 0; the delta time fallback of GetInOutVehicle does not apply here.
    ExitAnimEndDelay(BaseClipLength(*an) * ExitTimeMultipler);
}

// Does nothing when an exit is already under way, so the human is not disabled a second time.
void AnimationController::ExitAnimStart() {
    if (isGetinOutState) return;
    if (Human* h = human.Get()) h->SetEnabled(false);
    isGetinOutState = true;
}

// Undoes the in-vehicle state: control, collider, physics, weapon, parent and sensor come back,
// and the flag goes off last. A repeated call finds the flag off and changes nothing. The cast
// gives null for a missing human as well as for one that is not a Player.
void AnimationController::ExitAnimEnd() {
    auto* player = dynamic_cast<Player*>(human.Get());
    if (!isGetinOutState || !player) return;
    player->SetEnabled(true);
    if (engine::Collider* c = player->collider.Get()) c->SetEnabled(true);
    // Back on foot the body moves by its velocity again.
    if (engine::Rigidbody* rb = player->rigidbody.Get()) rb->SetIsKinematic(false);
    if (Weapons::WeaponController* w = player->WeaponController()) w->ShowWeapon();
    if (!player->IsTransformer) player->GetTransform()->SetParent(nullptr, true);
    if (CharacterSensor* sensor = player->CharacterSensor.Get()) sensor->GetGameObject()->SetActive(true);
    player->ResetRotation();
    isGetinOutState = false;
}

// Should two calls be pending, the first to run clears the flag and the other returns early,
// unless a new exit has set it again.
void AnimationController::ExitAnimEndDelay(float delay) { Invoke(&AnimationController::ExitAnimEnd, delay); }

// The flag is inverted: on hides the object, off shows it again.
void AnimationController::NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject) {
    if (hidedObject) hidedObject->SetActive(!on);
}

void AnimationController::TestAnim(std::string_view name, bool on) {
    Animator* an = MainAnimator.Get();
    if (!an) return;
    if (TestAnimHash == 0) TestAnimHash = Animator::StringToHash(name);
    an->SetBool(TestAnimHash, on);
}

}  // namespace Game::Character
