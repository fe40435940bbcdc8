#pragma once
// Restarts a cape's cloth simulation when its model is activated: off at activation, on again
// after Frames frames, so the cloth does not carry its old shape to the new place.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Cloth.h"

namespace Game::Character {

class CloakResetter : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Handle<engine::Cloth> cloak;
    int32_t Frames = 1;
    int32_t framesToWait = 0;
    bool reseted = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace Game::Character
