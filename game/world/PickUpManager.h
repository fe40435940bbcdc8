#pragma once
// Places pooled pickups in the world on request, caps how many dropped ones lie about, plays
// the pick-up sounds and remembers which pickups were taken, so that a respawn point can tell
// a taken pickup from one merely cleared away.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/combat/WeaponTypes.h"
#include "game/core/Singletons.h"
#include "game/world/PickUp.h"

namespace engine {
class AudioClip;
}

namespace Game::PickUps {

class PickupNotAssignedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an NPC leaves when it dies, authored per NPC template.
struct NPCDrop {
    int32_t minMoney = 50;
    int32_t maxMoney = 100;
    int32_t MoneyCount = 1;
    int32_t Gem = 5;
};

enum class PickupType : int32_t {
    Money = 0,
    Bullets = 1,
    HealthPack = 2,
    QuestItem = 3,
    EnegryPack = 4,
    Weapon = 5,
    Collection = 6
};

class PickUpManager : public engine::Behaviour {
public:
    static constexpr int32_t MinMoney = 80;
    static constexpr int32_t MaxMoney = 120;
    static constexpr int32_t MaxPlacedPickups = 20;

    std::vector<engine::Handle<PickUp>> Pickups;
    std::shared_ptr<engine::AudioClip> MoneyPickupSound, BulletsPickupSound, HealthPackPickupSound,
        QuestItemPickupSound, WeaponItemPickupSound;
    float dropOffset = 2;
    int32_t maxShowDropCount = MaxPlacedPickups;

    // The registered manager; without one a bare manager whose every generate call fails.
    static PickUpManager* Instance();
    // The registered manager, or none.
    static PickUpManager* Existing();

    virtual void GenerateCustomOnPoint(const engine::Vector3& position, const NPCDrop& dropData);
    virtual void GenerateMoneyOnPoint(const engine::Vector3& position, int32_t customVal);
    virtual void GenerateGemOnPoint(const engine::Vector3& position, int32_t customVal);
    virtual void GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes bulletsType);
    virtual void GenerateEnergyOnPoint(const engine::Vector3& position);
    virtual void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType healthPackType);
    PickUp* PlacePickupPrefab(PickUp* prefab, const engine::Vector3& position);

    void RegisterPickup(PickUp* pickup);
    void ControllPickupsCount();
    void OnTakedPickup(PickUp* pickup);
    bool PickupWasTaked(const PickUp* pickup) const;
    void PickupSound(PickUp* pickup);
    // A pickup was placed again (by anyone): it is no longer taken.
    void OnPickupPlaced(const PickUp* pickup);

    // Read-outs for tools and tests.
    const std::vector<engine::Handle<PickUp>>& DropedPickups() const { return dropedPickup; }

    void Awake() override;
    void OnDestroy() override;

private:
    // A dropped pickup leaves the list on every way back to the pool.
    void OnDropedReturn(engine::GameObject* object);
    template <typename T>
    T* Required(const std::vector<engine::Handle<T>>& table, const char* message, bool last = false) const;

    std::vector<engine::Handle<MoneyPickup>> moneyPickupPrefabs;
    std::vector<engine::Handle<GemPickUp>> gemPackPrefabs;
    std::vector<engine::Handle<BulletsPickup>> bulletsPickupPrefabs;
    std::vector<engine::Handle<HealthPickup>> healthPackPrefabs;
    std::vector<engine::Handle<EnergyPickup>> energyPackPrefabs;
    std::vector<engine::Handle<WeaponPickup>> weaponPackPrefabs;
    std::vector<engine::Handle<CollectionPickup>> CollectionPackPrefabs;
    std::vector<engine::Handle<PickUp>> dropedPickup;
    std::unordered_set<uint64_t> takedPickup;
    static GlobalComponent::SceneSlot<PickUpManager> instance;
};

}  // namespace Game::PickUps
