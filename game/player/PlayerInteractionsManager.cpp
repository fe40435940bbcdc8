/*
 * Takes the player into and out of vehicles and teleports the player. SlowUpdate picks
 * LastDrivableVehicle from the listed neighbours and sets the buttons; GetIntoVehicle prepares the
 * vehicle and starts the walk to its door, while InteractionWithVehicle does the takeover itself.
 * From then on Update pulls the body to the entry point and LateUpdate blends its bones onto the
 * seated skeleton. Exits put the hips back on the player's rig and vacate the vehicle, by its
 * kind, at once, or by death. The flags inVehicle, MovePlayerToVehicle and outFromCar keep these
 * stages from overlapping.
 */
#include "game/player/PlayerInteractionsManager.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/core/GameManager.h"
#include "game/core/RadioManager.h"
#include "game/economy/StuffHelper.h"
#include "game/hud/InGameLogManager.h"
#include "game/input/Controls.h"
#include "game/npc/DriverStatus.h"
#include "game/platform/SDKManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/RenderAlpha.h"
#include "game/player/SuperKick.h"
#include "game/quests/GameEventManager.h"
#include "game/quests/UIHighlightsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/SimpleWheelController.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"

namespace Game::Character {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Vehicle::DrivableVehicle;
using Vehicle::VehicleType;

GlobalComponent::SceneSlot<PlayerInteractionsManager> PlayerInteractionsManager::instance{"PlayerInteractionsManager"};

namespace {

// The two names are used as a chain: the rig is looked up first, then the hips under that rig.
// Player and vehicle skeletons must both use them, or there is nothing to blend.
constexpr const char* kRigName = "metarig";
constexpr const char* kHipsName = "Bip001";
constexpr const char* kMassacreText = "当前任务不能上车";
// Logged by Update when a living driver is to be pulled out but the vehicle lists fewer than four
// entry points, so index 3 does not exist.
constexpr const char* kNoCarjackPoint = "EnterFromPositions没有坐标为3的索引!";
constexpr float kTeleportStep = 0.25f;
// A motorbike lying this far over (its up against world up) is stood up before the walk.
constexpr float kBikeLyingDot = 0.2f;

// The NPC driver object sitting in the vehicle, if any.
Vehicle::DummyDriver* NpcDriver(DrivableVehicle* vehicle) {
    // The vehicle's own link is tried first and the search through its children is only the
    // fallback. The result may be a dead driver, so callers that care must check DriverDead
    // themselves.
    if (!vehicle) return nullptr;
    if (Vehicle::DummyDriver* d = vehicle->DummyDriver.Get()) return d;
    return vehicle->GetComponentInChildren<Vehicle::DummyDriver>(true);
}

// The model data the vehicle is made from (the template's values: name, radio, seat offsets).
const Vehicle::VehicleSpecific* ModelData(const DrivableVehicle* vehicle) {
    return vehicle ? vehicle->VehicleSpecificPrefab.Get() : nullptr;
}

bool HasRadio(const DrivableVehicle* vehicle) {
    const Vehicle::VehicleSpecific* data = ModelData(vehicle);
    return data && data->HasRadio;
}

// A vehicle without a rigid body counts as standing still, so with a positive speed threshold
// KindExit lets the player step out instead of jumping.
float SpeedOf(DrivableVehicle* vehicle) {
    const engine::Rigidbody* rb = vehicle ? vehicle->MainRigidbody() : nullptr;
    return rb ? rb->Velocity().Magnitude() : 0;
}

// An index past the end and an empty entry both give null, which lets callers fall back to another
// point. The vehicle itself must not be null.
Transform* EnterPoint(const DrivableVehicle* vehicle, size_t index) {
    const auto& points = vehicle->VehiclePoints.EnterFromPositions;
    return index < points.size() ? points[index].Get() : nullptr;
}

// The rig of a seated skeleton: its "metarig" child, or the object itself when it is one.
Transform* RigOf(engine::GameObject* skeleton) {
    if (!skeleton) return nullptr;
    Transform* t = skeleton->GetTransform();
    if (Transform* rig = t->Find(kRigName)) return rig;
    return skeleton->Name() == kRigName ? t : nullptr;
}

// hat and body choose which holders are touched, and visible is the state they get. For example,
// (false, true, false) hides the hat and leaves the body holder as it was.
void SetHolders(bool visible, bool hat, bool body) {
    const PlayerManager* players = PlayerManager::Instance();
    const Shop::StuffHelper* stuff = players ? players->CurrentStuffHelper.Get() : nullptr;
    if (!stuff) return;
    if (Transform* t = hat ? stuff->HatPlaceholder.Get() : nullptr) t->GetGameObject()->SetActive(visible);
    if (Transform* t = body ? stuff->Bodyholder.Get() : nullptr) t->GetGameObject()->SetActive(visible);
}

void ShowBodyModel(Player& player, bool visible) {
    if (RenderAlpha* alpha = player.alphaRd.Get()) {
        if (visible) alpha->Show();
        else alpha->Hide();
    }
}

void RefreshQuestArrow() {
    if (auto* quests = GlobalComponent::Qwest::GameEventManager::Existing()) quests->RefreshQwestArrow();
}

bool MassacreTaskActive() {
    const auto* quests = GlobalComponent::Qwest::GameEventManager::Existing();
    return quests && quests->MassacreTaskActive;
}

// With this flag set, a vehicle with a driver object does not show the get-in button at once, and
// InteractionWithVehicle refuses to pull out a living driver.
bool ReviewMode() {
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    return game && game->ToExamineVersion;
}

void Feed(GlobalComponent::MessageType type, std::string_view text) {
    if (auto* log = GlobalComponent::InGameLogManager::Existing()) log->RegisterNewMessage(type, text);
}

// The model's name as the feed shows it.
std::string_view VehicleListName(Vehicle::VehicleList name) {
    // Indexed by the enum's numeric value, so the order here must follow the enum and a new model
    // needs its name at the same position. A value outside the table shows as "None".
    static constexpr std::string_view kNames[] = {
        "None",      "F80Guard",  "Pregunta",     "Alpine",     "SteelSnake", "ZBird",         "Arancione",
        "SkyRay",    "Cervo",     "Bike",         "MamasCar",   "Jeep",       "Van",           "Universal",
        "Ambulance", "Police",    "Helicopter",   "MotoCrosser", "ShadowFighter", "RateSpacer", "Avalanche",
        "Longcarr",  "Hammster",  "Taxi",         "Bigfoot",    "Spider",     "Steam",         "Skull",
        "NimbusOver9K", "HoneyBadger", "Tesla",   "MisterSmall"};
    const auto i = size_t(name);
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

}  // namespace

PlayerInteractionsManager* PlayerInteractionsManager::Instance() { return instance.Get(); }

void PlayerInteractionsManager::Awake() { instance.Claim(this); }

void PlayerInteractionsManager::OnDestroy() { instance.Release(this); }

void PlayerInteractionsManager::Start() {
    // TweakingTic is overwritten by LateUpdate with the vehicle's own value, so the configured one
    // is kept aside here before any ride.
    defoultTic = TweakingTic;
    slowUpdateProc.emplace(this, &PlayerInteractionsManager::SlowUpdate, 0.1f);
}

void PlayerInteractionsManager::FixedUpdate() {
    // The periodic caller is built in Start, so it is tested here before use.
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

// --- queries

Player* PlayerInteractionsManager::GetPlayer() const {
    // The assigned object may be of another type, in which case the cast gives null and the
    // manager's active player is used instead. Callers must still expect null when neither exists.
    if (auto* p = dynamic_cast<Character::Player*>(Player.Get())) return p;
    const PlayerManager* players = PlayerManager::Instance();
    return players ? players->ActivePlayer() : nullptr;
}

AnimationController* PlayerInteractionsManager::animationController() const {
    // The manager's controller has priority here and the player's own is the fallback, the reverse
    // of the order in GetPlayer.
    if (const PlayerManager* players = PlayerManager::Instance())
        if (AnimationController* c = players->AnimationController.Get()) return c;
    const Character::Player* p = GetPlayer();
    return p ? p->animController.Get() : nullptr;
}

bool PlayerInteractionsManager::InteractionsAllowed() const {
    const PlayerManager* players = PlayerManager::Instance();
    return !(players && players->WeaponIsRecharging());
}

bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    // Judged by the presence of a controller on the last vehicle, not by inVehicle, so the two
    // answers can differ while the player is getting in or out.
    const DrivableVehicle* v = LastDrivableVehicle.Get();
    return v && v->Controller();
}

bool PlayerInteractionsManager::IsAbleToInteractWithVehicle() {
    DrivableVehicle* v = LastDrivableVehicle.Get();
    return v && v->IsAbleToEnter();
}

bool PlayerInteractionsManager::IsPossibleGetOut() const {
    const AnimationController* c = animationController();
    // The player must be seated with both the pull to the door and the bone blending finished.
    // Leaving earlier would take the hips away while Update or LateUpdate is still moving them.
    // GetOutFromVehicle lets a dead player past this rule.
    return LastDrivableVehicle.Get() && !(c && c->tweakStart) && inVehicle && !MovePlayerToVehicle;
}

bool PlayerInteractionsManager::IsReplaceOnRagdollAfterAnimation() const {
    const DrivableVehicle* v = LastDrivableVehicle.Get();
    return v && v->GetVehicleType() == VehicleType::Motorbike;
}

Vector3 PlayerInteractionsManager::GetPlayerPosition() const {
    // Inside a vehicle the answer is the vehicle's place. On foot, an inactive player with a
    // ragdoll is located by the ragdoll's hips, because the player object itself stays behind.
    // Without a player the result is the zero vector, which a caller cannot tell from the world's
    // origin.
    if (inVehicle)
        if (const DrivableVehicle* v = LastDrivableVehicle.Get()) return v->GetTransform()->Position();
    const Character::Player* p = GetPlayer();
    if (!p) return Vector3::Zero();
    if (!p->GetGameObject()->ActiveSelf() && p->CurrentRagdoll())
        if (const Transform* hips = p->GetRagdollHips()) return hips->Position();
    return p->GetTransform()->Position();
}

// The one look-up of the seated skeleton's hips, for the animated and the instant entry alike.
Transform* PlayerInteractionsManager::GetDriverHips(DrivableVehicle* vehicle) {
    // Cleared before anything can fail, so a failed look-up does not leave the previous vehicle's
    // skeleton behind for SwitchSkeletons. On success the rig is stored as a side effect and the
    // hips are returned.
    skeletonInVehicle.Reset();
    if (!vehicle) return nullptr;
    const Vehicle::VehicleController* controller = vehicle->Controller();
    const Vehicle::VehicleSpecific* data = controller ? controller->VehicleSpecific.Get() : nullptr;
    Transform* rig = data ? RigOf(data->PlayerSkeleton()) : nullptr;
    Transform* hips = rig ? rig->Find(kHipsName) : nullptr;
    if (!hips) {
        engine::Log::Error(vehicle->GetGameObject()->Name() + ": no driver skeleton to seat the player in");
        return nullptr;
    }
    skeletonInVehicle = rig;
    return hips;
}

HitEntity* PlayerInteractionsManager::CurrentDriver() const {
    const Character::Player* p = GetPlayer();
    return p ? p->InitiatedDriverStatus.Get() : nullptr;
}

bool PlayerInteractionsManager::LastVehicleHasRadio() const { return HasRadio(LastDrivableVehicle.Get()); }

// --- the vehicles near the player

void PlayerInteractionsManager::NewNearestVehicle(DrivableVehicle* vehicle) {
    if (!vehicle) return;
    // Duplicates are dropped, so a vehicle reported again keeps its first position. SlowUpdate
    // depends on that order, because it measures the others against the front entry.
    for (const auto& v : nearestVehicles)
        if (v.Get() == vehicle) return;
    nearestVehicles.emplace_back(vehicle);
}

void PlayerInteractionsManager::ClearNearestVehicle() { nearestVehicles.clear(); }

void PlayerInteractionsManager::SlowUpdate() {
    // While the player rides, neither the list nor the buttons are touched, so the get-out button
    // set at entry stays and LastDrivableVehicle remains the vehicle being ridden.
    if (inVehicle) return;
    // Vehicles that no longer exist leave the list first; the code below uses the remaining
    // handles without a null check.
    std::erase_if(nearestVehicles, [](const auto& v) { return !v.Get(); });
    const Character::Player* p = GetPlayer();
    if (nearestVehicles.empty() || !InteractionsAllowed() || !p) {
        SwitchInOutVehicleButtons(false, false, false, false);
        return;
    }
    const Vector3 at = p->GetTransform()->Position();
    auto distance = [&](const DrivableVehicle* v) { return (v->GetTransform()->Position() - at).Magnitude(); };
    if (nearestVehicles.size() == 1) {
        DrivableVehicle* v = nearestVehicles.front().Get();
        // A lone vehicle that cannot be entered right now stays listed and leaves the buttons as
        // they are, so it can be offered on a later pass.
        if (!v->IsAbleToEnter()) return;
        if (distance(v) < distanceForDisableGetIn) {
            LastDrivableVehicle = v;
            SwitchInOutVehicleButtons(true, false, false, NpcDriver(v) != nullptr);
        } else {
            nearestVehicles.clear();
            SwitchInOutVehicleButtons(false, false, false, false);
        }
        return;
    }
    // During the walk to a door the target must stay the same, otherwise the takeover at the end
    // would act on a different vehicle from the one walked to.
    if (p->MoveToCar) return;
    // The last listed vehicle within reach and not farther than the first one listed.
    const float first = distance(nearestVehicles.front().Get());
    // The index moves on only when nothing was erased, since erasing shifts the next vehicle into
    // the current slot. If the whole list is emptied here, the buttons are hidden on the next
    // pass.
    for (size_t i = 0; i < nearestVehicles.size();) {
        DrivableVehicle* v = nearestVehicles[i].Get();
        const float d = distance(v);
        if (d >= distanceForDisableGetIn) {
            nearestVehicles.erase(nearestVehicles.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Each match overwrites the one before. With distances 4, 2 and 3 in list order, all three
        // pass the test against 4 and the third is chosen, although the second is nearer. A front
        // vehicle that was erased as too far still supplies the limit, so any vehicle within reach
        // then passes.
        if (v->IsAbleToEnter() && d <= first) {
            LastDrivableVehicle = v;
            SwitchInOutVehicleButtons(true, false, false, NpcDriver(v) != nullptr);
        }
        ++i;
    }
}

// --- buttons

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait, bool hasDrive) {
    const auto* human = dynamic_cast<const Human*>(Player.Get());
    // A transformer's buttons are left alone, and the remembered states stay unchanged too.
    if (human && human->IsTransformer) return;
    engine::GameObject* in = GetInVehicleButton.Get();
    engine::GameObject* out = GetOutVehicleButton.Get();
    if (!in || !out) {
        if (!buttonsMissingWarned) engine::Log::Warning("GetOutButton or GetInButton is not set");
        buttonsMissingWarned = true;
        return;
    }
    // Stored before the wait is considered, because SetButtonsAfterWait reads this member rather
    // than the argument of the call that started it.
    currentStateForGetInButton = vehicleIn;
    if (const DrivableVehicle* v = LastDrivableVehicle.Get()) SwitchSpriteOnGetInButton(v->GetVehicleType());
    // After an exit, outFromCar sends every request through the wait, even one that did not ask
    // for it. Otherwise the next SlowUpdate would change the buttons at once and cut the delay
    // short.
    if (wait || outFromCar) {
        if (!GetGameObject()->ActiveInHierarchy()) return;
        pendingGetOutState = vehicleOut;
        // One routine serves all requests made during the wait. Later ones replace the stored
        // states without extending the delay: if get-in is asked for and then withdrawn before the
        // time is up, the button ends up hidden.
        if (!buttonsWaiting) {
            buttonsWaiting = true;
            StartRoutine(SetButtonsAfterWait());
        }
        return;
    }
    in->SetActive(vehicleIn && !(ReviewMode() && hasDrive));
    out->SetActive(vehicleOut);
}

// Both buttons take the states asked for last, and the wait ends.
engine::Routine PlayerInteractionsManager::SetButtonsAfterWait() {
    co_await engine::WaitForSeconds{ButtonWaitTime};
    buttonsWaiting = false;
    if (engine::GameObject* b = GetInVehicleButton.Get()) b->SetActive(currentStateForGetInButton);
    if (engine::GameObject* b = GetOutVehicleButton.Get()) b->SetActive(pendingGetOutState);
    outFromCar = false;
}

void PlayerInteractionsManager::ResetGetInOutButtons() {
    SwitchInOutVehicleButtons(true, false, true, false);
    sitInVehicle = false;
    // Stays set until the delayed routine has applied the buttons, so requests made in between are
    // held back as well.
    outFromCar = true;
    inVehicle = false;
}

void PlayerInteractionsManager::SwitchSpriteOnGetInButton(VehicleType type) {
    engine::GameObject* button = GetInVehicleButton.Get();
    auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    const std::shared_ptr<engine::Sprite>* sprite = nullptr;
    switch (type) {
        case VehicleType::Car: sprite = &GetInSprites.Car; break;
        case VehicleType::Motorbike: sprite = &GetInSprites.Motorbike; break;
        case VehicleType::Bicycle: sprite = &GetInSprites.Bicycle; break;
        case VehicleType::Tank: sprite = &GetInSprites.Tank; break;
        case VehicleType::Copter: sprite = &GetInSprites.Copter; break;
        case VehicleType::Boat: sprite = &GetInSprites.Boat; break;
        case VehicleType::Mech: sprite = &GetInSprites.Mech; break;
        // A kind without its own sprite, or with an empty one, keeps whatever picture the button
        // showed before.
        default: break;
    }
    if (sprite && *sprite) image->SetSprite(*sprite);
}

// --- the walk-to obstacles

void PlayerInteractionsManager::AddObstacle(DrivableVehicle* vehicle) {
    // Listed only when the vehicle reports that it added an obstacle, so RemoveObstacles undoes
    // just what was done here.
    if (vehicle && vehicle->AddObstacle()) vehiclesWithObstacles.emplace_back(vehicle);
}

void PlayerInteractionsManager::RemoveObstacles() {
    for (const auto& v : vehiclesWithObstacles)
        if (DrivableVehicle* vehicle = v.Get()) vehicle->RemoveObstacle();
    vehiclesWithObstacles.clear();
}

// --- getting in

void PlayerInteractionsManager::GetIntoVehicle() {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    Character::Player* player = GetPlayer();
    const AnimationController* c = animationController();
    // An animation controller is required and must report the player on the ground; a missing one
    // refuses entry just as being airborne does. An entry already under way, a running blend or a
    // kick also refuse it.
    if (!vehicle || !player || (c && c->tweakStart) || inVehicle || MovePlayerToVehicle || !vehicle->IsAbleToEnter() ||
        SuperKick::isInKickState || !(c && c->AnimOnGround))
        return;
    if (auto* sdk = GlobalComponent::SDKManager::Existing())
        sdk->RecoredPoint(GlobalComponent::SDKManager::SDKPOINT_TYPE::GET_IN_VECHILE, "");
    const VehicleType type = vehicle->GetVehicleType();
    // Sorts the kinds before anything is changed on the vehicle. Four kinds go on to the walk
    // below, tanks and mechs have no walk and are taken over at once with the body hidden, and the
    // rest are ignored.
    switch (type) {
        case VehicleType::Car:
        case VehicleType::Motorbike:
        case VehicleType::Bicycle:
        case VehicleType::Copter: break;
        case VehicleType::Tank:
        case VehicleType::Mech:
            ShowBodyModel(*player, false);
            InteractionWithVehicle();
            return;
        default: return;
    }
    Transform* door = EnterPoint(vehicle, 0);
    Transform* t = vehicle->GetTransform();
    switch (type) {
        case VehicleType::Car:
            skeletonOfCharacter = player->GetTransform()->Find(kRigName);
            break;
        case VehicleType::Motorbike: {
            // The dot product of the two up vectors is the cosine of the lean. At 45 degrees it is
            // about 0.71 and the bike stays where it is; at 80 degrees it is about 0.17, so the
            // bike is lifted by one unit to have room when it is turned upright.
            if (Vector3::Dot(t->Up(), Vector3::Up()) <= kBikeLyingDot) t->SetPosition(t->Position() + Vector3::Up());
            for (auto* wheel : vehicle->GetComponentsInChildren<Vehicle::SimpleWheelController>(true))
                wheel->ResetWheelCollider();
            // Looking along its own forward direction keeps the heading but removes the roll. The
            // frozen Z rotation and zero velocity then stop the bike from falling over or rolling
            // off while the player walks up.
            t->LookAt(t->Position() + t->Forward() * 2);
            if (engine::Rigidbody* rb = vehicle->MainRigidbody()) {
                rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
                rb->SetVelocity(Vector3::Zero());
            }
            // Point 0 serves the left side and point 1 the right. A bike without a second point is
            // entered from point 0 on either side.
            if (!vehicle->PointOnTheLeft(player->GetTransform()->Position()))
                if (Transform* right = EnterPoint(vehicle, 1)) door = right;
            break;
        }
        case VehicleType::Bicycle:
        case VehicleType::Copter: {
            const Vector3 e = t->Rotation().EulerAngles();
            // Only the roll is cleared; pitch and heading stay, so a vehicle parked on a slope
            // keeps its slant.
            t->SetRotation(Quaternion::Euler(e.x, e.y, 0));
            if (type == VehicleType::Bicycle)
                if (engine::Rigidbody* rb = vehicle->MainRigidbody())
                    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
            break;
        }
        default: break;
    }
    if (!door) {
        engine::Log::Error(vehicle->GetGameObject()->Name() + ": no point to enter from");
        return;
    }
    tweakTimeOut = TweakTimeOut(type);
    // Set only once a door is known, so a vehicle without entry points starts no walk and gets no
    // obstacle. The player walks to CarToMove, and the obstacle stays until InteractionWithVehicle
    // removes it.
    player->MoveToCar = MoveToCar = true;
    player->CarToMove = door;
    AddObstacle(vehicle);
}

void PlayerInteractionsManager::InteractionWithVehicle() {
    // Comes before every early return, so an entry that is refused below does not leave an
    // obstacle on the vehicle.
    RemoveObstacles();
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    Character::Player* player = GetPlayer();
    if (!vehicle || !player || inVehicle || !InteractionsAllowed()) return;
    if (MassacreTaskActive()) {
        Feed(GlobalComponent::MessageType::Custom, kMassacreText);
        return;
    }
    Vehicle::DummyDriver* npc = NpcDriver(vehicle);
    // True only for a living driver who must be thrown out. An empty vehicle and one with a dead
    // driver are entered the normal way, though a dead driver is still removed further down.
    forceEnter = npc && !npc->DriverDead && npc->HaveDriver();
    if (ReviewMode() && forceEnter) return;
    if (HasRadio(vehicle))
        if (GlobalComponent::RadioManager* radio = GlobalComponent::RadioManager::Instance()) radio->EnableRadio();

    MovePlayerToVehicle = true;
    // Must come before RecordSkeletons, because the seated skeleton is reached through the
    // controller of the driven vehicle. Without one, GetDriverHips finds no seat and the body is
    // not blended.
    vehicle->Drive(player);
    RecordSkeletons(*player, vehicle);

    // The world pose is kept, so the player does not jump at this moment, but from now on moves
    // along with the vehicle while Update closes the remaining distance.
    player->GetTransform()->SetParent(vehicle->GetTransform(), true);
    player->GetInOutVehicle(true, forceEnter, vehicle, false);
    if (Vehicle::VehicleController* controller = vehicle->Controller()) controller->Animate(vehicle);
    const bool bikeWithRider = vehicle->GetVehicleType() == VehicleType::Motorbike && npc;
    // The delay applies to a motorbike with a driver object on it, dead or alive; other entries
    // change the driver status with no delay.
    player->ProceedDriverStatus(vehicle, true, bikeWithRider ? GetInMotorcycleAnimationLength : 0);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true, false);
    if (npc) npc->InitOutOfVehicle(forceEnter, player, IsReplaceOnRagdollAfterAnimation(), true, false);
    // Set after the whole takeover. From here SlowUpdate stops choosing vehicles, a second entry
    // is refused, and GetPlayerPosition answers with the vehicle's place.
    inVehicle = true;
    RefreshQuestArrow();
}

float PlayerInteractionsManager::TweakTimeOut(VehicleType type) const {
    switch (type) {
        case VehicleType::Motorbike:
        case VehicleType::Bicycle: return MotocycleTweakingTime;
        case VehicleType::Copter: return HelicopterTweakingTime;
        // Cars, tanks, mechs and any other kind share the car's time.
        default: return CarTweakingTime;
    }
}

void PlayerInteractionsManager::RecordSkeletons(Character::Player& player, DrivableVehicle* vehicle) {
    // Entries that skip the walk (tanks, mechs, the instant one) blend for their kind's time too.
    tweakTimeOut = TweakTimeOut(vehicle->GetVehicleType());
    tweakTimer = 0;
    skeletonOfCharacter = player.GetTransform()->Find(kRigName);
    characterHips = skeletonOfCharacter.Get() ? skeletonOfCharacter.Get()->Find(kHipsName) : nullptr;
    if (Transform* hips = characterHips.Get()) {
        // The hips' place on the player's own rig has to be taken before the blending moves them
        // under the seat's parent. ResetCharacterHipsPlace uses these values to restore the body
        // on exit.
        hipsRestPosition = hips->LocalPosition();
        hipsRestRotation = hips->LocalRotation();
    }
    // Not every vehicle has a separate seat for a forced entry, so the previous vehicle's seat
    // must not survive into this ride.
    ForcedriverHips.Reset();
    if (vehicle->GetVehicleType() == VehicleType::Bicycle) {
        // A bicycle carries the rig directly on its own object, so it is not looked up through the
        // controller's model data, and it has no separate seat for a forced entry.
        skeletonInVehicle = RigOf(vehicle->GetGameObject());
        driverHips = skeletonInVehicle.Get() ? skeletonInVehicle.Get()->Find(kHipsName) : nullptr;
        return;
    }
    driverHips = GetDriverHips(vehicle);
    const Vehicle::VehicleController* controller = vehicle->Controller();
    if (const Vehicle::VehicleSpecific* data = controller ? controller->VehicleSpecific.Get() : nullptr)
        if (Transform* rig = RigOf(data->PlayerForceCarSkeleton())) ForcedriverHips = rig->Find(kHipsName);
}

Transform* PlayerInteractionsManager::SeatHips() const {
    // The forced-entry seat is used only when a living driver is being thrown out and the model
    // provides one; otherwise the ordinary seat is returned, possibly null.
    if (forceEnter && ForcedriverHips.Get()) return ForcedriverHips.Get();
    return driverHips.Get();
}

void PlayerInteractionsManager::SnapToSeat() {
    Transform* hips = characterHips.Get();
    Transform* seat = SeatHips();
    if (!hips || !seat) return;
    // A share of 1 copies the seat pose in one step. The hips are moved under the seat's parent
    // first, then the bones below them take the sample's rotations.
    MoveCharacterToSitPosition(hips, seat, 1);
    TweakingSkeleton(hips, seat, 1);
    sitInVehicle = true;
}

void PlayerInteractionsManager::InstantEnterVehicle(DrivableVehicle* vehicle, bool isTransformer) {
    Character::Player* player = GetPlayer();
    if (!vehicle || !player) return;
    LastDrivableVehicle = vehicle;
    if (HasRadio(vehicle))
        if (GlobalComponent::RadioManager* radio = GlobalComponent::RadioManager::Instance()) radio->EnableRadio();
    // The seated skeleton comes with the driving controller's model data: take the wheel first.
    vehicle->Drive(player);
    // A transformer is neither parented to the vehicle nor given a seat pose. InstantExitVehicle
    // therefore cannot find its vehicle through the parent and falls back to the last one.
    if (!isTransformer) {
        RecordSkeletons(*player, vehicle);
        player->GetTransform()->SetParent(vehicle->GetTransform(), true);
        // The hips join the seat's parent at once but keep their world pose; the visible move onto
        // the seat is left to the blending.
        if (Transform* hips = characterHips.Get())
            if (Transform* seat = SeatHips()) hips->SetParent(seat->Parent(), true);
    }
    MovePlayerToVehicle = true;
    player->GetInOutVehicle(true, forceEnter, vehicle, false);
    player->ProceedDriverStatus(vehicle, true, 0);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true, false);
    if (const Vehicle::VehicleSpecific* data = ModelData(vehicle))
        Feed(GlobalComponent::MessageType::SitInCar, VehicleListName(data->Name));
    inVehicle = true;
    RefreshQuestArrow();
}

// --- each frame: the final approach and the seat blending

void PlayerInteractionsManager::Update() {
    // Runs only between a takeover and the arrival at the entry point. Losing the vehicle or the
    // player, or finding no point at all, ends the pull so that it cannot block later entries.
    if (!MovePlayerToVehicle) return;
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    Character::Player* player = GetPlayer();
    if (!vehicle || !vehicle->GetGameObject()->ActiveInHierarchy() || !player) {
        MovePlayerToVehicle = false;
        return;
    }
    size_t index = 0;
    // The point is chosen again each frame: a motorbike by the side the player is on, a forced
    // entry by index 3, anything else by index 0. A missing point falls back to index 0.
    if (vehicle->GetVehicleType() == VehicleType::Motorbike) {
        index = vehicle->PointOnTheLeft(player->GetTransform()->Position()) ? 0 : 1;
    } else if (forceEnter) {
        if (vehicle->VehiclePoints.EnterFromPositions.size() < 4) engine::Log::Info(kNoCarjackPoint);
        else index = 3;
    }
    const Transform* point = EnterPoint(vehicle, index);
    if (!point) point = EnterPoint(vehicle, 0);
    if (!point) {
        MovePlayerToVehicle = false;
        return;
    }
    Transform* t = player->GetTransform();
    // Each frame covers a share of the remaining distance. With a speed of 5 and a frame of 0.02 s
    // that is a tenth; the cap at 1 keeps a very long frame from counting as more than the full
    // way.
    const float step = std::min(1.f, engine::Time::DeltaTime() * MovePlayerToVehicleSpeed);
    t->SetPosition(Vector3::Lerp(t->Position(), point->Position(), step));
    t->SetRotation(Quaternion::Slerp(t->Rotation(), point->Rotation(), RotatePlayerToVehicleSpeed));
    // The limit is on the squared distance, so it is about 0.32 units: at 0.3 (0.09 squared) the
    // player snaps to the point, at 0.4 (0.16) the pull goes on. The snap is needed because a pull
    // by shares only creeps closer.
    if ((t->Position() - point->Position()).SqrMagnitude() < 0.1f) {
        MovePlayerToVehicle = false;
        t->SetPositionAndRotation(point->Position(), point->Rotation());
        // The agent would otherwise go on steering the player's transform against the vehicle that
        // now carries it.
        if (engine::NavMeshAgent* agent = player->agent.Get()) agent->SetEnabled(false);
    }
}

void PlayerInteractionsManager::LateUpdate() {
    AnimationController* c = animationController();
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    if (!c || !c->tweakStart || !vehicle) return;
    // A running animator would write its own pose over the blended bones on the next frame.
    if (engine::Animator* an = c->MainAnimator.Get()) an->SetEnabled(false);
    // The blend has a time limit and does not test whether the pose was reached. With a limit of 1
    // s and frames of 0.25 s, five calls bring the timer to 1.25 and the sixth ends it; that last
    // call still blends once more below.
    if (tweakTimer > tweakTimeOut) {
        c->tweakStart = false;
        tweakTimer = 0;
        if (vehicle->GetVehicleType() != VehicleType::Motorbike) SetHolders(false, true, false);
    } else {
        tweakTimer += engine::Time::DeltaTime();
    }
    SetHolders(false, false, true);
    sitInVehicle = true;
    TweakingTic = vehicle->ToSitPositionLerpTic;
    Transform* hips = characterHips.Get();
    Transform* seat = driverHips.Get();
    if (hips && seat) {
        MoveCharacterToSitPosition(hips, seat, TweakingTic);
        TweakingSkeleton(hips, seat, TweakingTic);
    }
    vehicle->SetPlayerStats(false);
}

void PlayerInteractionsManager::MoveCharacterToSitPosition(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    // Sharing the seat's parent makes the hips follow the moving vehicle. The world pose is kept,
    // so the change of parent itself cannot be seen.
    if (character->Parent() != sample->Parent()) character->SetParent(sample->Parent(), true);
    // Below 1 the share is taken from what remains at each call, so the approach slows down. With
    // 0.2, about 11 percent of the distance is left after ten calls; with 1 the pose is exact at
    // once.
    if (tic < 1) {
        character->SetPosition(Vector3::Lerp(character->Position(), sample->Position(), tic));
        character->SetRotation(Quaternion::Slerp(character->Rotation(), sample->Rotation(), tic));
    } else {
        character->SetPositionAndRotation(sample->Position(), sample->Rotation());
    }
}

void PlayerInteractionsManager::TweakingSkeleton(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    // World rotations are set from the parent down, since turning a bone also turns its children,
    // which are then corrected in turn. Only rotations are copied, so the bones keep the player's
    // own lengths.
    character->SetRotation(tic < 1 ? Quaternion::Slerp(character->Rotation(), sample->Rotation(), tic)
                                   : sample->Rotation());
    for (int32_t i = 0; i < character->ChildCount(); ++i) {
        Transform* child = character->GetChild(i);
        // Bones are paired by name. One without a counterpart keeps its pose relative to its
        // parent, and nothing below it is visited.
        if (Transform* match = sample->Find(child->GetGameObject()->Name())) TweakingSkeleton(child, match, tic);
    }
}

void PlayerInteractionsManager::ResetCharacterHipsPlace() {
    Transform* hips = characterHips.Get();
    Transform* rig = skeletonOfCharacter.Get();
    if (!hips || !rig) return;
    // The local values only make sense under the original rig, so the parent is restored first. If
    // no entry recorded a skeleton, nothing happens.
    hips->SetParent(rig, false);
    hips->SetLocalPosition(hipsRestPosition);
    hips->SetLocalRotation(hipsRestRotation);
}

void PlayerInteractionsManager::SwitchSkeletons(bool on, bool isAnimatorRebind) {
    Transform* character = skeletonOfCharacter.Get();
    Transform* vehicleSkeleton = skeletonInVehicle.Get();
    const Character::Player* player = GetPlayer();
    if (!character || !player) return;
    if (on) {
        if (!vehicleSkeleton) return;
        Transform* parent = vehicleSkeleton->Parent();
        character->SetParent(parent, true);
        vehicleSkeleton->SetParent(parent, true);
        // The bones have moved to another place in the hierarchy, so the animator has to find them
        // again.
        if (isAnimatorRebind)
            if (const DrivableVehicle* v = LastDrivableVehicle.Get())
                if (auto* an = v->GetComponentInChildren<engine::Animator>(true)) an->Rebind();
        return;
    }
    // The player's rig goes back under the root model, or under the player object when there is
    // none, and its local offset is cleared after the rebind so it stands exactly at its parent.
    engine::GameObject* model = player->rootModel.Get() ? player->rootModel.Get() : player->GetGameObject();
    character->SetParent(model->GetTransform(), false);
    if (isAnimatorRebind)
        if (auto* an = model->GetComponent<engine::Animator>()) an->Rebind();
    character->SetLocalPosition(Vector3::Zero());
    character->SetLocalRotation(Quaternion::Identity());
}

// --- getting out

void PlayerInteractionsManager::GetOutFromVehicle(bool isRaggdol) {
    if (auto* highlights = GlobalComponent::UIHighlightsManager::Instance())
        highlights->ActivateExitCarButtonHighlights(false);
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    Character::Player* player = GetPlayer();
    // A dead player may leave at any stage, even in the middle of an entry; a living one must be
    // fully seated.
    if (!vehicle || !player || !(IsPossibleGetOut() || player->Dead)) return;
    // Deep water overrides the kind of vehicle: no jump and no speed test. The body is shown again
    // because a tank or mech may have hidden it on entry.
    if (vehicle->DeepInWater) {
        player->GetTransform()->SetParent(nullptr, true);
        ResetCharacterHipsPlace();
        ShowBodyModel(*player, true);
        player->GetInOutVehicle(false, false, vehicle, true);
        player->ResetRotation();
    } else {
        KindExit(*player, vehicle, isRaggdol);
    }
    FinishExit(*player, vehicle, isRaggdol, false);
}

void PlayerInteractionsManager::KindExit(Character::Player& player, DrivableVehicle* vehicle, bool isRaggdol) {
    Vehicle::VehicleController* controller = vehicle->Controller();
    const float speed = SpeedOf(vehicle);
    Transform* t = player.GetTransform();
    switch (vehicle->GetVehicleType()) {
        case VehicleType::Car:
            SetHolders(true, true, true);
            // A car at speed is jumped from only if it has an exit animation; otherwise it is
            // stopped first and the player steps out. Without a controller, the step-out gets the
            // same last argument as when the controller does not allow the exit.
            if (speed >= DropFromSpeedCar && vehicle->HasExitAnimation()) {
                ResetCharacterHipsPlace();
                player.JumpOutFromVehicle(true, jumpOutCarTime, true, true, false, false, vehicle);
            } else {
                if (controller) controller->StopVehicle(true);
                ResetCharacterHipsPlace();
                player.GetInOutVehicle(false, false, vehicle, controller ? !controller->EnabledToExit() : true);
                player.ResetRotation();
            }
            break;
        case VehicleType::Motorbike:
            // A fast bike is jumped from, with a further flag once the higher speed is reached
            // too. A ragdoll exit takes the other branch at any speed and stops the bike. In a
            // jump the body is detached first so that the bike does not drag it along.
            if (speed >= DropFromSpeedMoto && !isRaggdol) {
                t->SetParent(nullptr, true);
                ResetCharacterHipsPlace();
                player.ResetRotation();
                player.JumpOutFromVehicle(true, JumpOutFromMotoAnimationLenght, speed >= DropFromSpeedFastMoto, true, false,
                                          false, vehicle);
                if (engine::Rigidbody* rb = vehicle->MainRigidbody())
                    rb->SetConstraints(engine::RigidbodyConstraints::None);
            } else {
                ResetCharacterHipsPlace();
                player.ResetRotation();
                vehicle->StopVehicle();
                player.GetInOutVehicle(false, false, vehicle, isRaggdol);
            }
            break;
        case VehicleType::Bicycle:
            ResetCharacterHipsPlace();
            SwitchSkeletons(false, true);
            player.GetInOutVehicle(false, false, vehicle, false);
            break;
        case VehicleType::Tank:
        case VehicleType::Mech:
            ResetCharacterHipsPlace();
            ShowBodyModel(player, true);
            player.GetInOutVehicle(false, false, vehicle, false);
            if (vehicle->GetVehicleType() == VehicleType::Mech)
                if (auto* cams = Camera::CameraManager::Instance())
                    if (Camera::CameraMode* mode = cams->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
            break;
        case VehicleType::Copter:
            ResetCharacterHipsPlace();
            // On the ground the player steps out; in the air the same request becomes a jump with
            // its own animation length.
            if (vehicle->OnGround) player.GetInOutVehicle(false, false, vehicle, false);
            else player.JumpOutFromVehicle(true, JumpOutFromHelicopterAnimationLenght, false, false, true, true, vehicle);
            break;
        // Other kinds have no exit of their own here, but FinishExit still vacates the vehicle and
        // resets the flags.
        default: break;
    }
}

// What every exit shares once the body is on its way out. A death at the wheel keeps the dead
// camera and does not offer the vehicle again.
void PlayerInteractionsManager::FinishExit(Character::Player& player, DrivableVehicle* vehicle, bool isRaggdol,
                                           bool death) {
    if (HasRadio(vehicle))
        if (GlobalComponent::RadioManager* radio = GlobalComponent::RadioManager::Instance()) radio->DisableRadio();
    if (!death)
        if (auto* cams = Camera::CameraManager::Instance()) {
            cams->ResetCameraMode();
            if (Camera::CameraMode* mode = cams->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
            // With a ragdoll the camera's target is not moved to the player object here.
            if (!isRaggdol) cams->SetCameraTarget(player.GetTransform());
        }
    Input::Controls::SetControlsSubPanel(Input::ControlsType::Character, 0);
    vehicle->GetOut();
    player.ProceedDriverStatus(vehicle, false, 0);
    // Asked after GetOut, so the answer is about the vacated vehicle. The button appears only
    // after the wait, so a tap on get-out does not land on get-in straight away.
    if (!death && vehicle->IsAbleToEnter()) SwitchInOutVehicleButtons(true, false, true, false);
    outFromCar = true;
    inVehicle = false;
    RefreshQuestArrow();
    sitInVehicle = false;
    SetHolders(true, true, false);
    if (!death) player.ResetRotation();
}

Vehicle::DrivableVehicle* PlayerInteractionsManager::InstantExitVehicle(bool isTransformer) {
    (void)isTransformer;
    Character::Player* player = GetPlayer();
    // The vehicle is found through the player's parent first, which holds even if
    // LastDrivableVehicle has changed; the last vehicle is only the fallback while inVehicle is
    // set. With neither, the flag is cleared and null tells the caller there was nothing to leave.
    Transform* parent = player ? player->GetTransform()->Parent() : nullptr;
    DrivableVehicle* vehicle = parent ? parent->GetComponentInParent<DrivableVehicle>() : nullptr;
    if (!vehicle && inVehicle) vehicle = LastDrivableVehicle.Get();
    if (!vehicle || !player) {
        inVehicle = false;
        return nullptr;
    }
    if (Vehicle::VehicleController* controller = vehicle->Controller()) controller->StopVehicle(true);
    ResetCharacterHipsPlace();
    player->GetTransform()->SetParent(nullptr, true);
    player->GetInOutVehicle(false, false, vehicle, false);
    player->ResetRotation();
    if (HasRadio(vehicle))
        if (GlobalComponent::RadioManager* radio = GlobalComponent::RadioManager::Instance()) radio->DisableRadio();
    if (auto* cams = Camera::CameraManager::Instance()) {
        cams->ResetCameraMode();
        cams->SetCameraTarget(player->GetTransform());
    }
    Input::Controls::SetControlsByType(Input::ControlsType::Character);
    vehicle->GetOut();
    player->ProceedDriverStatus(vehicle, false, 0);
    outFromCar = true;
    inVehicle = false;
    RefreshQuestArrow();
    sitInVehicle = false;
    return vehicle;
}

// --- death at the wheel

void PlayerInteractionsManager::DieInCar() {
    if (!inVehicle) return;
    if (PlayerDieManager* die = PlayerDieManager::Instance()) {
        // Must be set before OnPlayerDie, which takes the cause at the moment of death; set later,
        // a death at the wheel would be reported like one on foot.
        die->dieInCar = true;
        die->OnPlayerDie();
    }
    if (Camera::CameraManager* cams = Camera::CameraManager::Instance()) cams->SetMode(Camera::Type::Dead, false);
    Character::Player* player = GetPlayer();
    // A transformer leaves by the instant exit, with no jump or ragdoll of its own.
    if (player && player->IsTransformer) {
        InstantExitVehicle(false);
        return;
    }
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    if (!player || !vehicle) {
        inVehicle = false;
        return;
    }
    // One exit: the dead body leaves by the kind's own way, never through the normal get-out.
    Transform* t = player->GetTransform();
    switch (vehicle->GetVehicleType()) {
        case VehicleType::Car:
            ResetCharacterHipsPlace();
            // A car without an exit animation gives a length of 0, so the body does not wait for a
            // movement that is not there.
            player->JumpOutFromVehicle(false, vehicle->HasExitAnimation() ? JumpOutFromCarAnimationLenght : 0, true, true,
                                       false, false, vehicle);
            break;
        case VehicleType::Motorbike:
        case VehicleType::Copter:
            t->SetParent(nullptr, true);
            ResetCharacterHipsPlace();
            player->ReplaceOnRagdoll(false);
            break;
        case VehicleType::Bicycle:
            ResetCharacterHipsPlace();
            SwitchSkeletons(false, true);
            player->ReplaceOnRagdoll(false);
            break;
        default: break;
    }
    // The exit counts as both a ragdoll and a death: the flags, radio and vehicle are cleaned up,
    // while the camera set above and the player's rotation are left as they are.
    FinishExit(*player, vehicle, true, true);
}

// --- teleport

bool PlayerInteractionsManager::TeleportPlayerToPosition(const Vector3& position, const Quaternion& rotation) {
    if (!GetPlayer()) return false;
    // A newer request replaces one that is still waiting, so the player does not land at the older
    // place afterwards. True means only that the teleport was started; the arrival may come later.
    StopRoutine(teleportRoutine);
    teleportRoutine = StartRoutine(Teleport(position, rotation));
    return true;
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(const Vector3& position) {
    return TeleportPlayerToPosition(position, Quaternion::Identity());
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(Transform* targetTransform) {
    if (!targetTransform) return false;
    return TeleportPlayerToPosition(targetTransform->Position(), targetTransform->Rotation());
}

bool PlayerInteractionsManager::TeleportMustWait() const {
    const Character::Player* player = GetPlayer();
    const AnimationController* c = animationController();
    const bool ragdoll = player && player->CurrentRagdoll() && !player->GetGameObject()->ActiveSelf();
    // Moving the player during an entry, an exit or a jump would be undone by the code still
    // steering the body or would tear it from its vehicle. A ragdoll standing in for the inactive
    // player has to finish as well.
    return inVehicle || MovePlayerToVehicle || (c && c->IsGettingInOrOut()) || (player && player->IsJumpingOut()) ||
           ragdoll;
}

engine::Routine PlayerInteractionsManager::Teleport(Vector3 position, Quaternion rotation) {
    while (TeleportMustWait()) co_await engine::WaitForSeconds{kTeleportStep};
    // Fetched only after the wait, since the active player may have changed or gone in the
    // meantime; without one the request ends with no move.
    Character::Player* player = GetPlayer();
    if (!player) co_return;
    engine::GameObject* go = player->GetGameObject();
    // Switching the object off and on gives its components a disable and an enable around the
    // jump, instead of a sudden leap while they run. The player ends up active whatever the state
    // was before.
    go->SetActive(false);
    player->GetTransform()->SetPositionAndRotation(position, rotation);
    go->SetActive(true);
}

}  // namespace Game::Character
