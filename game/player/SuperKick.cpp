/*
 * Picks a kick target, decides when a kick is allowed and delivers it after a delay that lets the
 * animation play. OnTriggerStay chooses the target, FixedUpdate refreshes ground, distance and
 * cooldown, and Update handles the button, the press and stamina; KickConditions joins their
 * flags. A press schedules Kick, which checks the target again and tries a person, an NPC's hit
 * zone, the target's own rigidbody, a body above it and a static prop, in that order, the first
 * match winning. Every outcome clears the shared isInKickState, either in Push or in the branch
 * that has nothing to push.
 */
#include "game/player/SuperKick.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/core/GameManager.h"
#include "game/core/PointSoundManager.h"
#include "game/economy/StatsManager.h"
#include "game/input/Controls.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/AnimationController.h"
#include "game/player/NotKick.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SuperKickTag.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/world/PseudoDynamicObject.h"

namespace Game::Character {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using GlobalComponent::TypeOfSound;

namespace {

void PlayKickSound(const Vector3& at, TypeOfSound type) {
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance()) sounds->PlaySoundAtPoint(at, type);
}

bool ReviewMode() {
    const GlobalComponent::GameManager* gm = GlobalComponent::GameManager::Instance();
    return gm && gm->ToExamineVersion;
}

bool KickableLayer(int32_t layer) {
    return layer == GameLayers::Character || layer == GameLayers::SmallDynamic || layer == GameLayers::BigDynamic ||
           layer == GameLayers::Vehicle;
}

// The person a collider belongs to: its own body, or the body a hit zone reroutes to.
Human* PersonOf(GameObject* target) {
    if (auto* human = target->GetComponent<Human>()) return human;
    // A zone whose owner is not a Human gives null here; KickNpcPart then tries the same zone for
    // an NPC.
    if (const auto* part = target->GetComponent<NPC::BodyPartDamageReciever>())
        return dynamic_cast<Human*>(part->RerouteEntity.Get());
    return nullptr;
}

// The ragdoll's spine body, else its first body.
Rigidbody* RagdollBody(GameObject* ragdoll) {
    Rigidbody* first = nullptr;
    for (Rigidbody* body : ragdoll->GetComponentsInChildren<Rigidbody>()) {
        if (!first) first = body;
        // Leaving out the first letter lets the search match both "Spine" and "spine".
        if (body->GetGameObject()->Name().find("pine") != std::string::npos) return body;
    }
    return first;
}

}  // namespace

void SuperKick::Start() {
    if (!animationController.Get()) animationController = GetComponentInParent<AnimationController>();
    // The body this kick hangs from; the scene's player only when the kick sits elsewhere.
    if (!player.Get()) player = GetComponentInParent<Player>();
    if (!player.Get())
        if (const auto* pim = PlayerInteractionsManager::Instance())
            player = engine::Handle<Player>(dynamic_cast<Player*>(pim->Player.Get()));
}

// The flag for a kick under way is static and outlives this object, so it has to be cleared here
// or vehicle entry would go on waiting.
void SuperKick::OnDisable() { Reset(); }

bool SuperKick::KickConditions() const {
    // The timer must be below 0, not at it. It starts at 0, so the first FixedUpdate opens the
    // way; a kick sets it to 3 and the next one has to wait until that has run out.
    if (!isAbleToKick || !isGrounded || !isEnoughStamina || !isEnoughClose || kickTimer >= 0) return false;
    const Player* p = player.Get();
    if (!p || !p->IsActiveAndEnabled() || p->MoveToCar) return false;
    return true;
}

void SuperKick::Reset() {
    isAbleToKick = false;
    isInKickState = false;
    if (GameObject* button = SuperKickButton.Get()) button->SetActive(false);
}

void SuperKick::DropTarget() {
    lastTarget.Reset();
    isAbleToKick = false;
    isEnoughClose = false;
}

void SuperKick::OnTriggerStay(engine::Collider& other) {
    // The first target found is held until it leaves or is dropped, so several bodies in the
    // volume do not take turns as the target.
    if (ReviewMode() || isAbleToKick) return;
    GameObject* go = other.GetGameObject();
    if (go->GetComponent<NotKick>()) return;
    // Never the kicker's own limbs.
    if (const Player* p = player.Get(); p && other.GetTransform()->IsChildOf(p->GetTransform())) return;
    // NotKick has been tested before this, so it wins over a SuperKickTag on the same object.
    if (!go->GetComponent<SuperKickTag>() && !KickableLayer(go->Layer())) return;
    isAbleToKick = true;
    lastTarget = engine::Handle<GameObject>(go);
    hitPosition = go->GetTransform()->Position();
}

