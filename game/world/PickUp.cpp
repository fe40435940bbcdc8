/*
 * Carries out what happens when the player touches a pickup. A trigger contact goes through
 * IsTakenBy to the virtual TakePickUp, where each kind pays its reward and writes to the message
 * feed, then calls the base version, which marks the pickup taken and hands the object back. A
 * pickup can also leave unpaid, when its sector goes inactive. The managers are looked up at each
 * use and may be absent, in which case that part of the work is skipped.
 */
#include "game/world/PickUp.h"

#include <cmath>
#include <string>

#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/Weapon.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/npc/Faction.h"
#include "game/player/CharacterSensor.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PickUpManager.h"

namespace Game::PickUps {

using GlobalComponent::MessageType;
using GlobalComponent::PlayerInfoType;

namespace {
void Feed(MessageType type, std::string_view text) {
    if (auto* log = GlobalComponent::InGameLogManager::Existing()) log->RegisterNewMessage(type, text);
}
void AddCounter(PlayerInfoType type, int32_t amount) {
    if (auto* info = GlobalComponent::PlayerInfoManager::Instance()) info->ChangeInfoValue(type, amount);
}
Character::Player* ActivePlayer() {
    const Character::PlayerManager* pm = Character::PlayerManager::Instance();
    return pm ? pm->ActivePlayer() : nullptr;
}
}  // namespace

std::string_view ToString(HealthPackType type) {
    switch (type) {
        case HealthPackType::Random: return "Random";
        case HealthPackType::Small: return "Small";
        case HealthPackType::Medium: return "Medium";
        case HealthPackType::Large: return "Large";
    }
    // Reached only by a number outside the enum, since the switch covers its four values.
    return "Random";
}

PickUp::PickUp() : slowUpdateProc(this, &PickUp::SlowUpdate, SlowUpdatePeriod) {}
PickUp::PickUp(const PickUp& o)
    : engine::Behaviour(o), SectorDelete(o.SectorDelete), RotateCenter(o.RotateCenter),
      slowUpdateProc(o.slowUpdateProc) {}

void PickUp::OnEnable() {
    // Placed again, by the manager, a respawn point or a task: no longer taken.
    if (PickUpManager* m = PickUpManager::Existing()) m->OnPickupPlaced(this);
}

void PickUp::Update() {
    if (engine::GameObject* c = RotateCenter.Get()) c->GetTransform()->Rotate(engine::Vector3::Up(), 1.0f);
}

void PickUp::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

// Called through slowUpdateProc, built with a two second period, so a pickup can outlast its
// sector for a moment. It goes straight to ReturnPickup and not through TakePickUp: nothing is
// paid, and the pickup is not marked taken.
void PickUp::SlowUpdate() {
    if (!SectorDelete) return;
    GlobalComponent::SectorManager* sectors = GlobalComponent::SectorManager::Existing();
    if (sectors && !sectors->IsInActiveSector(GetTransform()->Position())) ReturnPickup();
}

// The sensor has to sit on the touching object itself, while a vehicle is searched for up the
// parents, so a hit on any child collider of the body counts. The vehicle must have the Player
// faction at that moment.
bool PickUp::IsTakenBy(engine::Collider& other) {
    engine::GameObject* go = other.GetGameObject();
    if (!go) return false;
    if (go->GetComponent<Character::CharacterSensor>()) return true;
    const auto* vehicle = other.GetComponentInParent<Vehicle::VehicleStatus>();
    return vehicle && vehicle->Faction == GlobalComponent::Faction::Player;
}

void PickUp::OnTriggerEnter(engine::Collider& other) {
    if (IsTakenBy(other)) TakePickUp();
}

// Overrides call this last, because it gives the object away. An override that returns without
// calling it leaves the pickup lying in the world.
void PickUp::TakePickUp() {
    // The taken mark comes first, so that a respawn point's before-return check sees it.
    if (PickUpManager* m = PickUpManager::Existing()) m->OnTakedPickup(this);
    ReturnPickup();
}

void PickUp::ReturnPickup() {
    GlobalComponent::PoolManager* pool = GlobalComponent::PoolManager::Existing();
    if (!pool || !pool->ReturnToPool(GetGameObject())) engine::Destroy(GetGameObject());
}

int32_t MoneyPickup::Amount() const {
    // The + 1 lets MaxMoney itself come up, as the integer Range leaves out its upper bound: an
    // unset moneyVal of 0 pays 80 to 120.
    return moneyVal >= 1 ? moneyVal : engine::Random::Range(PickUpManager::MinMoney, PickUpManager::MaxMoney + 1);
}

void MoneyPickup::TakePickUp() {
    // Drawn once and kept, since a second call could give another random number and the feed would
    // show a sum other than the one paid.
    const int32_t amount = Amount();
    AddCounter(PlayerInfoType::Money, amount);
    Feed(MessageType::Money, std::to_string(amount));
    PickUp::TakePickUp();
}

void GemPickUp::TakePickUp() {
    AddCounter(PlayerInfoType::Gems, gemVal);
    Feed(MessageType::Gems, std::to_string(gemVal));
    PickUp::TakePickUp();
}

void BulletsPickup::TakePickUp() {
    if (auto* ammo = Weapons::AmmoManager::Instance()) ammo->AddAmmo(BulletType, 0);
    Feed(MessageType::Bullets, Weapons::ToString(BulletType));
    PickUp::TakePickUp();
}

void HealthPickup::TakePickUp() {
    Character::Player* player = ActivePlayer();
    // At full health the pack is not used up: it stays in the world and can be taken on a later
    // touch.
    if (!player || player->Health.Current >= player->Health.Max) return;
    const int32_t kind = int32_t(HealthPackType);
    // Random is -1 and has no share in the table, so it must be turned into a real size before the
    // pack is placed, as GenerateHealthPackOnPoint does.
    if (kind < 0 || kind >= int32_t(healthPacksValue.size())) return;
    const float f = healthPacksValue[size_t(kind)];
    // The share is of maximum health, rounded down: a Medium pack at a maximum of 112 asks for 44
    // points (0.4 * 112 = 44.8). The feed shows the percentage, 40, not the points.
    player->AddHealth(std::floor(f * player->Health.Max));
    Feed(MessageType::HealthPack, std::to_string(int32_t(f * 100)));
    PickUp::TakePickUp();
}

void EnergyPickup::TakePickUp() {
    if (auto* stats = Shop::StatsManager::Instance()) stats->stamina.SetAmount(enegryCountInPickUp);
    std::string text = std::to_string(enegryCountInPickUp);
    // Shown as the plain number: 35, not 35.000000.
    if (enegryCountInPickUp == std::floor(enegryCountInPickUp)) text = std::to_string(int32_t(enegryCountInPickUp));
    Feed(MessageType::Enegry, text);
    PickUp::TakePickUp();
}

void WeaponPickup::TakePickUp() {
    const Items::ItemsManager* items = Items::ItemsManager::Instance();
    // A missing catalogue, an unknown ID and an item that is not a weapon all give null here, and
    // so share the first error branch. The two error branches still run on to the base call, so
    // the pickup disappears even when nothing could be given.
    WeaponItem = dynamic_cast<Items::GameItemWeapon*>(items ? items->GetItem(GameItemWeaponId) : nullptr);
    Items::GameItemWeapon* item = WeaponItem.Get();
    Shop::ShopManager* shop = Shop::ShopManager::Instance();
    if (!item) {
        engine::Log::Errorf("WeaponPickup {}: the catalogue has no weapon with ID {}", GetGameObject()->Name(),
                            GameItemWeaponId);
    } else if (!shop) {
        engine::Log::Errorf("WeaponPickup {}: no shop to give {} through", GetGameObject()->Name(),
                            item->ShopVariables.Name);
    } else {
        // A weapon the player already owns turns into ammunition of its own type, AmmoCount
        // rounds; a new one is given through the shop. Both are equipped afterwards.
        if (Shop::ShopManager::BoughtAlredy(item)) {
            const Weapons::Weapon* w = item->Weapon.Get();
            if (auto* ammo = Weapons::AmmoManager::Instance(); ammo && w) ammo->AddAmmo(w->AmmoType, item->AmmoCount);
        } else {
            shop->Give(GlobalComponent::ItemGainType::Unknow, item, false);
        }
        shop->Equip(item, true);
        Feed(MessageType::Item, item->ShopVariables.Name);
        if (PickUpManager* m = PickUpManager::Existing(); m && m->WeaponItemPickupSound)
            if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
                sounds->PlayCustomClipAtPoint(GetTransform()->Position(), m->WeaponItemPickupSound, nullptr);
    }
    // A weapon can also be a piece of a collection. This has to run before the base call, while
    // the object is still this pickup, because its id is the key.
    if (auto* collections = GlobalComponent::CollectionPickUpsManager::Instance())
        collections->ElementWasTaken(GetGameObject());
    PickUp::TakePickUp();
}

void QuestPickUp::TakePickUp() {
    // Sent before the base call, while the position and RelatedTask still belong to this pickup.
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing())
        events->Event.PickedQwestItemEvent(GetTransform()->Position(), type, RelatedTask);
    Feed(MessageType::QuestItem, showName);
    PickUp::TakePickUp();
}

void CollectionPickup::TakePickUp() {
    if (auto* collections = GlobalComponent::CollectionPickUpsManager::Instance())
        collections->ElementWasTaken(GetGameObject());
    // The reward is the same 300 for every piece, whatever its CollectionType.
    AddCounter(PlayerInfoType::Money, Reward);
    Feed(MessageType::Money, std::to_string(Reward));
    // The pickup's own clip only decides whether there is a sound; what plays is the player sound
    // GetCollectionItem.
    if (collectionPickupSound)
        if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
            sounds->PlayPlayerSound(GlobalComponent::TypeOfSound::GetCollectionItem);
    PickUp::TakePickUp();
}

}  // namespace Game::PickUps
