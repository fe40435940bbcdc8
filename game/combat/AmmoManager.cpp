/*
 * Keeps the player's ammunition counts in step between the containers, the shop's stored values
 * and the HUD text. AmmoManager collects the containers below its object on first use, and its
 * lookups and additions run Init themselves, so callers need no set-up call. A container takes its
 * kind from its bound item and uses that item's ID as the key for loading and saving. The held gun
 * is reached through PlayerManager, and a missing link on the way gives null instead of a gun.
 */
#include "game/combat/AmmoManager.h"

#include <cmath>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StatsManager.h"
#include "game/player/PlayerManager.h"

namespace Game::Weapons {

using Shop::ShopManager;

namespace {
const char* AmmoTypeName(AmmoTypes kind) {
    switch (kind) {
        case AmmoTypes::手枪子弹: return "手枪子弹";
        case AmmoTypes::马格南子弹: return "马格南子弹";
        case AmmoTypes::北约制式子弹: return "北约制式子弹";
        case AmmoTypes::步枪子弹: return "步枪子弹";
        case AmmoTypes::霰弹枪子弹: return "霰弹枪子弹";
        case AmmoTypes::火箭弹: return "火箭弹";
        case AmmoTypes::跟踪导弹: return "跟踪导弹";
        case AmmoTypes::榴弹: return "榴弹";
        case AmmoTypes::电池: return "电池";
        case AmmoTypes::高压电池: return "高压电池";
        case AmmoTypes::None: break;
    }
    return "None";
}

WeaponController* PlayersHolder() {
    Character::PlayerManager* players = Character::PlayerManager::Instance();
    return players ? players->WeaponController.Get() : nullptr;
}
}  // namespace

RangedWeapon* PlayersRangedWeapon() {
    WeaponController* holder = PlayersHolder();
    return holder ? dynamic_cast<RangedWeapon*>(holder->CurrentWeapon()) : nullptr;
}

void RefreshAmmoTextFor(AmmoTypes kind) {
    RangedWeapon* gun = PlayersRangedWeapon();
    // A non-null gun came from PlayersHolder, so the holder needs no second null test here.
    if (gun && gun->AmmoType == kind) PlayersHolder()->UpdateAmmoText(gun);
}

AmmoTypes JointAmmoContainer::Kind() const {
    const Items::GameItemAmmo* item = GameItemAmmo.Get();
    return item ? item->AmmoType : AmmoTypes::None;
}

void JointAmmoContainer::SaveAmmo() const {
    const Items::GameItemAmmo* item = GameItemAmmo.Get();
    if (!item) {
        engine::Log::Error("JointAmmoContainer without GameItemAmmo: count not saved");
        return;
    }
    // Reads through the virtual GetAmmoCount, so a derived container stores the number it reports,
    // not the raw field.
    ShopManager::SetBIValue(item->ID, GetAmmoCount());
}

void JointAmmoContainer::UpdateAmmo() {
    const Items::GameItemAmmo* item = GameItemAmmo.Get();
    if (!item) return;
    ammoCount = ShopManager::GetBIValue(item->ID, item->ShopVariables.gemPrice);
    RangedWeapon* gun = PlayersRangedWeapon();
    // Compares the container itself, not the kind, so reloading a reserve the held gun does not
    // draw from leaves the text alone.
    if (gun && gun->AmmoContainer.Get() == this) PlayersHolder()->UpdateAmmoText(gun);
}

void EnergyAmmoContainer::Awake() {
    if (!IsPlayer) return;
    // The pointer refers to a member of StatsManager and is not owned; it is looked up only here,
    // and while it is null the plain ammoCount is reported.
    if (Shop::StatsManager* stats = Shop::StatsManager::Instance()) stamina = &stats->stamina;
}

int32_t EnergyAmmoContainer::GetAmmoCount() const {
    // Drops the fraction, so a stamina of 7.9 counts as 7 and anything below 1 counts as 0.
    if (IsPlayer && stamina) return static_cast<int32_t>(std::trunc(stamina->Current));
    return ammoCount;
}

GlobalComponent::SceneSlot<AmmoManager> AmmoManager::instance{"AmmoManager"};

AmmoManager* AmmoManager::Instance() {
    if (AmmoManager* found = instance.Get()) return found;
    if (AmmoManager* found = engine::FindObjectOfType<AmmoManager>()) instance.Claim(found);
    return instance.Get();
}

void AmmoManager::OnDestroy() { instance.Release(this); }

void AmmoManager::Init() {
    // A second pass would append the same containers again, so the list is filled from the
    // children only once.
    if (inited) return;
    for (JointAmmoContainer* container : GetGameObject()->GetComponentsInChildren<JointAmmoContainer>(true)) {
        container->UpdateAmmo();
        ammoContainers.emplace_back(container);
    }
    inited = true;
}

JointAmmoContainer* AmmoManager::GetContainer(AmmoTypes neededType) {
    Init();
    // Handles whose container is gone are skipped. A container without an item has the kind None,
    // so asking for None could return such a one.
    for (const auto& handle : ammoContainers)
        if (JointAmmoContainer* container = handle.Get(); container && container->Kind() == neededType) return container;
    return nullptr;
}

void AmmoManager::CreateContainer(Items::GameItemAmmo* incAmmoItem) {
    Init();
    // Keeps one container per kind: when the kind is already present nothing is created and no
    // stack is added.
    if (!incAmmoItem || GetContainer(incAmmoItem->AmmoType)) return;
    engine::GameObject* child = engine::GameObject::Create(AmmoTypeName(incAmmoItem->AmmoType));
    child->GetTransform()->SetParent(GetGameObject()->GetTransform(), false);
    auto* container = child->AddComponent<JointAmmoContainer>();
    container->GameItemAmmo = incAmmoItem;
    container->SetAmmoCount(incAmmoItem->ShopVariables.PerStackAmount);
    ammoContainers.emplace_back(container);
}

void AmmoManager::AddContainer(Items::GameItemAmmo* incAmmoItem) {
    Init();
    if (!incAmmoItem) return;
    for (const auto& handle : ammoContainers) {
        JointAmmoContainer* container = handle.Get();
        const Items::GameItemAmmo* held = container ? container->GameItemAmmo.Get() : nullptr;
        // The same item is matched by ID before the search by kind; with 30 held and a stack of
        // 12, the container ends at 42.
        if (held && held->ID == incAmmoItem->ID) {
            container->SetAmmoCount(container->ammoCount + incAmmoItem->ShopVariables.PerStackAmount);
            return;
        }
    }
    // A second item of a kind that has a container: its stack goes into that container, not lost.
    if (JointAmmoContainer* sameKind = GetContainer(incAmmoItem->AmmoType)) {
        sameKind->SetAmmoCount(sameKind->ammoCount + incAmmoItem->ShopVariables.PerStackAmount);
        return;
    }
    CreateContainer(incAmmoItem);
}

void AmmoManager::AddAmmo(AmmoTypes neededType, int32_t AmmoCount) {
    if (neededType == AmmoTypes::None) return;
    Init();
    if (JointAmmoContainer* container = GetContainer(neededType)) {
        const Items::GameItemAmmo* item = container->GameItemAmmo.Get();
        // With 12 held and a stack of 30, a count of 0 gives 42 and a count of 5 gives 17.
        const int32_t added = AmmoCount == 0 && item ? item->ShopVariables.PerStackAmount : AmmoCount;
        container->SetAmmoCount(container->ammoCount + added);
        RefreshAmmoTextFor(neededType);
        // Saving must follow SetAmmoCount, because SaveAmmo writes the count the container has at
        // that moment.
        container->SaveAmmo();
        return;
    }
    RefreshAmmoTextFor(neededType);
}

void AmmoManager::UpdateAmmo(AmmoTypes neededType) {
    if (JointAmmoContainer* container = GetContainer(neededType)) container->UpdateAmmo();
}

}  // namespace Game::Weapons