void SuperKick::OnTriggerExit(engine::Collider& other) {
    if (other.GetGameObject() != lastTarget.Get()) return;
    // lastTarget is kept on purpose of the delay: a kick already scheduled still lands on a target
    // that has just left the volume, unless DistanceCheck drops it first.
    isAbleToKick = false;
    isInKickState = false;
}

void SuperKick::GroundCheck() {
    const AnimationController* c = animationController.Get();
    const Player* p = player.Get();
    isGrounded = c && c->AnimOnGround && !(p && p->IsSwiming);
}

void SuperKick::DistanceCheck() {
    GameObject* target = lastTarget.Get();
    // A target put away (a person swapped for its ragdoll, a pooled prop) is gone.
    if (target && !target->ActiveInHierarchy()) target = nullptr;
    if (!target) {
        // The second test catches a target that still exists but is inactive. Its handle has to go
        // too, or a pooled prop switched on again would be taken for the old target.
        if (isAbleToKick || lastTarget.Get()) DropTarget();
        return;
    }
    const Player* p = player.Get();
    // The reach counts from the player's position, not from the trigger volume, which may sit well
    // in front of it.
    const Vector3 from = p ? p->GetTransform()->Position() : GetTransform()->Position();
    distance = Vector3::Distance(target->GetTransform()->Position(), from);
    isEnoughClose = distance <= MaxKickDistance;
    // Dropping the target clears isAbleToKick, which lets OnTriggerStay choose another one.
    if (!isEnoughClose) DropTarget();
}

void SuperKick::FixedUpdate() {
    GroundCheck();
    DistanceCheck();
    kickTimer -= engine::Time::DeltaTime();
}

void SuperKick::EnableButton() {
    GameObject* button = SuperKickButton.Get();
    if (!button) return;
    const bool show = KickConditions();
    // Runs every frame, so the button is touched only when its state has to change.
    if (button->ActiveSelf() != show) button->SetActive(show);
}

void SuperKick::StaminaProcessing(bool spendStamina) {
    const Player* p = player.Get();
    Shop::StatsManager* stats = p ? p->stats.Get() : nullptr;
    if (!stats) {
        // Without stats there is nothing to pay with, so kicking stays barred.
        isEnoughStamina = false;
        return;
    }
    if (spendStamina) stats->stamina.SetAmount(-float(staminaForKick));
    // Read after the spending, so the flag already tells whether another kick can be paid for.
    // With a cost of 50, a Current of exactly 50 is enough.
    isEnoughStamina = stats->stamina.Current >= float(staminaForKick);
}

void SuperKick::StartAnim() {
    AnimationController* c = animationController.Get();
    if (engine::Animator* animator = c ? c->MainAnimator.Get() : nullptr) animator->SetTrigger("DoAbility");
}

void SuperKick::KickProcessing() {
    if (!Input::Controls::GetButtonDown(SuperKickAxisName) || !KickConditions()) return;
    // The cooldown starts at the press, not at the hit, so a second press during the delay fails
    // KickConditions and cannot schedule another Kick.
    kickTimer = KickCooldown;
    isInKickState = true;
    StartAnim();
    Invoke(&SuperKick::Kick, TimeOffsetForAnimation);
    StaminaProcessing(true);
}

// Stamina is checked last, so the button and the press go by the previous frame's result. On the
// first frame that is still false and no kick can start.
void SuperKick::Update() {
    EnableButton();
    KickProcessing();
    StaminaProcessing(false);
}

