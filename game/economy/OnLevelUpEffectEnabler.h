#pragma once
// Shows an effect object on every level-up, unless the player sits in a vehicle. Hiding it
// again is the effect's own business.
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::GlobalComponent {

class OnLevelUpEffectEnabler : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> Effect;

    // Whether the player is in a vehicle; none: never.
    static inline std::function<bool()> PlayerInVehicle;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void OnLevelUp();
    bool subscribed_ = false;
};

}  // namespace Game::GlobalComponent
