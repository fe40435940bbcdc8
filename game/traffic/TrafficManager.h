#pragma once
// The traffic's scene singleton. For now the least the aiming service reads: objects placed
// under it are ambient traffic and pedestrians; spawning comes with the traffic.
#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class TrafficManager : public engine::Behaviour {
public:
    // Throws "TrafficManager is not initialized" when the scene has none.
    static TrafficManager& Instance();
    static TrafficManager* Existing();

    void Awake() override;
    void OnDestroy() override;

private:
    static SceneSlot<TrafficManager> instance;
};

}  // namespace Game::GlobalComponent