bool SuperKick::KickBody(GameObject* target) {
    Human* person = PersonOf(target);
    // Refusing the player here keeps a kick from damaging the one who gives it.
    if (!person || person == player.Get()) return false;
    currentMultipler = multipliers.human;
    // Asked before OnHit: the answer has to rest on the health from before the hit, and the
    // ability has to be noted by the time the damage arrives.
    const bool kills = person->DeadByDamage(kickDamage);
    if (kills) person->KilledByAbillity = Shop::WeaponNameList::SuperKick;
    GameObject* ragdoll = nullptr;
    person->ReplaceOnRagdoll(!kills, ragdoll);
    person->OnHit(DamageType::MeleeHit, player.Get(), kickDamage, hitPosition, GetTransform()->Forward(), 0);
    PlayKickSound(GetTransform()->Position(), TypeOfSound::KickHumen);
    // Without a ragdoll body there is nothing to push. Push is then skipped along with its event,
    // so the flag has to be cleared here.
    if (Rigidbody* body = ragdoll ? RagdollBody(ragdoll) : nullptr) Push(body, currentMultipler);
    else isInKickState = false;
    return true;
}

bool SuperKick::KickNpcPart(GameObject* target) {
    const auto* part = target->GetComponent<NPC::BodyPartDamageReciever>();
    auto* npc = part ? dynamic_cast<NPC::HumanoidStatusNPC*>(part->RerouteEntity.Get()) : nullptr;
    if (!npc) return false;
    if (NPC::BaseNPC* root = npc->BaseNPC.Get())
        if (auto* smart = dynamic_cast<NPC::SmartHumanoidController*>(root->CurrentController())) {
            smart->AddTarget(player.Get(), false);
            smart->InitBackToDummyLogic();
        }
    if (npc->DeadByDamage(kickDamage)) npc->KilledByAbillity = Shop::WeaponNameList::Ability;
    Rigidbody* hips = nullptr;
    // An NPC that is not Ragdollable still takes the damage, but hips stays null and it gets no
    // push.
    if (npc->Ragdollable) {
        GameObject* ragdoll = nullptr;
        npc->ReplaceOnRagdoll(!npc->DeadByDamage(kickDamage), ragdoll);
        engine::Transform* h = npc->GetRagdollHips();
        hips = h ? h->GetGameObject()->GetComponent<Rigidbody>() : nullptr;
    }
    npc->OnHit(DamageType::MeleeHit, player.Get(), kickDamage, hitPosition, GetTransform()->Forward(), 0);
    // The ragdoll took the health from before the kick: it lies, and gets up, with what the kick left.
    if (NPC::RagdollWakeUper* wake = npc->CurrentWakeUper(); wake && !npc->Dead)
        if (NPC::RagdollStatus* lying = wake->Status()) lying->Health.Set(npc->Health.Current);
    PlayKickSound(GetTransform()->Position(), TypeOfSound::KickHumen);
    if (hips) Push(hips, multipliers.human);
    else isInKickState = false;
    return true;
}

// A ragdoll bone with a damage receiver takes RagdollKickDamage and is not pushed, so no kick
// event is sent for it. Anything else is pushed, at the skeleton's root body if it has one.
void SuperKick::KickOwnBody(GameObject* target, Rigidbody* own) {
    if (auto* bone = target->GetComponent<NPC::RagdollDamageReciever>()) {
        if (NPC::RagdollStatus* status = bone->RdStatus.Get())
            if (NPC::RagdollWakeUper* wake = status->wakeUper.Get(); wake && wake->CurrentState != NPC::RagdollState::Ragdolled)
                wake->SetRagdollWakeUpStatus(false);
        bone->OnHit(DamageType::MeleeHit, player.Get(), RagdollKickDamage, hitPosition, GetTransform()->Forward(), 0);
        PlayKickSound(GetTransform()->Position(), TypeOfSound::KickHumen);
        isInKickState = false;
        return;
    }
    Rigidbody* pushed = own;
    // The climb begins at the target itself and ends at the first "Bip001", whether or not that
    // has a rigidbody. Kicking a forearm thus moves the whole skeleton from its root; if no such
    // body turns up, own is pushed instead.
    for (engine::Transform* t = target->GetTransform(); t; t = t->Parent()) {
        if (t->GetGameObject()->Name() != "Bip001") continue;
        if (Rigidbody* bip = t->GetGameObject()->GetComponent<Rigidbody>()) {
            if (auto* wake = t->GetGameObject()->GetComponentInParent<NPC::RagdollWakeUper>())
                wake->DeInitRagdoll(true, true, false);
            PlayKickSound(GetTransform()->Position(), TypeOfSound::KickHumen);
            pushed = bip;
        }
        break;
    }
    Push(pushed, multipliers.ragdoll);
}

