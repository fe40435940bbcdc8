/*
 * Ties a toggle to the saved first-person aiming setting and moves the player to a marker on
 * request. A change by the user goes through ToggleUpdate to PlayerManager, whose
 * PlayerDataUpdateEvent then brings UpdateButtonState back to show the stored value. The two share
 * no state beyond the manager, and without one the toggle is left as it is.
 */
#include "game/player/PlayerSettingButton.h"

#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/hud/InGameLogManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace Game::Character {

void PlayerSettingButton::Awake() {
    if (!checkBtn.Get()) checkBtn = engine::Handle<engine::Toggle>(GetComponent<engine::Toggle>());
    if (engine::Toggle* t = checkBtn.Get()) t->OnValueChanged().AddListener(this, &PlayerSettingButton::ToggleUpdate);
    if (PlayerManager* pm = PlayerManager::Instance())
        pm->PlayerDataUpdateEvent += engine::Bind(this, &PlayerSettingButton::UpdateButtonState);
}

void PlayerSettingButton::OnDestroy() {
    if (PlayerManager* pm = PlayerManager::Instance())
        pm->PlayerDataUpdateEvent -= engine::Bind(this, &PlayerSettingButton::UpdateButtonState);
}

// Shows the stored value at once instead of waiting for the next event.
void PlayerSettingButton::OnEnable() { UpdateButtonState(); }

void PlayerSettingButton::UpdateButtonState() {
    const PlayerManager* pm = PlayerManager::Instance();
    // Set without notifying, since a notification would run ToggleUpdate and write the setting
    // again from its own refresh.
    if (engine::Toggle* t = checkBtn.Get(); t && pm) t->SetIsOnWithoutNotify(pm->UseFPSCamera());
}

void PlayerSettingButton::ToggleUpdate(bool isCheck) {
    if (PlayerManager* pm = PlayerManager::Instance()) pm->SetUseFPSCamera(isCheck);
}

void ResetPlayer::Reset() {
    Player* player = p.Get();
    if (!player) {
        engine::Log::Error("Player is null!");
        return;
    }
    if (const PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance(); pim && pim->inVehicle) {
        if (auto* feed = GlobalComponent::InGameLogManager::Existing())
            feed->RegisterNewMessage(GlobalComponent::MessageType::InCarError, "");
        return;
    }
    // Getting into a vehicle makes the body kinematic, so physics is given back before the move.
    if (engine::Rigidbody* rb = player->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(false);
    player->GetTransform()->SetPosition(GetTransform()->Position());
}

}  // namespace Game::Character
