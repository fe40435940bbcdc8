/*
 * Brings a player model to life and connects it to the scene. PlayerInitializer starts the model's
 * own parts, while PlayerSetuper points the camera at its player and lends it the default model's
 * widgets. The setup calls take their parts from the helper and do nothing when it has no player.
 */
#include "game/player/PlayerSetuperHelper.h"

#include "game/camera/CameraManager.h"
#include "game/combat/WeaponController.h"
#include "game/economy/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/SuperKick.h"
#include "game/player/SurfaceSensor.h"

namespace Game::Character {

bool PlayerSetuperHelper::IsComplete() const { return Initializer.Get() && PlayerScript.Get(); }

// Parts already assigned are kept, and a part that is still not found is skipped without stopping
// the others. The player is initialised after its controller and weapon holder, so both have been
// through their own set-up by then.
void PlayerInitializer::Initialaize() {
    if (!PlayerAm.Get()) PlayerAm = engine::Handle<Character::AnimationController>(GetComponent<Character::AnimationController>());
    if (!PlayerWc.Get()) PlayerWc = engine::Handle<Weapons::WeaponController>(GetComponent<Weapons::WeaponController>());
    if (!PlayerStatus.Get()) PlayerStatus = engine::Handle<Player>(GetComponent<Player>());
    if (!WaterSensor.Get()) WaterSensor = engine::Handle<SurfaceSensor>(GetComponentInChildren<SurfaceSensor>(true));
    if (Character::AnimationController* c = PlayerAm.Get()) c->Initialization();
    if (Weapons::WeaponController* w = PlayerWc.Get()) w->Initialization();
    if (Player* p = PlayerStatus.Get()) p->Initialization(true);
    if (SurfaceSensor* s = WaterSensor.Get()) s->Init();
}

void PlayerSetuper::SetUpManagers(PlayerSetuperHelper* helper, engine::GameObject*) {
    Player* player = helper ? helper->PlayerScript.Get() : nullptr;
    if (!player) return;
    if (Camera::CameraManager* cams = Camera::CameraManager::Instance()) cams->SetCameraTarget(player->GetTransform());
}

void PlayerSetuper::SetUpUI(PlayerSetuperHelper* helper, PlayerSetuperHelper* defaultHelper, engine::GameObject*) {
    Player* player = helper ? helper->PlayerScript.Get() : nullptr;
    const Player* original = defaultHelper ? defaultHelper->PlayerScript.Get() : nullptr;
    // The default model already owns the widgets, so there is nothing to copy when it is the
    // active one.
    if (!player || !original || player == original) return;
    // The new model shows its gauges on the default model's bars.
    player->Health.StatDisplay = original->Health.StatDisplay;
    // Stamina sits in the separate stats object, so both models must have one before its display
    // can be shared.
    if (player->stats.Get() && original->stats.Get())
        player->stats.Get()->stamina.StatDisplay = original->stats.Get()->stamina.StatDisplay;
    // And its kick the default model's kick button.
    const auto* originalKick = original->GetComponentInChildren<SuperKick>(true);
    if (auto* kick = player->GetComponentInChildren<SuperKick>(true); kick && originalKick)
        kick->SuperKickButton = originalKick->SuperKickButton;
}

}  // namespace Game::Character
