/*
 * Keeps the record of which player body is in use and swaps that body for another model and back.
 * Start fills a default and a current set of handles from the Player found in the scene. The
 * queries mostly read the current set, while the default set lets ResetPlayer bring the original
 * body back. SwitchPlayer and ResetPlayer share one path: leave the vehicle and the ragdoll,
 * exchange the body and its ragdoll, let UseModel point everything at the new body, then reset the
 * camera. The default set-up has to come before a switch, because UseModel hands the default
 * helper to the UI set-up.
 */
#include "game/player/PlayerManager.h"

#include <algorithm>

#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/BaseProfile.h"
#include "game/core/PlayerLocation.h"
#include "game/economy/IQuitWeaponRelease.h"
#include "game/economy/StuffHelper.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/RagdollStatus.h"
#include "game/player/AnimationController.h"
#include "game/player/HitEntity.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerSetuperHelper.h"

namespace Game::Character {

namespace {

// At quit the default holder gives its loaded cartridge back before the full save.
class QuitRelease final : public GlobalComponent::IQuitWeaponRelease {
public:
    void DeInitDefaultWeaponController() override {
        const PlayerManager* pm = PlayerManager::Instance();
        if (Weapons::WeaponController* w = pm ? pm->DefaultWeaponController.Get() : nullptr) w->Deinitialization();
    }
};

// Lives as long as the program, so the pointer installed in Awake stays valid and OnDestroy can
// recognise it by address.
QuitRelease quitRelease;

// A null model gives an empty handle, so the result of MakeRagdoll can be passed in without a
// test.
engine::Handle<Shop::StuffHelper> StuffHelperOf(engine::GameObject* model) {
    return engine::Handle<Shop::StuffHelper>(model ? model->GetComponentInChildren<Shop::StuffHelper>(true) : nullptr);
}

}  // namespace

GlobalComponent::SceneSlot<PlayerManager> PlayerManager::instance{"PlayerManager"};

PlayerManager* PlayerManager::Instance() { return instance.Get(); }

void PlayerManager::Awake() {
    instance.Claim(this);
    // The lambda looks the manager up at each call and captures nothing, so it holds no pointer to
    // a destroyed manager. Without a manager or an active player it answers nullopt, not a zero
    // position.
    GlobalComponent::PlayerLocation::Source = []() -> std::optional<engine::Vector3> {
        const PlayerManager* pm = Instance();
        const Character::Player* player = pm ? pm->ActivePlayer() : nullptr;
        if (!player) return std::nullopt;
        return player->GetTransform()->Position();
    };
    GlobalComponent::IQuitWeaponRelease::Install(&quitRelease);
}

// The slot is released first, so the tests below ask whether another manager holds it; if one
// does, the hooks stay for it. The quit hook is also left alone when something other than
// quitRelease has been installed.
void PlayerManager::OnDestroy() {
    instance.Release(this);
    if (!instance.Get()) GlobalComponent::PlayerLocation::Source = nullptr;
    if (!instance.Get() && GlobalComponent::IQuitWeaponRelease::Current() == &quitRelease)
        GlobalComponent::IQuitWeaponRelease::Install(nullptr);
}

void PlayerManager::Start() { SetDefualtPlayer(); }

// Does its work once: the flag goes up before the search, so a run that finds no player still
// counts as done, and GetDefaultHelper lowers the flag to try again. When no Player is found, the
// body handles keep their earlier values.
void PlayerManager::SetDefualtPlayer() {
    if (defaultSetUp) return;
    defaultSetUp = true;
    if (auto* player = engine::FindObjectOfType<Character::Player>()) {
        Player = player;
        DefaulPlayer = player;
        DefaultWeaponController = WeaponController = engine::Handle<Weapons::WeaponController>(player->WeaponController());
        DefaulAnimationController = AnimationController =
            engine::Handle<Character::AnimationController>(player->GetComponent<Character::AnimationController>());
        defaultPlayerInstance = currPlayerInstance = engine::Handle<engine::GameObject>(player->GetGameObject());
        DefaultStuffHelper = CurrentStuffHelper = StuffHelperOf(player->GetGameObject());
        if (auto* pim = PlayerInteractionsManager::Instance()) pim->Player = player;
    }
    // Has to follow the assignment of Player above, since MakeRagdoll copies the ragdoll of the
    // current Player. The test keeps a repeated set-up from making a second copy.
    if (!defaultRagdollInstance.Get()) {
        defaultRagdollInstance = engine::Handle<engine::GameObject>(MakeRagdoll());
        playerRagdollInstance = defaultRagdollInstance;
        DefaultRagdollStuffHelper = StuffHelperOf(defaultRagdollInstance.Get());
        // The ragdoll wears the body's own clothes where nothing is worn.
        if (Shop::StuffHelper* ragdoll = DefaultRagdollStuffHelper.Get())
            if (const Shop::StuffHelper* body = DefaultStuffHelper.Get()) ragdoll->DefaultClotheses = body->DefaultClotheses;
    }
    if (Character::Player* player = DefaulPlayer.Get()) {
        defaultHelper = engine::Handle<PlayerSetuperHelper>(player->GetComponent<PlayerSetuperHelper>());
        if (PlayerSetuperHelper* helper = defaultHelper.Get())
            if (PlayerInitializer* init = helper->Initializer.Get()) init->Initialaize();
        player->UseFPSAim = UseFPSCamera();
    }
    // Remembered here because SwitchPlayer may overwrite ActivateModeOnStart; ResetPlayer writes
    // this value back.
    if (const Camera::CameraManager* cams = Camera::CameraManager::Instance())
        defaulCameraMode = cams->ActivateModeOnStart;
}

// Can be called before Start: it runs the set-up itself, and Start then finds the flag raised and
// returns. While no helper is found, each call searches again and returns null.
PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    if (!defaultHelper.Get()) {
        defaultSetUp = false;
        SetDefualtPlayer();
    }
    return defaultHelper.Get();
}

