/*
 * Builds, in code, the object templates that a test needs to put a driver in a car, and stores
 * them under fixed string names. The register function must run before a driver is seated, because
 * the seating helper looks the driver template up by name and uses its component as the pool key.
 * The driver template in turn points to the model, NPC and seat templates, and the NPC template to
 * a brain template. The NPC carries a status component that replaces the ragdoll step with a
 * recording one, so a test can read how it fell. The unregister function takes the same names out
 * again.
 */
#pragma once
// The templates of an NPC driver for the code-built car: a seated model reduced to its hips, the
// seat's hit entity, and the NPC that leaves (a humanoid whose falls are recorded, with a combat
// brain to flee or fight under).
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PoolManager.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"

namespace drivertest {

using engine::GameObject;
using engine::Vector3;
using Game::GlobalComponent::Faction;
using Game::NPC::NPCControllerType;
using Game::Vehicle::DummyDriver;

// These strings are the only link between registering, looking up and unregistering, so a new one
// also belongs in the list in UnregisterDriverTemplates.
inline constexpr const char* kDriver = "Prefab/Test/Driver";
inline constexpr const char* kDriverModel = "Prefab/Test/DriverModel";
inline constexpr const char* kDriverNpc = "Prefab/Test/DriverNpc";
inline constexpr const char* kDriverSeat = "Prefab/Test/DriverSeat";
inline constexpr const char* kDriverBrain = "Prefab/Test/DriverBrain";

inline const Vector3 kSeatStatusAt(0.1f, 0.3f, 0.2f);
inline const Vector3 kSeatStatusTurn(0, 90, 0);
// The two hip points differ on all three axes, so a position check can tell them apart.
inline const Vector3 kSeatedHips(0, 0.2f, 0.05f);
inline const Vector3 kDeadHips(0.3f, 0.1f, 0.5f);

// Records each fall; makes a ragdoll with a body at its hips only when told to.
class FallingStatus : public Game::NPC::HumanoidStatusNPC {
public:
    using HumanoidStatusNPC::ReplaceOnRagdoll;
    // Static, so one value serves all instances and a change lasts into later tests until it is
    // set back.
    static inline bool makeRagdoll = true;
    // One entry per fall, holding the canWakeUp value it was called with; the size is the number
    // of falls since Init.
    std::vector<bool> falls;
    engine::Handle<engine::Rigidbody> hips;

    // Each life from the pool starts with no falls.
    void Init() override {
        HumanoidStatusNPC::Init();
        falls.clear();
    }

    // Does not call the base version, so the fall is recorded even when no ragdoll is made.
    void ReplaceOnRagdoll(bool canWakeUp, GameObject*& initedRagdoll) override {
        falls.push_back(canWakeUp);
        // Both outputs are cleared first, so with makeRagdoll off the caller gets null and hips
        // keeps no body from an earlier fall.
        initedRagdoll = nullptr;
        hips.Reset();
        if (!makeRagdoll) return;
        GameObject* rd = GameObject::Create("Ragdoll");
        // Placed 50 above the NPC: one standing at y 2 gets its ragdoll at y 52.
        rd->GetTransform()->SetPosition(GetTransform()->Position() + Vector3(0, 50, 0));
        GameObject* bone = GameObject::Create("Bip001");
        GameObject* rig = GameObject::Create("metarig");
        rig->GetTransform()->SetParent(rd->GetTransform(), false);
        bone->GetTransform()->SetParent(rig->GetTransform(), false);
        auto* body = bone->AddComponent<engine::Rigidbody>();
        body->SetMass(100);
        // Without gravity the body does not start to drop from that height by itself.
        body->SetUseGravity(false);
        hips = body;
        initedRagdoll = rd;
    }
};

// A rig reduced to its hips under "metarig", the hips at the given local point.
inline GameObject* Rig(GameObject& root, const char* name, const Vector3& hips) {
    GameObject* top = GameObject::Create(name);
    top->GetTransform()->SetParent(root.GetTransform(), false);
    GameObject* rig = GameObject::Create("metarig");
    rig->GetTransform()->SetParent(top->GetTransform(), false);
    GameObject* bone = GameObject::Create("Bip001");
    bone->GetTransform()->SetParent(rig->GetTransform(), false);
    // Set after parenting, so the point is relative to the rig. The function returns the named top
    // object, not the bone.
    bone->GetTransform()->SetLocalPosition(hips);
    return top;
}

inline void RegisterDriverTemplates() {
    engine::Templates::Register(kDriverModel, [](GameObject& root) {
        GameObject* rig = GameObject::Create("metarig");
        rig->GetTransform()->SetParent(root.GetTransform(), false);
        GameObject::Create("Bip001")->GetTransform()->SetParent(rig->GetTransform(), false);
    });
    engine::Templates::Register(kDriverSeat, [](GameObject& root) {
        root.AddComponent<Game::NPC::DriverStatus>();
    });
    engine::Templates::Register(kDriverBrain,
                                [](GameObject& root) { root.AddComponent<Game::NPC::SmartHumanoidController>(); });
    engine::Templates::Register(kDriverNpc, [](GameObject& root) {
        auto* npc = root.AddComponent<Game::NPC::HumanoidNPC>();
        auto* status = root.AddComponent<FallingStatus>();
        status->Faction = Faction::Civilian;
        status->Health.Setup(100, 100);
        npc->StatusNpc = status;
        auto* body = root.AddComponent<engine::Rigidbody>();
        npc->NPCRigidbody = body;
        GameObject* model = GameObject::Create("Model");
        model->GetTransform()->SetParent(root.GetTransform(), false);
        model->GetTransform()->SetLocalPosition(Vector3(0, 3, 0));
        model->AddComponent<engine::CapsuleCollider>();
        npc->RootModel = model;
        npc->QuietControllerType = NPCControllerType::Simple;
        // The brain is registered above this template because this builder looks it up; the entry
        // points at the component on the brain template itself.
        npc->Controllers = {{NPCControllerType::Smart, engine::Templates::Get(kDriverBrain)
                                                             .Get()
                                                             ->GetComponent<Game::NPC::SmartHumanoidController>()}};
    });
    engine::Templates::Register(kDriver, [](GameObject& root) {
        auto* d = root.AddComponent<DummyDriver>();
        d->DriverModel = engine::Templates::Get(kDriverModel);
        d->DriverNPC = engine::Templates::Get(kDriverNpc);
        d->DriverVehStatusPrefab = engine::Templates::Get(kDriverSeat);
    });
}

// A pooled driver seated in the car (inside it, as traffic seats one).
inline DummyDriver* SeatDriver(Game::Vehicle::DrivableVehicle* car) {
    auto* d = Game::GlobalComponent::PoolManager::Instance().GetFromPool<DummyDriver>(
        engine::Templates::Get(kDriver).Get()->GetComponent<DummyDriver>());
    // Parented before InitDriver, so the driver is already inside the car when it is set up.
    d->GetTransform()->SetParent(car->GetTransform(), false);
    d->InitDriver(car);
    return d;
}

inline void UnregisterDriverTemplates() {
    for (const char* n : {kDriver, kDriverModel, kDriverNpc, kDriverSeat, kDriverBrain}) engine::Templates::Unregister(n);
}

}  // namespace drivertest
