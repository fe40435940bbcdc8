#pragma once
// Small world objects the player collects by touching them, on foot or in a vehicle the player
// drives. Every pickup is a pooled copy of a template; taking it does its kind's work, tells the
// manager and hands the object back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/combat/WeaponTypes.h"
#include "game/core/SlowUpdateProc.h"
#include "game/quests/QwestPickupType.h"
#include "game/world/CollectionPickUpsManager.h"

namespace engine {
class AudioClip;
}
namespace Game::Items {
class GameItemWeapon;
}
namespace Game::GlobalComponent::Qwest {
class BaseTask;
}

namespace Game::PickUps {

class PickUp : public engine::Behaviour {
public:
    static constexpr float SlowUpdatePeriod = 2.0f;

    bool SectorDelete = true;
    // Spun about its own up axis, a degree a frame.
    engine::Handle<engine::GameObject> RotateCenter;

    PickUp();
    PickUp(const PickUp& o);

    virtual void TakePickUp();
    // Back to the pool; destroyed when the pool does not own it.
    void ReturnPickup();
    // Whether the touching collider is the player or a vehicle the player drives.
    static bool IsTakenBy(engine::Collider& other);

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void SlowUpdate();
    GlobalComponent::SlowUpdateProc slowUpdateProc;
};

class MoneyPickup : public PickUp {
public:
    int32_t moneyVal = 0;
    // The amount taking it pays now: moneyVal, or a random one in the manager's range.
    int32_t Amount() const;
    void TakePickUp() override;
};

class GemPickUp : public PickUp {
public:
    int32_t gemVal = 0;
    void TakePickUp() override;
};

class BulletsPickup : public PickUp {
public:
    Weapons::AmmoTypes BulletType = Weapons::AmmoTypes::手枪子弹;
    void TakePickUp() override;
};

enum class HealthPackType : int32_t { Random = -1, Small = 0, Medium = 1, Large = 2 };
std::string_view ToString(HealthPackType type);

class HealthPickup : public PickUp {
public:
    static constexpr std::array<float, 3> healthPacksValue{0.2f, 0.4f, 0.8f};
    PickUps::HealthPackType HealthPackType = PickUps::HealthPackType::Small;
    void TakePickUp() override;
};

class EnergyPickup : public PickUp {
public:
    float enegryCountInPickUp = 35;
    void TakePickUp() override;
};

class WeaponPickup : public PickUp {
public:
    int32_t GameItemWeaponId = 0;
    // Looked up in the catalogue when taken.
    engine::Handle<Items::GameItemWeapon> WeaponItem;
    void TakePickUp() override;
};

class QuestPickUp : public PickUp {
public:
    static constexpr float QuestItemSpawnY = 1;
    GlobalComponent::Qwest::QwestPickupType type = GlobalComponent::Qwest::QwestPickupType::Phone;
    std::string showName;
    GlobalComponent::Qwest::BaseTask* RelatedTask = nullptr;
    void DeInit() { RelatedTask = nullptr; }
    void TakePickUp() override;
};

class CollectionPickup : public PickUp {
public:
    static constexpr int32_t Reward = 300;
    GlobalComponent::CollectionPickUpsManager::CollectionTypes CollectionType =
        GlobalComponent::CollectionPickUpsManager::CollectionTypes::Stickman;
    std::shared_ptr<engine::AudioClip> collectionPickupSound;
    void TakePickUp() override;
};

}  // namespace Game::PickUps
