/*
 * Shows or hides its own object and pauses or resumes the game along with it. OpenPanel refuses
 * while the player is in a vehicle, so the game keeps running then.
 */
#include "game/hud/ChooseWeaponPanel.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UIGame.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game::UI {

void ChooseWeaponPanel::OpenPanel() {
    const Character::PlayerInteractionsManager* interactions = Character::PlayerInteractionsManager::Instance();
    if (interactions && interactions->inVehicle) {
        using GlobalComponent::InGameLogManager;
        // Uses the lookup that may return nullptr, so a scene with no message feed still gets the
        // refusal in the log.
        if (InGameLogManager* feed = InGameLogManager::Existing())
            feed->RegisterNewMessage(GlobalComponent::MessageType::Custom, InVehicleMessage);
        else engine::Log::Warning(InVehicleMessage);
        return;
    }
    GetGameObject()->SetActive(true);
    if (UIGame* game = UIGame::Instance()) game->Pause();
    else engine::Log::Error("ChooseWeaponPanel: no game screen to pause");
}

void ChooseWeaponPanel::ClosePanel() {
    GetGameObject()->SetActive(false);
    if (UIGame* game = UIGame::Instance()) game->Resume();
}

}  // namespace Game::UI