// Null when Player is empty, and also when it holds a HitEntity that is not a Character::Player.
Character::Player* PlayerManager::ActivePlayer() const { return dynamic_cast<Character::Player*>(Player.Get()); }

// Compares the two handles' objects, so it is also true when both are empty.
bool PlayerManager::PlayerIsDefault() const { return Player.Get() == DefaulPlayer.Get(); }

bool PlayerManager::IsGettingInOrOut() const {
    const Character::AnimationController* c = AnimationController.Get();
    return c && c->IsGettingInOrOut();
}

// False without a weapon controller or when the current weapon is not a ranged one, because the
// cast then gives null.
bool PlayerManager::WeaponIsRecharging() const {
    const Weapons::WeaponController* w = WeaponController.Get();
    const auto* ranged = w ? dynamic_cast<const Weapons::RangedWeapon*>(w->CurrentWeapon()) : nullptr;
    return ranged && ranged->IsRecharging;
}

bool PlayerManager::IsInCar() const {
    const PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    return pim && pim->IsDrivingAVehicle();
}

HitEntity* PlayerManager::PlayerAsTarget() const {
    const PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (pim && pim->inVehicle)
        if (HitEntity* seat = pim->CurrentDriver()) return seat;
    if (const auto* human = dynamic_cast<const Human*>(Player.Get()))
        if (engine::GameObject* rd = human->CurrentRagdoll())
            if (auto* status = rd->GetComponentInChildren<NPC::RagdollStatus>(true)) return status;
    return Player.Get();
}

// Copies the ragdoll named by the current Player, not the default one, and returns it switched
// off. Null when Player is not a Human or names no ragdoll.
engine::GameObject* PlayerManager::MakeRagdoll() {
    const auto* human = dynamic_cast<const Human*>(Player.Get());
    engine::GameObject* original = human ? human->Ragdoll.Get() : nullptr;
    if (!original) return nullptr;
    engine::GameObject* copy = engine::Instantiate(original);
    copy->SetActive(false);
    return copy;
}

// Makes the ragdoll on demand if the handle is empty, for example after its object was destroyed.
// If MakeRagdoll gives null, the next call tries again.
engine::GameObject* PlayerManager::PlayerRagdoll() {
    if (!playerRagdollInstance.Get()) {
        playerRagdollInstance = engine::Handle<engine::GameObject>(MakeRagdoll());
        if (!defaultRagdollInstance.Get()) defaultRagdollInstance = playerRagdollInstance;
    }
    return playerRagdollInstance.Get();
}

