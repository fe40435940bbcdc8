/*
 * Places pickups from templates and keeps two records: the dropped ones now lying about, oldest
 * first, and the ids of those taken. Awake sorts the templates by kind, and the generate calls
 * choose one and pass it to PlacePickupPrefab, which gets a copy from the pool and registers it,
 * clearing away the oldest when the cap is reached. A dropped pickup leaves the list when it is
 * taken, cleared away or returned to the pool. Generate calls throw when they find no template for
 * the kind.
 */
#include "game/world/PickUpManager.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"

namespace Game::PickUps {

using GlobalComponent::PoolManager;

GlobalComponent::SceneSlot<PickUpManager> PickUpManager::instance{"PickUpManager"};

PickUpManager* PickUpManager::Existing() { return instance.Get(); }

PickUpManager* PickUpManager::Instance() {
    if (PickUpManager* m = instance.Get()) return m;
    // A bare manager: empty tables, so each generate call names the missing template.
    engine::GameObject* go = engine::GameObject::Create("PickUpManager");
    PickUpManager* m = go->AddComponent<PickUpManager>();
    instance.Claim(m);
    return m;
}

// Builds the tables the generate calls read, so templates added to Pickups later are not seen. An
// object with a BulletsPickup goes into that table alone, and failing that one with a HealthPickup
// likewise. The remaining checks do not exclude each other, so an object with two of those
// components joins both tables.
void PickUpManager::Awake() {
    instance.Take(this);
    for (const auto& h : Pickups) {
        PickUp* p = h.Get();
        if (!p) continue;
        engine::GameObject* go = p->GetGameObject();
        if (auto* b = go->GetComponent<BulletsPickup>()) {
            bulletsPickupPrefabs.emplace_back(b);
            continue;
        }
        if (auto* hp = go->GetComponent<HealthPickup>()) {
            healthPackPrefabs.emplace_back(hp);
            continue;
        }
        if (auto* k = go->GetComponent<MoneyPickup>()) moneyPickupPrefabs.emplace_back(k);
        if (auto* k = go->GetComponent<GemPickUp>()) gemPackPrefabs.emplace_back(k);
        if (auto* k = go->GetComponent<EnergyPickup>()) energyPackPrefabs.emplace_back(k);
        if (auto* k = go->GetComponent<WeaponPickup>()) weaponPackPrefabs.emplace_back(k);
        if (auto* k = go->GetComponent<CollectionPickup>()) CollectionPackPrefabs.emplace_back(k);
    }
}

void PickUpManager::OnDestroy() { instance.Release(this); }

// Looks at one entry only, the first or, on request, the last. If that template is gone it throws,
// even when the table holds others.
template <typename T>
T* PickUpManager::Required(const std::vector<engine::Handle<T>>& table, const char* message, bool last) const {
    T* t = table.empty() ? nullptr : (last ? table.back() : table.front()).Get();
    if (!t) throw PickupNotAssignedException(message);
    return t;
}

void PickUpManager::GenerateCustomOnPoint(const engine::Vector3& position, const NPCDrop& drop) {
    if (drop.Gem > 0) GenerateGemOnPoint(position, drop.Gem);
    // Money needs all three numbers above zero; the gems above do not depend on them. With the
    // default drop this gives one gem pickup worth 5 and one money pickup worth 50 to 100.
    if (drop.minMoney <= 0 || drop.maxMoney <= 0 || drop.MoneyCount <= 0) return;
    for (int32_t i = 0; i < drop.MoneyCount; ++i) {
        const int32_t value = engine::Random::Range(drop.minMoney, drop.maxMoney + 1);
        // Scatters the money on the ground plane only, keeping the height: with an offset of 2, a
        // drop at x 10 lands between 8 and 12.
        const float r1 = engine::Random::Range(-dropOffset, dropOffset);
        const float r2 = engine::Random::Range(-dropOffset, dropOffset);
        GenerateMoneyOnPoint(engine::Vector3(position.x + r1, position.y, position.z + r2), value);
    }
}

void PickUpManager::GenerateMoneyOnPoint(const engine::Vector3& position, int32_t customVal) {
    MoneyPickup* prefab = Required(moneyPickupPrefabs, "Pickup Money not assigned!");
    // The unchecked cast relies on the template carrying a single PickUp component, since
    // PlacePickupPrefab returns whichever one GetComponent finds.
    auto* placed = static_cast<MoneyPickup*>(PlacePickupPrefab(prefab, position));
    if (placed && customVal >= 1) placed->moneyVal = customVal;
}

void PickUpManager::GenerateGemOnPoint(const engine::Vector3& position, int32_t customVal) {
    GemPickUp* prefab = Required(gemPackPrefabs, "Pickup custom not assigned!");
    if (auto* placed = static_cast<GemPickUp*>(PlacePickupPrefab(prefab, position))) placed->gemVal = customVal;
}

void PickUpManager::GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes bulletsType) {
    for (const auto& h : bulletsPickupPrefabs)
        if (BulletsPickup* b = h.Get(); b && b->BulletType == bulletsType) {
            PlacePickupPrefab(b, position);
            return;
        }
    throw PickupNotAssignedException("Pickup bullets for weapon " + std::string(Weapons::ToString(bulletsType)) +
                                     " not assigned!");
}

