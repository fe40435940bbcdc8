#pragma once
// What the vehicle tests watch: a driving controller that holds its clean-up callback until the
// test runs it, a journal the controller and the event bus write to, synthetic collision
// contacts, and a positional sound manager with one sound template per kind so that the sounds
// a collision played can be counted by kind.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "game/core/PointSoundManager.h"
#include "game/economy/Achievement.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/VehicleController.h"
#include "tests/game/vehicles/CarFixture.h"

namespace cartest {

using Game::GlobalComponent::TypeOfSound;

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Initialises at once; its clean-up callback waits for RunPending (a door animation).
class HeldController : public Game::Vehicle::VehicleController {
public:
    std::function<void()> pending;
    int inits = 0;
    int deInits = 0;

    void Init(Game::Vehicle::DrivableVehicle* vehicle) override {
        DrivableVehicle = vehicle;
        IsInitialized = true;
        ++inits;
        Journal().push_back("controller init");
    }
    void DeInit(std::function<void()> callbackAfterDeInit) override {
        IsInitialized = false;
        ++deInits;
        Journal().push_back("controller clean-up");
        pending = std::move(callbackAfterDeInit);
    }
    void RunPending() {
        std::function<void()> callback = std::move(pending);
        pending = nullptr;
        if (callback) callback();
    }
};

inline constexpr const char* kHeldController = "Prefab/Test/HeldController";

// Hears the vehicle events of the bus.
struct VehicleEventRecorder : Game::GlobalComponent::Achievement {
    int into = 0, outOf = 0, drowning = 0;
    void GetIntoVehicleEvent(Game::Vehicle::DrivableVehicle*) override {
        ++into;
        Journal().push_back("get-into event");
    }
    void GetOutVehicleEvent(Game::Vehicle::DrivableVehicle*) override {
        ++outOf;
        Journal().push_back("get-out event");
    }
    void VehicleDrawingEvent(Game::Vehicle::DrivableVehicle*) override { ++drowning; }
};

inline VehicleEventRecorder* VehicleBus() {
    GameObject* root = GameObject::Create("GameEventManager");
    root->SetActive(false);
    GameObject* child = GameObject::Create("VehicleEvents");
    child->GetTransform()->SetParent(root->GetTransform(), false);
    auto* recorder = child->AddComponent<VehicleEventRecorder>();
    root->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
    root->SetActive(true);
    return recorder;
}

// A contact with `other` at `at` whose relative velocity has `impact` along the normal.
inline engine::Collision Contact(engine::Collider* other, const Vector3& at, const Vector3& normal, float impact,
                                 engine::Rigidbody* otherBody = nullptr) {
    engine::Collision c;
    c.SetOther(other, otherBody);
    engine::ContactPoint p;
    p.point = at;
    p.normal = normal;
    c.AddContact(p);
    c.SetRelativeVelocity(normal * impact);
    return c;
}

// One sound template per kind; the kinds a vehicle plays are counted by their pools.
class CountedSounds {
public:
    static constexpr TypeOfSound Kinds[4] = {TypeOfSound::CarHit, TypeOfSound::CarHitHuman, TypeOfSound::CarHitCar,
                                             TypeOfSound::StrongCarHit};

    CountedSounds() {
        manager = GameObject::Create("PointSoundManager")->AddComponent<Game::GlobalComponent::PointSoundManager>();
        for (TypeOfSound kind : Kinds) {
            GameObject* sample = GameObject::Create("Sound" + std::string(Game::GlobalComponent::ToString(kind)));
            sample->AddComponent<engine::AudioSource>();
            sample->SetActive(false);
            Game::GlobalComponent::PointSoundManager::AudioClipConfig entry;
            entry.name = std::string(Game::GlobalComponent::ToString(kind));
            // Long enough to stay out of the pool for the whole test.
            entry.clip = engine::AudioClip::Create(entry.name, 60 * 1000, 1, 1000);
            entry.specificPointSound = sample;
            entry.type = kind;
            manager->AudioClips.push_back(entry);
        }
    }
    // Sounds of the kind played so far.
    int Played(TypeOfSound kind) const {
        const auto* config = PoolManager::Instance().FindPoolConfig("Sound" + std::string(Game::GlobalComponent::ToString(kind)));
        return config ? config->ItemsInUse() : 0;
    }
    int PlayedAll() const {
        int n = 0;
        for (TypeOfSound kind : Kinds) n += Played(kind);
        return n;
    }

    Game::GlobalComponent::PointSoundManager* manager = nullptr;
};

}  // namespace cartest