bool PlayerManager::UseFPSCamera() const {
    return GlobalComponent::BaseProfile::ResolveValue<bool>(FPSCamKey, true);
}

// The choice is stored even without an active player, and UseModel reads it back for each body it
// sets up. The event fires only when there was a player to change.
void PlayerManager::SetUseFPSCamera(bool use) {
    GlobalComponent::BaseProfile::StoreValue<bool>(use, FPSCamKey);
    if (Character::Player* player = ActivePlayer()) {
        player->UseFPSAim = use;
        PlayerDataUpdateEvent.Invoke();
    }
}

// True means nothing blocks the line. A missing player or target also counts as a clear line, and
// so does zero distance, which would otherwise be a division by zero below.
bool PlayerManager::OnPlayerSignline(const engine::Transform* target) const {
    const HitEntity* player = Player.Get();
    if (!player || !target) return true;
    const engine::Vector3 from = player->GetTransform()->Position() + player->NPCShootVectorOffset();
    const engine::Vector3 d = target->Position() - from;
    const float distance = d.Magnitude();
    if (distance <= 0) return true;
    // Sensor volumes hide nobody.
    return !engine::Physics::Raycast(from, d / distance, distance, PlayerSignlineMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

// Unlike the overload above, it aims at the target's own shoot offset. maxDistance shortens the
// ray but does not limit the answer: with a target 30 away and a maxDistance of 20, a wall at 25
// is not tested and the result is true. Callers that care about range must check it themselves.
bool PlayerManager::OnPlayerSignline(const HitEntity* target, float maxDistance) const {
    const HitEntity* player = Player.Get();
    if (!player || !target) return true;
    const engine::Vector3 from = player->GetTransform()->Position() + player->NPCShootVectorOffset();
    const engine::Vector3 to = target->GetTransform()->Position() + target->NPCShootVectorOffset();
    const engine::Vector3 d = to - from;
    const float distance = d.Magnitude();
    if (distance <= 0) return true;
    return !engine::Physics::Raycast(from, d / distance, std::min(distance, maxDistance), PlayerSignlineMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

// --- model switching

void PlayerManager::ClearVehicleAndRagdoll() {
    // Works on the outgoing body, so it must run before that body is destroyed or hidden and
    // before Player changes.
    Character::Player* player = ActivePlayer();
    if (!player) return;
    if (player->IsTransformer)
        if (Vehicle::Transformer* t = player->Transformer.Get(); t && t->InCarForm()) t->ResetToRobotForm();
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance(); pim && pim->inVehicle)
        pim->InstantExitVehicle(false);
    player->ResetRagdoll();
}

// The handles change first, so code called by the set-up steps below already sees the new body
// through this manager. PlayerScript and Initializer are used without a test, so the helper must
// have both.
void PlayerManager::UseModel(PlayerSetuperHelper* helper) {
    Character::Player* player = helper->PlayerScript.Get();
    Player = player;
    // A controller named in the helper wins; otherwise it is taken from the player itself.
    WeaponController = helper->WeaponController.Get() ? helper->WeaponController
                                                      : engine::Handle<Weapons::WeaponController>(player->WeaponController());
    AnimationController =
        helper->AnimationController.Get()
            ? helper->AnimationController
            : engine::Handle<Character::AnimationController>(player->GetComponent<Character::AnimationController>());
    if (auto* pim = PlayerInteractionsManager::Instance()) pim->Player = player;
    PlayerSetuper::SetUpManagers(helper, nullptr);
    PlayerSetuper::SetUpUI(helper, defaultHelper.Get(), nullptr);
    helper->Initializer.Get()->Initialaize();
    player->UseFPSAim = UseFPSCamera();
}

// Both refusals come before anything is changed, so on false the old body, its vehicle and its
// ragdoll are untouched.
bool PlayerManager::SwitchPlayer(engine::GameObject* playerTemplate) {
    const PlayerSetuperHelper* check = playerTemplate ? playerTemplate->GetComponent<PlayerSetuperHelper>() : nullptr;
    if (!check || !check->IsComplete()) {
        engine::Log::Error(std::string("SwitchPlayer: '") + (playerTemplate ? playerTemplate->Name() : "none") +
                           "' is not a player model (set-up helper, initialiser and player needed)");
        return false;
    }
    const HitEntity* active = Player.Get();
    if (!active) {
        engine::Log::Error("SwitchPlayer: there is no player to replace");
        return false;
    }
    ClearVehicleAndRagdoll();
    // Read after the vehicle exit, so the new body appears where the exit left the old one, and
    // copied before the old body may be destroyed; active must not be used after that.
    const engine::Vector3 position = active->GetTransform()->Position();
    const engine::Quaternion rotation = active->GetTransform()->Rotation();
    // An earlier switched-in copy is destroyed, but the original is only hidden, because
    // ResetPlayer needs it again.
    if (!IsOriginalPlayer()) {
        if (engine::GameObject* old = currPlayerInstance.Get()) engine::DestroyImmediate(old);
    } else if (engine::GameObject* original = defaultPlayerInstance.Get()) {
        original->SetActive(false);
    }
    engine::GameObject* copy = engine::Instantiate(playerTemplate, position, rotation);
    copy->SetActive(true);
    currPlayerInstance = engine::Handle<engine::GameObject>(copy);
    CurrentStuffHelper = StuffHelperOf(copy);
    PlayerSetuperHelper* helper = copy->GetComponent<PlayerSetuperHelper>();

    if (engine::GameObject* rd = playerRagdollInstance.Get()) {
        if (rd != defaultRagdollInstance.Get()) engine::DestroyImmediate(rd);
        else rd->SetActive(false);
    }
    // Emptied first, so a model without a ragdoll does not keep the previous one's handle.
    playerRagdollInstance.Reset();
    if (engine::GameObject* original = helper->PlayerScript.Get()->Ragdoll.Get()) {
        engine::GameObject* rd = engine::Instantiate(original);
        rd->SetActive(false);
        playerRagdollInstance = engine::Handle<engine::GameObject>(rd);
    }
    UseModel(helper);

    if (Camera::CameraManager* cams = Camera::CameraManager::Instance()) {
        // The start mode is replaced only if its type differs and the manager has a mode of the
        // wanted type; otherwise the present one stays. This comes before ResetCameraMode.
        const Camera::CameraMode* start = cams->ActivateModeOnStart.Get();
        if (!start || start->GetType() != helper->CameraModeType)
            if (Camera::CameraMode* m = cams->GetCameraModeByType(helper->CameraModeType))
                cams->ActivateModeOnStart = engine::Handle<Camera::CameraMode>(m);
        if (Camera::CameraCollision* collision = Camera::CameraCollision::Instance())
            collision->SetCollisionConfig(helper->CollisionConfigName);
        cams->ResetCameraMode();
    }
    return true;
}

// Does nothing when the original is already in use or when the helper, the original or the active
// body is gone.
void PlayerManager::ResetPlayer() {
    if (IsOriginalPlayer()) return;
    PlayerSetuperHelper* helper = defaultHelper.Get();
    engine::GameObject* original = defaultPlayerInstance.Get();
    const HitEntity* active = Player.Get();
    if (!helper || !original || !active) return;
    ClearVehicleAndRagdoll();
    engine::Transform* t = original->GetTransform();
    // The original takes over the place of the switched-in body, which must still exist here and
    // is destroyed just after.
    t->SetPosition(active->GetTransform()->Position());
    t->SetRotation(active->GetTransform()->Rotation());
    if (engine::GameObject* old = currPlayerInstance.Get()) engine::DestroyImmediate(old);
    currPlayerInstance = defaultPlayerInstance;
    CurrentStuffHelper = DefaultStuffHelper;
    original->SetActive(true);
    // The default ragdoll is spared, since it becomes the current one again on the next step.
    if (engine::GameObject* rd = playerRagdollInstance.Get(); rd && rd != defaultRagdollInstance.Get())
        engine::DestroyImmediate(rd);
    playerRagdollInstance = defaultRagdollInstance;
    if (engine::GameObject* rd = playerRagdollInstance.Get()) rd->SetActive(false);
    UseModel(helper);
    if (Camera::CameraManager* cams = Camera::CameraManager::Instance()) {
        cams->ActivateModeOnStart = defaulCameraMode;
        cams->ResetCameraMode();
    }
    if (Camera::CameraCollision* collision = Camera::CameraCollision::Instance()) collision->SetCollisionConfig("Default");
}

}  // namespace Game::Character