void SuperKick::KickVehicle(Rigidbody* body) {
    // A body that belongs to no vehicle gets the neutral factor, never the last kick's.
    currentMultipler = multipliers.none;
    // A vehicle that is neither a car nor a motorcycle also keeps the neutral factor.
    if (body->GetComponentInParent<Vehicle::DrivableVehicle>()) {
        if (auto* car = body->GetComponentInParent<Vehicle::DrivableCar>()) {
            car->ReleaseBrakes();
            currentMultipler = multipliers.car;
        } else if (auto* bike = body->GetComponentInParent<Vehicle::DrivableMotorcycle>()) {
            Vehicle::DummyDriver* rider = bike->DummyDriver.Get();
            if (!rider) rider = bike->GetComponentInChildren<Vehicle::DummyDriver>(true);
            if (rider && rider->HaveDriver() && !rider->DriverDead) {
                // Frees the bike on all axes before its rider is thrown off. A bike with no living
                // rider keeps its constraints and is only pushed.
                body->SetConstraints(engine::RigidbodyConstraints::None);
                rider->DropRagdoll(player.Get(), GetTransform()->Forward(), true, false, 0);
            }
            currentMultipler = multipliers.motorcycle;
        }
    }
    PlayKickSound(GetTransform()->Position(), TypeOfSound::KickCar);
    Push(body, currentMultipler);
}

void SuperKick::Kick() {
    GameObject* target = lastTarget.Get();
    // TimeOffsetForAnimation has passed since the press, so the target may have been dropped or
    // put away meanwhile; the kick then ends without a hit.
    if (target && !target->ActiveInHierarchy()) target = nullptr;
    if (!target) {
        isInKickState = false;
        return;
    }
    // The target may have moved during the delay, so the position stored by OnTriggerStay is out
    // of date.
    hitPosition = target->GetTransform()->Position();
    if (auto* entity = target->GetComponent<HitEntity>(); entity && entity->DeadByDamage(kickDamage))
        entity->KilledByAbillity = Shop::WeaponNameList::SuperKick;
    if (debug) engine::Log::Info("SuperKick: " + target->Name());

    // Both return false before they change anything, so a target that fits neither reaches the
    // tries below untouched.
    if (KickBody(target) || KickNpcPart(target)) return;
    if (Rigidbody* own = target->GetComponent<Rigidbody>()) {
        KickOwnBody(target, own);
        return;
    }
    // Starts from the parent, as the target itself has just been found to have no body. This is
    // how a kick on a vehicle's collider reaches the vehicle.
    if (engine::Transform* parent = target->GetTransform()->Parent())
        if (Rigidbody* body = parent->GetGameObject()->GetComponentInParent<Rigidbody>()) {
            KickVehicle(body);
            return;
        }
    if (auto* prop = target->GetComponentInParent<World::PseudoDynamicObject>()) {
        prop->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
        PlayKickSound(GetTransform()->Position(), TypeOfSound::KickObj);
        // Looked up only after ReplaceOnDynamic: a prop that had a rigidbody before would have
        // been taken by one of the branches above.
        if (Rigidbody* body = prop->GetComponent<Rigidbody>()) Push(body, multipliers.PDO);
        else isInKickState = false;
        return;
    }
    isInKickState = false;
}

void SuperKick::Push(Rigidbody* r, float multiplier) {
    const engine::Transform* kicker = GetTransform();
    if (r) {
        const Vector3 direction = kicker->Forward() * HorizontalPushForce + kicker->Up() * VerticalPushForce;
        // With a multiplier of 1, a body of mass 80 gets 700 * 80 = 56000 forward and 250 * 80 =
        // 20000 up. The mass cancels out again in the acceleration, so a car and a person differ
        // only by their multiplier.
        const Vector3 force = direction * ((IgnoreMass ? r->Mass() : 1.0f) * multiplier);
        // The force acts at a point 1 above the kicker's position, not at the body's centre, so it
        // can also set the body spinning.
        r->AddForceAtPosition(force, kicker->Position() + Vector3::Up(), engine::ForceMode::Force);
        r->AddTorque(-kicker->Up());
    }
    isInKickState = false;
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.SuperKickEvent();
}

}  // namespace Game::Character
