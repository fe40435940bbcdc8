/*
 * Runs the player's body from one physics step to the next: FixedUpdate reads the input, charges
 * stamina, works out the movement wish, picks a move state, and hands it all to the
 * AnimationController as one record. The chosen state also drives the camera config, the model's
 * visibility and the sprint shake. Falls, collisions, deep water and flying too high feed damage
 * or a ragdoll back into the same body, and OnDie and Resurrect close the circle. The steps share
 * inputs, move, state and attackState, so their order inside FixedUpdate matters.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraEffectKinds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/camera/EffectManager.h"
#include "game/combat/Explosion.h"
#include "game/core/EntityManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/economy/ProtectManager.h"
#include "game/economy/StatBar.h"
#include "game/economy/StatsManager.h"
#include "game/hud/DangerIndicator.h"
#include "game/input/InputManager.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/RenderAlpha.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Character {

using engine::Vector3;
using Input::InputType;

// Shared by all players; -1 means the layer has not been looked up yet, so Awake asks for it by
// name and OnCollisionEnter can compare plain numbers.
int32_t Player::smallDynamicLayerNumber = -1;

namespace {

constexpr const char* kTooHighText = "You are too hight. Сome down!";

Camera::CameraManager* Cameras() { return Camera::CameraManager::Instance(); }

bool InVehicle() {
    const PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    return pim && pim->inVehicle;
}

}  // namespace

float Player::SceneTime() { return engine::Time::TimeSinceLevelLoad(); }

Weapons::WeaponController* Player::WeaponController() {
    if (!weaponController.Get())
        weaponController = engine::Handle<Weapons::WeaponController>(GetComponent<Weapons::WeaponController>());
    return weaponController.Get();
}

Camera::CameraMode* Player::CurrentMode() const {
    const Camera::CameraManager* cams = Cameras();
    return cams ? cams->GetCurrentCameraMode() : nullptr;
}

// With the body facing (0, 0, 1) and the camera facing (0.6, 0, -0.8), the dot is -0.8 and the
// mirrored vector is (0.6, 0, 0.8): the sideways part stays and the backward part turns forward.
// Without a camera the body's own forward is used.
Vector3 Player::LookVector() const {
    const Vector3 bodyForward = GetTransform()->Forward();
    const engine::Transform* c = cam.Get();
    if (!c) return bodyForward;
    const Vector3 forward = c->Forward();
    // Looking back over the shoulder still looks ahead of the body.
    return Vector3::Dot(forward, bodyForward) < 0 ? Vector3::Reflect(forward, bodyForward) : forward;
}

// --- lifecycle

void Player::Awake() {
    Human::Awake();
    if (smallDynamicLayerNumber == -1) smallDynamicLayerNumber = engine::LayerMask::NameToLayer("SmallDynamic");
}

void Player::Start() {
    if (!alphaRd.Get()) {
        engine::GameObject* model = rootModel.Get() ? rootModel.Get() : GetGameObject();
        alphaRd = engine::Handle<RenderAlpha>(model->GetComponentInChildren<RenderAlpha>(true));
        if (!alphaRd.Get()) engine::Log::Warning("RootModel 没有找到renderalpha脚本!!");
    }
    Human::Start();
}

void Player::OnEnable() {
    Human::OnEnable();
    PlayerEnableEvent.Invoke();
}

void Player::OnDisable() { PlayerDisableEvent.Invoke(); }

// May run more than once on the same object: component handles are looked up while empty, and the
// callbacks below are cleared or added uniquely so that they don't pile up. The stats must be
// initialised before UpdateStats reads them.
void Player::Initialization(bool setUpHealth) {
    Human::Initialization(setUpHealth);
    if (!stats.Get()) stats = engine::Handle<Shop::StatsManager>(GetComponent<Shop::StatsManager>());
    if (Shop::StatsManager* s = stats.Get()) s->Init();
    UpdateStats();
    GlobalComponent::EntityManager::Instance().RegisterPlayer(this);

    velocityFilter = Input::InputFilter(10, 1);
    if (!dontGoThroughThings.Get())
        dontGoThroughThings = engine::Handle<DontGoThroughThings>(GetComponent<DontGoThroughThings>());
    if (!rigidbody.Get()) rigidbody = engine::Handle<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!collider.Get()) collider = engine::Handle<engine::Collider>(MainCollider.Get());
    if (!collider.Get()) collider = engine::Handle<engine::Collider>(GetComponent<engine::Collider>());
    if (!CharacterSensor.Get())
        CharacterSensor =
            engine::Handle<Character::CharacterSensor>(GetComponentInChildren<Character::CharacterSensor>(true));
    if (!agent.Get()) agent = engine::Handle<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    // The agent stays off outside the walk to a car door; MoveToCarFunction switches it on when
    // needed.
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
    else engine::Log::Error("Can't find agent");

    if (const engine::Camera* main = engine::Camera::Main()) cam = engine::Handle<engine::Transform>(main->GetTransform());
    Aim(false);

    if (AnimationController* c = animController.Get()) {
        c->isPlayer = true;
        // Cleared first, so a single landing rule of the two remains after a repeated
        // initialisation: the superhero landing or the damaging fall.
        c->OnFallImpactCallback.Clear();
        if (c->useSuperheroLandings) c->OnFallImpactCallback += engine::Bind(this, &Player::OnFallImpactSuperhero);
        else c->OnFallImpactCallback += engine::Bind(this, &Player::OnFallImpact);
        c->JumpEvent.AddUnique(engine::Bind(this, &Player::ChangeStaminaForJump));
    }
    state = MoveState::Default;
    if (engine::ParticleSystem* water = WaterEffect.Get()) water->Stop();
}

// Pulls the bought or upgraded values into the fields that the physics step uses, then lets the
// animation and the weapons do the same. Without a stats manager, health, defence and the sprint
// cost of flight keep the values they had.
void Player::UpdateStats() {
    if (Shop::StatsManager* s = stats.Get()) {
        using Shop::StatsList;
        const float health = s->GetPlayerStat(StatsList::Health);
        Health.Setup(health, health);
        Health.RegenPerSecond = s->GetPlayerStat(StatsList::HealthRegeneration);
        StaminaPerFlySprint = s->GetPlayerStat(StatsList::SuperFlySprintStaminaCost);
        Defence.SetValue(DamageType::Bullet, s->GetPlayerStat(StatsList::BulletsDefence));
        Defence.SetValue(DamageType::Energy, s->GetPlayerStat(StatsList::EnergyDefence));
        Defence.SetValue(DamageType::Explosion, s->GetPlayerStat(StatsList::ExplosionsDefence));
        s->UpdateStats(true);
    }
    if (AnimationController* c = animController.Get()) c->UpdatePlayerStats();
    if (Weapons::WeaponController* w = WeaponController()) w->UpdatePlayerStats();
}

void Player::ResetHp() { Health.Setup(); }

void Player::ResetStamaina() {
    if (Shop::StatsManager* s = stats.Get()) s->stamina.Setup();
}

// A ragdoll carries a health of its own, so the change goes to both; otherwise healing during a
// ragdoll would leave the two apart.
void Player::AddHealth(float amount) {
    Health.Change(amount);
    if (engine::GameObject* rd = currentRagdoll.Get())
        if (auto* status = rd->GetComponentInChildren<NPC::RagdollStatus>(true)) status->Health.Change(amount);
}

bool Player::ToHighToFly() const {
    const AnimationController* c = animController.Get();
    return IsFlying() && c && GetTransform()->Position().y > c->MaxHigh;
}

void Player::ResetMoveState() {
    defMoveState = MoveState::Default;
    state = MoveState::Default;
}

// Keeps the heading and drops pitch and roll, so angles of (20, 90, 5) become (0, 90, 0).
void Player::ResetRotation() {
    engine::Transform* t = GetTransform();
    t->SetRotation(engine::Quaternion::Euler(0, t->Rotation().EulerAngles().y, 0));
}

void Player::ShowWeapon() { Aim(false); }

void Player::LostCurrentWeapon() {
    if (DebugLog) engine::Log::Info("Need implement this function in weapon controlle");
}

// A ragdoll with a wake-up component is ended by that component, which is also told whether the
// player is dead; one without it is just cleared.
void Player::ResetRagdoll() {
    engine::GameObject* rd = currentRagdoll.Get();
    if (!rd) return;
    if (auto* wake = rd->GetComponentInChildren<NPC::RagdollWakeUper>(true)) wake->DeInitRagdoll(Dead, false, true);
    else ClearCurrentRagdoll();
}

// --- physics step

void Player::FixedUpdate() {
    Human::FixedUpdate();
    // The swim test comes first because DrownTest reads IsSwiming for the out-of-breath case.
    IsSwiming = SwimTest();
    IsDrowning = DrownTest();
    // The damage is scaled by the step time, so a tick value of 10 with a step of 0.02 takes 0.2
    // in each step spent above the limit.
    if (ToHighToFly()) {
        if (const AnimationController* c = animController.Get())
            OnHit(DamageType::Instant, nullptr, c->OverHighDamagePerTic * engine::Time::DeltaTime(), Vector3::Zero(),
                  Vector3::Zero(), 0);
        if (Game::UI::DangerIndicator* danger = Game::UI::DangerIndicator::Instance()) danger->Activate(kTooHighText);
    } else if (Game::UI::DangerIndicator* danger = Game::UI::DangerIndicator::Instance()) {
        danger->Deactivate();
    }
    if (engine::ParticleSystem* water = WaterEffect.Get()) {
        // The splash follows the body sideways but sits at the water's height, so a player flying
        // over water leaves it on the surface below. The IsPlaying checks keep it from restarting
        // in every step.
        if (IsInWater || (!SensorAboveGround() && IsFlying())) {
            const Vector3 p = GetTransform()->Position();
            water->GetTransform()->SetPosition(Vector3(p.x, SensorWaterHeight(), p.z));
            if (!water->IsPlaying()) water->Play();
        } else if (water->IsPlaying()) {
            water->Stop();
        }
    }
    // A remote player still gets the water, drowning and height checks above; input, stamina,
    // movement and the animation record below are for the local one.
    if (Remote) return;

    mode = engine::Handle<Camera::CameraMode>(CurrentMode());
    const Input::InputManager* in = Input::InputManager::Instance();
    inputs.crouch = in && in->GetInput<bool>(InputType::Crouch, false);
    inputs.moveInput = in ? in->GetInput<engine::Vector2>(InputType::Move, engine::Vector2::Zero()) : engine::Vector2::Zero();
    inputs.sprint = in && in->GetInput<bool>(InputType::Sprint, false);
    inputs.reset = in && in->GetInput<bool>(InputType::Reset, false);
    inputs.jump = in && in->GetInput<bool>(InputType::Jump, false);
    inputs.shootRope = in && in->GetInput<bool>(InputType::ShootRope, false);
    inputs.fly = in && in->GetInput<bool>(InputType::Fly, false);

    // Has to run after the input is read and before the movement wish: it may cancel the sprint,
    // and a sprint that goes through sets the stick fully forward, which MoveToCarFunction then
    // uses.
    ProceedStamina();
    Health.DoFixedUpdate();

    MoveToCarFunction();
    // The character sensor asks vehicle entry whether the player walks to a door or flies.
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) {
        pim->MoveToCar = MoveToCar;
        pim->playerDefMoveState = defMoveState;
    }
    Footsteps();

    // A diagonal wish of (1, 1) has length 1.41 and is cut to 1, so moving diagonally is no
    // faster; shorter wishes keep their length.
    if (move.Magnitude() > 1) move = move.Normalized();
    const bool walk = in && in->GetInput<bool>(InputType::Walk, false);
    // The button inverts the default: with WalkByDefault set, the wish is halved until the button
    // is held, and without it the wish is halved while the button is held.
    if (walk != WalkByDefault) move = move * 0.5f;

    if (Dead)
        if (Camera::CameraManager* cams = Cameras()) cams->SetMode(Camera::Type::Dead, false);
    // Resurrect clears Dead in the middle of the step, so the fire and aim tests and the record
    // below already see a living player.
    if (inputs.reset) {
        if (Camera::CameraManager* cams = Cameras()) cams->ResetCameraMode();
        Resurrect();
    }

    AnimationController* c = animController.Get();
    Weapons::WeaponController* w = WeaponController();
    const bool canShoot = c && c->CanShootInCurrentState();
    const bool fire = in && in->GetInput<bool>(InputType::Fire, false) && !Dead && canShoot;
    const bool aimRanged = in && in->GetInput<bool>(InputType::Aim, false) && !Dead && !inputs.shootRope &&
                           c && (c->AnimOnGround || IsFlying()) && w && w->HasCurrentWeapon() &&
                           w->CurrentArchetype() == Weapons::WeaponArchetype::Ranged;

    // Must come before ChooseMoveState, which reads attackState.Aim to enter an aim state.
    UpdateAttackState(fire);
    if (attackState.CanAttack) Attack();

    const MoveState previous = state;
    ChooseMoveState(aimRanged);
    if (c) {
        // The wall distance changes the camera config of a flight without changing the move state,
        // so it is handled apart from ApplyStateView. The new value is stored only while flying,
        // when the config is set too.
        const bool near = c->FlyNearWalls();
        if (near != nearWalls && IsFlying()) {
            nearWalls = near;
            SetConfig(near ? "SuperFlyNearWalls" : state == MoveState::FlySprint ? "SuperFlySprint" : "SuperFly");
        }
    }
    if (state != previous) ApplyStateView(previous);

    // From here on, aiming follows the chosen state: a sprint that won over an aim request also
    // takes the aim away from the weapon and from the record.
    attackState.Aim = state == MoveState::Aim || state == MoveState::FlyAim;
    Aim(attackState.Aim);
    lookPos = GetTransform()->Position() + LookVector() * 100;
    // Runs after the state is chosen, so the record carries no attack while the player walks to a
    // car, sits in one or swims.
    if (MoveToCar || InVehicle() || IsSwiming) ClearAttackState();

    if (!c) return;
    AnimationController::Input record;
    record.camMove = move;
    record.inputMove = Vector3(inputs.moveInput.x, inputs.moveInput.y, 0);
    record.lookPos = lookPos;
    record.crouch = state == MoveState::Crouch;
    record.jump = inputs.jump && !MoveToCar;
    record.die = Dead;
    record.reset = inputs.reset;
    record.sprint = inputs.sprint && !MoveToCar;
    record.shootRope = inputs.shootRope;
    record.fly = IsFlying();
    record.AttackState = attackState;
    c->Move(record);
}

// The first matching branch wins: sprint, aim, crouch, the flight toggle, then the default state.
// Pressing fly on the ground changes defMoveState to Fly and sets needToSwitchDefMoveState, which
// blocks the first three branches. Once the toggle branch no longer applies, the last branch
// clears the flag and state becomes Fly.
void Player::ChooseMoveState(bool aimRanged) {
    const AnimationController* c = animController.Get();
    const bool free = !needToSwitchDefMoveState;
    if (inputs.sprint && !inputs.fly && free) {
        // A sprint request off the ground, without flight, gives Default, so the sprint camera and
        // shake wait until the feet touch down.
        state = IsFlying() ? MoveState::FlySprint : (c && c->AnimOnGround) ? MoveState::Sprint : MoveState::Default;
    } else if ((aimRanged || attackState.Aim) && free) {
        state = IsFlying() ? MoveState::FlyAim : MoveState::Aim;
    } else if (inputs.crouch && free) {
        state = MoveState::Crouch;
    } else if (c && c->UseSuperFly && inputs.fly && c->CanStartSuperFly()) {
        const float now = engine::Time::GetTime();
        // Flight flips at most once per guard time, so a fly input that lasts several steps does
        // not switch it on and straight off again.
        if (now - moveStateSwitchTime > MoveStateSwitchGuard) {
            if (defMoveState == MoveState::Fly) {
                ResetMoveState();
                needToSwitchDefMoveState = true;
            } else if (defMoveState == MoveState::Default) {
                defMoveState = MoveState::Fly;
                needToSwitchDefMoveState = true;
            }
            moveStateSwitchTime = now;
        }
    } else {
        needToSwitchDefMoveState = false;
        state = defMoveState;
    }
}

void Player::SetConfig(std::string_view name) {
    if (Camera::CameraMode* m = mode.Get()) m->SetCameraConfigMode(name);
}

// The shake is created looping and would go on after the sprint, so leaving the state or turning
// into a ragdoll has to stop it. The handle is emptied, and a second call does nothing.
void Player::StopSprintShake() {
    if (CameraEffects::SprintShake* shake = sprintShake.Get()) shake->Stop();
    sprintShake.Reset();
}

// Called once when the state changes, with the state being left. The new state is already in
// place, so the shake of an old sprint is ended before the new view is set.
void Player::ApplyStateView(MoveState previous) {
    if (previous == MoveState::Sprint) StopSprintShake();
    RenderAlpha* alpha = alphaRd.Get();
    switch (state) {
        case MoveState::Default:
            SetConfig("Default");
            if (alpha) alpha->Show();
            break;
        case MoveState::Aim:
        case MoveState::FlyAim:
            // A ranged attack state picks the shooting camera, and first-person aim also hides the
            // model so that it does not block the view. Any other aim counts as melee.
            if (attackState.RangedAttackState != Weapons::RangedAttackState::None) {
                SetConfig(UseFPSAim ? "FPSAim" : "Aim");
                if (UseFPSAim && alpha) alpha->Hide();
            } else {
                SetConfig("MeleeAim");
            }
            break;
        case MoveState::Crouch:
            SetConfig("Crouch");
            if (alpha) alpha->Show();
            break;
        case MoveState::Sprint:
            SetConfig("Sprint");
            if (auto* effects = CameraEffects::EffectManager::Instance()) {
                if (auto* shake = effects->Create<CameraEffects::SprintShake>()) {
                    shake->Loop = true;
                    shake->Play();
                    sprintShake = engine::Handle<CameraEffects::SprintShake>(shake);
                }
            }
            if (alpha) alpha->Show();
            break;
        case MoveState::Fly:
            SetConfig("SuperFly");
            if (alpha) alpha->Show();
            break;
        case MoveState::FlySprint:
            SetConfig("SuperFlySprint");
            if (alpha) alpha->Show();
            break;
    }
}

void Player::ClearAttackState() {
    attackState.MeleeAttackState = Weapons::MeleeAttackState::None;
    attackState.RangedAttackState = Weapons::RangedAttackState::None;
    attackState.Aim = false;
    attackState.CanAttack = false;
}

// --- stamina, water

void Player::ProceedStamina() {
    Shop::StatsManager* s = stats.Get();
    if (!s) return;
    Stats::CharacterStat& stamina = s->stamina;
    const float dt = engine::Time::DeltaTime();
    const float cost = IsFlying() ? StaminaPerFlySprint : StaminaPerSprint;
    const AnimationController* c = animController.Get();
    const float forward = c ? c->GetForwardAmount() : 0;
    staminaFlashed = false;

    StaminaRefillDelay -= dt;
    // The refill waits for the delay to run out and for a calm body. A held sprint button blocks
    // it even when stamina is too low to sprint, because the button is tested here before the
    // lines below cancel it.
    if (StaminaRefillDelay <= 0 && !inputs.sprint && !inputs.jump && forward < 0.5f && !IsSwiming)
        stamina.DoFixedUpdate();
    if (IsSwiming) stamina.SetAmount(-StaminaPerSwim * dt);
    // Sprinting needs a full cost in reserve, though each step takes only its share of it. With a
    // cost of 10 and 8 left, the sprint is refused and the display is given -2.
    if (inputs.sprint && stamina.Current < cost) {
        inputs.sprint = false;
        staminaFlashed = true;
        if (Stats::CharacterStatDisplay* display = stamina.StatDisplay.Get()) display->OnChanged(stamina.Current - cost);
    }
    // Standing still with the button held costs nothing. Real movement pays by step time and
    // restarts the refill delay, so stamina recovers only some time after the last sprinting step.
    if (inputs.sprint && forward > 0) {
        stamina.SetAmount(-cost * dt);
        StaminaRefillDelay = StaminaRefillDelayTimeout;
    }
    if (inputs.sprint) inputs.moveInput.y = 1;

    const bool low = stamina.Current < stamina.Max * LowStaminaShare;
    engine::AudioSource* breath = StaminaAduioSource.Get();
    // Sound and blink start on the step where stamina falls under the low share, not in each step
    // below it; breathing remembers which side of the limit the last step was on.
    if (low && !breathing) {
        if (breath) breath->Play();
        if (auto* bar = dynamic_cast<Stats::StatBar*>(stamina.StatDisplay.Get())) bar->Blink(bar->BarColor);
    } else if (!low && breathing && breath) {
        breath->Stop();
    }
    breathing = low;
}

// A jump pays its whole price at once, unlike sprinting and swimming, which pay by time.
void Player::ChangeStaminaForJump() {
    if (Shop::StatsManager* s = stats.Get()) s->stamina.SetAmount(-StaminaPerJump);
    StaminaRefillDelay = StaminaRefillDelayTimeout;
}

// Deep enough means more water above the feet than the size of SwimOffset: with the surface at 5,
// the feet at 3.2 and an offset of -1.5, the depth is 1.8 and the player swims. A success also
// calls Swim, so this is more than a query.
bool Player::SwimTest() {
    if (IsFlying() || IsTransformer) return false;
    const float depth = SensorWaterHeight() - GetTransform()->Position().y;
    if (!IsInWater || depth <= std::fabs(SwimOffset)) return false;
    Swim();
    return true;
}

// In water and not flying, there are three ways to take damage: being a transformer, sitting in a
// vehicle, or swimming with no stamina left. A transformer is refused by SwimTest, so stamina
// plays no part for it. True means damage was dealt in this step.
bool Player::DrownTest() const {
    if (!IsInWater || IsFlying()) return false;
    const Shop::StatsManager* s = stats.Get();
    const bool outOfBreath = IsSwiming && s && s->stamina.Current <= 0;
    if (!IsTransformer && !InVehicle() && !outOfBreath) return false;
    const_cast<Player*>(this)->OnHit(DamageType::Water, nullptr, DamagePerDrow * engine::Time::DeltaTime(),
                                     Vector3::Zero(), Vector3::Zero(), 0);
    return true;
}

void Player::Swim() { Human::Swim(); }

// --- the movement wish

void Player::MoveToCarFunction() {
    const engine::Transform* c = cam.Get();
    if (MoveToCar && !agent.Get()) MoveToCar = false;
    if (!MoveToCar) {
        if (c) {
            camForward = c->Forward();
            // On the ground the camera's pitch is taken out, so looking down 60 degrees does not
            // halve the speed; looking straight down leaves no forward at all. In flight the pitch
            // stays, and pushing forward climbs or dives.
            if (!IsFlying()) {
                camForward.y = 0;
                camForward = camForward.Magnitude() > engine::Mathf::Epsilon ? camForward.Normalized() : Vector3::Zero();
            }
            move = camForward * inputs.moveInput.y + c->Right() * inputs.moveInput.x;
        } else {
            const engine::Transform* t = GetTransform();
            move = t->Forward() * inputs.moveInput.y + t->Right() * inputs.moveInput.x;
        }
        MoveToCarTimer = 0;
        if (engine::NavMeshAgent* a = agent.Get(); a && a->Enabled()) a->SetEnabled(false);
        return;
    }
    // Walking to a door: the agent steers until the stick takes over or the door is near.
    engine::NavMeshAgent* a = agent.Get();
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    Vehicle::DrivableVehicle* vehicle = pim ? pim->LastDrivableVehicle.Get() : nullptr;
    const engine::Transform* door = CarToMove.Get();
    // Ends the walk in one place: agent off, flag off, no wish left over. It has to run before
    // InteractionWithVehicle, so that entry starts from a standing player.
    auto stop = [&] {
        a->SetEnabled(false);
        MoveToCar = false;
        move = Vector3::Zero();
    };
    if (!vehicle || !door) {
        stop();
        return;
    }
    MoveToCarTimer += engine::Time::DeltaTime();
    const engine::Rigidbody* carBody = vehicle->MainRigidbody();
    // The timer restarts while the car moves faster than the limit, so the timed entry below needs
    // a spell in which the car is slow or still.
    if (carBody && carBody->Velocity().Magnitude() > BlocketMoveToCarSpeed) MoveToCarTimer = 0;
    if (MoveToCarTimer >= moveToCarOutTime && pim->IsAbleToInteractWithVehicle()) {
        stop();
        pim->InteractionWithVehicle();
        return;
    }
    const Vector3 to = door->Position() - GetTransform()->Position();
    // The range is measured to the car itself, not to the door, so a car that drives off ends the
    // walk.
    if ((vehicle->GetTransform()->Position() - GetTransform()->Position()).Magnitude() > RangeToStop) {
        stop();
        return;
    }
    if (inputs.moveInput.SqrMagnitude() > 0) {
        stop();
        pim->RemoveObstacles();
        return;
    }
    if (!a->Enabled()) a->SetEnabled(true);
    a->SetDestination(door->Position());
    Vector3 flat = to;
    flat.y = 0;
    // The squared distance is compared, without height: a DistanceForDoor of 4 means 2 units on
    // the ground.
    if (flat.SqrMagnitude() < DistanceForDoor) {
        Vector3 offset;
        if (pim->IsAbleToInteractWithVehicle() &&
            !vehicle->IsDoorBlockedOffset(engine::LayerMask(BlockedLayerMask), GetGameObject(), offset, true)) {
            stop();
            pim->InteractionWithVehicle();
            return;
        }
        // Near a door that is blocked or not yet usable, the player waits with MoveToCar still
        // set. Each later step tries again, until the timer above forces the entry or the stick
        // cancels it.
        move = Vector3::Zero();
        return;
    }
    velocityFilter.AddSample(engine::Vector2(flat.x, flat.z).Normalized());
    const engine::Vector2 smooth = velocityFilter.GetValue();
    move = Vector3(smooth.x, 0, smooth.y);
    // Smoothing can shorten the direction when it turns, so it is brought back to full length; a
    // near-zero result is left alone because it has no direction.
    if (move.Magnitude() > engine::Mathf::Epsilon) move = move.Normalized();
}

void Player::Footsteps() {
    if (!IsFlying()) {
        // The flight loop shares its source with other sounds of the body, so the first step after
        // a flight stops it and restores pitch and volume before the ordinary footsteps go on.
        // FlyingSound makes this happen once.
        if (FlyingSound) {
            FlyingSound = false;
            if (engine::AudioSource* source = AudioSource.Get()) {
                source->Stop();
                source->SetPitch(1);
                source->SetVolume(GlobalComponent::SoundManager::instance().GetSoundValue());
            }
        }
        Human::Footsteps();
        return;
    }
    engine::AudioSource* source = AudioSource.Get();
    const AnimationController* c = animController.Get();
    if (!source || !c || FlySounds.empty()) return;
    if (!source->IsPlaying()) {
        source->SetClip(FlySounds[size_t(engine::Random::Range(0, int32_t(FlySounds.size())))]);
        source->Play();
    }
    FlyingSound = true;
    // The stronger of the two axes sets both pitch and volume: forward 0.5 with strafe -0.8 gives
    // 0.8, and hovering in place gives silence.
    const float pace = std::max(std::fabs(c->GetForwardAmount()), std::fabs(c->GetStrafeAmount()));
    source->SetPitch(pace);
    source->SetVolume(pace * GlobalComponent::SoundManager::instance().GetSoundValue());
}

// --- falls and contacts

void Player::OnFallImpact(Vector3 velocity) {
    const float v = std::fabs(velocity.y);
    if (v > FallVelocityTreshhold && !IsInWater) {
        const engine::Rigidbody* rb = rigidbody.Get() ? rigidbody.Get() : GetComponent<engine::Rigidbody>();
        const float mass = rb ? rb->Mass() : 1;
        const float damage = (v - FallVelocityTreshhold) * (v - FallVelocityTreshhold) * mass / FallDamageMassDivisor;
        OnHit(DamageType::Collision, nullptr, damage, GetTransform()->Position(), GetTransform()->Up(), 0);
        if (!rdCollInvul) ReplaceOnRagdoll(true, false);
    }
    if (SceneTime() > FallEffectAfterLoad)
        if (auto* effects = CameraEffects::EffectManager::Instance())
            if (auto* fall = effects->Create<CameraEffects::Fall>()) {
                fall->ImpactVelocity = v;
                fall->Play();
            }
}

// Takes no health. Each axis is weighted before the speed is measured, so TriggerSpeedMults
// decides how much a sideways rush counts next to a drop. A landing soon after the level loads is
// ignored.
void Player::OnFallImpactSuperhero(Vector3 velocity) {
    const Vector3 weighted(velocity.x * TriggerSpeedMults.x, velocity.y * TriggerSpeedMults.y,
                           velocity.z * TriggerSpeedMults.z);
    const float speed = weighted.Magnitude();
    if (SceneTime() <= SuperLandingAfterLoad || speed < TriggerSpeed || IsInWater) return;
    if (auto* effects = CameraEffects::EffectManager::Instance())
        if (auto* fall = effects->Create<CameraEffects::Fall>()) {
            fall->ImpactVelocity = speed;
            fall->Play();
        }
    LandingExplosion();
}

void Player::LandingExplosion() {
    if (!UseSuperLandingExplosion || !LandingExplosionPrefab.Get()) return;
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    engine::GameObject* go = pool ? pool->GetFromPool(LandingExplosionPrefab.Get()) : nullptr;
    if (!go) return;
    const Vector3 p = GetTransform()->Position();
    // The height comes from the ground sensor where there is one, so the blast sits on the surface
    // even if the body is still a little above it.
    const float ground = surfaceSensor.Get() ? surfaceSensor.Get()->CurrGroundSurfaceHeight() : p.y;
    go->GetTransform()->SetPosition(Vector3(p.x + LandingExplosionOffset.x, ground + LandingExplosionOffset.y,
                                            p.z + LandingExplosionOffset.z));
    engine::GameObject* const self[] = {GetGameObject()};
    if (auto* explosion = go->GetComponent<Effects::Explosion>()) explosion->Init(this, self);
}

// Filters contacts before the common rule sees them: swimming and small loose objects are ignored.
// With superhero landings, only objects on the BigDynamic layer still count.
void Player::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.GetGameObject();
    if (IsSwiming || (other && other->Layer() == smallDynamicLayerNumber)) return;
    const AnimationController* c = animController.Get();
    if (c && c->useSuperheroLandings && !(other && other->Layer() == engine::LayerMask::NameToLayer("BigDynamic")))
        return;
    Human::OnCollisionEnter(collision);
}

void Player::OnCollisionSpecific(const engine::Collision&) {
    const AnimationController* c = animController.Get();
    if (IsTransformer || !c || !c->NeedCollisionCheckInCurrentState()) return;
    if (!Dead && !rdCollInvul) ReplaceOnRagdoll(true, false);
}

void Player::VelocityCheck() {
    const AnimationController* c = animController.Get();
    // A flight or a rope pull covers metres the test would read as the speed of one step.
    if (c && c->NeedSpeedCheckInCurrentState()) Human::VelocityCheck();
    else KeepSpeedCheckPosition();
}

void Player::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll, bool isDrowning) {
    StopSprintShake();
    AnimationController* c = animController.Get();
    // A ragdoll normally ends a flight, so the player gets up in the default state. With
    // KeepFlyingAfterRagdoll the move state is left alone and the flight can go on.
    if (!c || !c->KeepFlyingAfterRagdoll) {
        ResetMoveState();
        if (c) c->ResetDrag();
    }
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.PlayerRagdollEvent();
    Human::ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
}

// --- death and resurrection

void Player::PlayerTest() {
    GetGameObject()->SetActive(true);
    GetTransform()->SetParent(nullptr, true);
}

// Lets a death through once: OnDieAction sets Dead before anything else, so a repeated call, even
// from inside the death handling, returns here.
void Player::OnDie() {
    if (Dead) return;
    OnDieAction(false);
}

void Player::OnDieAction(bool) {
    Dead = true;
    if (InVehicle()) {
        if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->DieInCar();
        // The registry, the died listeners and the kill report are owed in a vehicle too.
        HitEntity::OnDie();
    } else {
        // The common death rule still runs once: it keys on the report, not on Dead.
        Human::OnDie();
        if (PlayerDieManager* die = PlayerDieManager::Instance()) die->OnPlayerDie();
    }
    if (IsTransformer)
        if (Vehicle::Transformer* t = Transformer.Get()) t->DeInit();
}

// A player who dies as a ragdoll keeps it, and its wake-up component is told of the death.
// Otherwise a new ragdoll is made that cannot wake up, marked as drowned if the player was
// swimming.
void Player::OnDieSpecific() {
    engine::GameObject* rd = currentRagdoll.Get();
    auto* wake = rd ? rd->GetComponentInChildren<NPC::RagdollWakeUper>(true) : nullptr;
    if (wake) wake->DeInitRagdoll(true, false, false);
    else ReplaceOnRagdoll(false, IsSwiming);
}

// Undoes a death piece by piece: the ragdoll goes first, then physics, sensor, health, stamina,
// animation and camera return. Anything new that death or a ragdoll switches off has to be
// switched on again here.
void Player::Resurrect() {
    if (GlobalComponent::ProtectManager* protect = GlobalComponent::ProtectManager::Instance()) protect->Resurrect();
    Human::Resurrect();
    ClearCurrentRagdoll();
    StopAllRoutines();
    ShowCustomShadow(true);
    MoveToCar = false;
    Invoke(&Player::PlayerTest, 0.1f);
    if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
    if (engine::Rigidbody* rb = rigidbody.Get()) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(Vector3::Zero());
        rb->SetAngularVelocity(Vector3::Zero());
    }
    if (Character::CharacterSensor* sensor = CharacterSensor.Get()) sensor->GetGameObject()->SetActive(true);
    SetEnabled(true);
    Dead = false;
    ResetHp();
    ResetStamaina();
    CheckReloadOnWakeUp();
    if (engine::Animator* an = GetComponent<engine::Animator>()) {
        an->SetEnabled(true);
        an->Rebind();
    }
    if (AnimationController* c = animController.Get()) {
        c->SetEnabled(true);
        c->Reset();
    }
    if (Camera::CameraManager* cams = Cameras()) {
        // The target is set back to the body before the modes are reset, so they start from the
        // player and not from what the camera followed during death.
        cams->SetCameraTarget(GetTransform());
        cams->ResetCameraMode();
        if (Camera::CameraMode* start = cams->ActivateModeOnStart.Get()) start->SetCameraConfigMode("Default");
        if (Camera::CameraMode* current = cams->GetCurrentCameraMode()) current->Reset();
    }
    // Clears the flight default as well, so a player who died in the air comes back on foot.
    ResetMoveState();
    if (SurfaceSensor* sensor = surfaceSensor.Get()) sensor->Reset(true);
    if (AnimationController* c = animController.Get()) c->ResetCollisionNormal();
}

}  // namespace Game::Character