void PickUpManager::GenerateEnergyOnPoint(const engine::Vector3& position) {
    PlacePickupPrefab(Required(energyPackPrefabs, "Energy prefab not assigned!", true), position);
}

void PickUpManager::GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType requested) {
    // Draws 0, 1 or 2, which are Small, Medium and Large, so the search below never looks for
    // Random. The error message names the size asked for, not the one drawn.
    const HealthPackType kind =
        requested == HealthPackType::Random ? HealthPackType(engine::Random::Range(0, 3)) : requested;
    for (const auto& h : healthPackPrefabs)
        if (HealthPickup* p = h.Get(); p && p->HealthPackType == kind) {
            PlacePickupPrefab(p, position);
            return;
        }
    throw PickupNotAssignedException("Pickup for Helathpack type of " + std::string(PickUps::ToString(requested)) +
                                     " not assigned!");
}

// Answers null when there is no template, no pool or no copy, so callers that set a value on the
// result check it first.
PickUp* PickUpManager::PlacePickupPrefab(PickUp* prefab, const engine::Vector3& position) {
    PoolManager* pool = PoolManager::Existing();
    if (!prefab || !pool) return nullptr;
    engine::GameObject* copy = pool->GetFromPool(prefab->GetGameObject(), position, engine::Quaternion::Identity());
    if (!copy) return nullptr;
    auto* pickup = copy->GetComponent<PickUp>();
    if (!pickup) return nullptr;
    RegisterPickup(pickup);
    // Lets the list follow returns that do not pass through this manager, such as a pickup going
    // away with its sector.
    pool->AddBeforeReturnEvent(copy, GlobalComponent::PoolEventProcessor::PoolEvent(this, &PickUpManager::OnDropedReturn));
    return pickup;
}

void PickUpManager::ControllPickupsCount() {
    // Called before the new pickup is added, so with a cap of 20 and 20 lying about, the oldest
    // goes and the newcomer makes 20 again. The max keeps a negative cap from becoming a huge
    // unsigned number; a cap of 0 still leaves the newest one lying.
    if (dropedPickup.size() < size_t(std::max(maxShowDropCount, 0)) || dropedPickup.empty()) return;
    const engine::Handle<PickUp> oldest = dropedPickup.front();
    // Taken off the list before it is returned, because the return can call OnDropedReturn, which
    // edits the same list. The handle is copied first, as erasing would leave a reference to the
    // front entry pointing elsewhere.
    dropedPickup.erase(dropedPickup.begin());
    if (PickUp* p = oldest.Get()) {
        // From here until it is placed again, PickupWasTaked answers true for a pickup cleared
        // away by the cap as well.
        takedPickup.insert(p->Id().Key());
        p->ReturnPickup();
    }
}

void PickUpManager::RegisterPickup(PickUp* pickup) {
    if (!pickup) return;
    ControllPickupsCount();
    dropedPickup.emplace_back(pickup);
    // A copy reused from the pool may still carry the mark from its last time out.
    takedPickup.erase(pickup->Id().Key());
}

void PickUpManager::OnDropedReturn(engine::GameObject* object) {
    const PickUp* p = object ? object->GetComponent<PickUp>() : nullptr;
    if (!p) return;
    // Also sweeps out entries whose pickup no longer exists.
    std::erase_if(dropedPickup, [&](const engine::Handle<PickUp>& h) { return h.Get() == p || !h.Get(); });
}

void PickUpManager::OnTakedPickup(PickUp* pickup) {
    if (!pickup) return;
    // Played while the pickup is still in place, as the sound is set at its position.
    PickupSound(pickup);
    takedPickup.insert(pickup->Id().Key());
    std::erase_if(dropedPickup, [&](const engine::Handle<PickUp>& h) { return h.Get() == pickup; });
}

bool PickUpManager::PickupWasTaked(const PickUp* pickup) const {
    return pickup && takedPickup.contains(pickup->Id().Key());
}

void PickUpManager::OnPickupPlaced(const PickUp* pickup) {
    if (pickup) takedPickup.erase(pickup->Id().Key());
}

// Covers four kinds only. Weapons and collection pieces play their sound in their own TakePickUp,
// and gems and energy find no clip here.
void PickUpManager::PickupSound(PickUp* pickup) {
    const std::shared_ptr<engine::AudioClip>* clip = nullptr;
    if (dynamic_cast<MoneyPickup*>(pickup)) clip = &MoneyPickupSound;
    else if (dynamic_cast<BulletsPickup*>(pickup)) clip = &BulletsPickupSound;
    else if (dynamic_cast<HealthPickup*>(pickup)) clip = &HealthPackPickupSound;
    else if (dynamic_cast<QuestPickUp*>(pickup)) clip = &QuestItemPickupSound;
    if (!clip || !*clip) return;
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
        sounds->PlayCustomClipAtPoint(pickup->GetTransform()->Position(), *clip, nullptr);
}

}  // namespace Game::PickUps
