#pragma once
// The player's own vehicle: its catalogue ID kept under "MainVehicle" and the template the
// garage holds. Placing a copy in the garage comes with its respawn point.
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Items {
class GameItemVehicle;
}

namespace Game::Vehicle {

class GarageManager : public engine::Behaviour {
public:
    static constexpr std::string_view MainVehicleKey = "MainVehicle";

    // Held when nothing (or 0) is saved.
    engine::Handle<Items::GameItemVehicle> defaultVehicle;

    // The registered manager, else the scene's one (then kept); none without one.
    static GarageManager* Instance();

    // Makes the item the player's vehicle; one on trial is held but never saved. The template
    // the garage already holds changes nothing, not even the save.
    void SetVehicle(Items::GameItemVehicle* vehicle);
    void ResetVehicle() { ResetVehicle(false); }
    // Holds the saved vehicle again (the default without one). A saved ID that names no
    // vehicle of the catalogue keeps what is held.
    void ResetVehicle(bool checkSpawnAvaible);
    // The template the garage holds; none before any.
    engine::GameObject* MainVehicleTemplate() const { return mainVehicleTemplate.Get(); }

    // New game: deletes the saved vehicle; no save.
    static void ClearVehicleKey();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::GameObject> mainVehicleTemplate;
    static GlobalComponent::FoundByType<GarageManager> instance;
};

}  // namespace Game::Vehicle
