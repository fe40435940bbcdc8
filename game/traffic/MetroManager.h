#pragma once
// The subway's scene singleton. For now the least the player's sensor uses: the station the
// player stands at, the get-in button and that no ride is under way; rides come with the subway.
#include <exception>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"
#include "game/traffic/Metro.h"

namespace Game::GlobalComponent {

class MetroManagerNotFoundException : public std::exception {
public:
    const char* what() const noexcept override { return "Metro Manager not find"; }
};

class MetroManager : public engine::Behaviour {
public:
    bool InMetro = false;
    engine::Handle<Metro> CurrentMetro;
    // The on-screen get-in-metro button.
    engine::Handle<engine::GameObject> getInButton;

    // Throws MetroManagerNotFoundException when the scene has none.
    static MetroManager& Instance();
    static bool InstanceExists();

    void Awake() override;
    void OnDestroy() override;

private:
    static SceneSlot<MetroManager> instance;
};

}  // namespace Game::GlobalComponent
