#pragma once
// Places pickups in the world. For now no kind has a template: each call fails with the
// message saying which template is missing, as it will for a kind left unassigned.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"

namespace Game::Managers {

class PickupNotAssignedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PickUpManager : public engine::Behaviour {
public:
    static PickUpManager* Instance() { return instance.Get(); }

    virtual void GenerateMoneyOnPoint(const engine::Vector3& position, int32_t customVal);
    virtual void GenerateHealthPackOnPoint(const engine::Vector3& position, int32_t healthPackType);
    virtual void GenerateBulletsOnPoint(const engine::Vector3& position, int32_t bulletsType);

    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }

private:
    static GlobalComponent::SceneSlot<PickUpManager> instance;
};

}  // namespace Game::Managers
