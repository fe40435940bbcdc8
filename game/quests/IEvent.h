/*
 * Declares one pure virtual call per gameplay event, then a second class that overrides each of
 * them with an empty body. A receiver deriving from IEvent directly, as the bus does, has to
 * define the whole set, while one deriving from EventHooks overrides just the events it reacts to.
 * A new event therefore needs a declaration in IEvent, an empty body in EventHooks and a
 * definition in the bus, or those classes become abstract. The game object types are only forward
 * declared, so code that dereferences these pointers must include their own headers.
 */
#pragma once
// What happens in play, as quests and achievements hear of it. The bus, every quest task and
// every achievement implement it; the order of the operations is the order of the hooks.
#include <cstdint>
#include <string_view>

#include "engine/math/Vector3.h"
#include "game/economy/SuicideAchievmentDethType.h"
#include "game/npc/Faction.h"
#include "game/quests/QwestPickupType.h"

namespace Game::Character {
class HitEntity;
}
namespace Game::Vehicle {
class DrivableVehicle;
}
namespace Game::Items {
class GameItem;
}

namespace Game::GlobalComponent::Qwest {

class BaseTask;

class IEvent {
public:
    using DethType = SuicideAchievmentDethType;
    using HitEntity = Character::HitEntity;
    using DrivableVehicle = Vehicle::DrivableVehicle;
    using GameItem = Items::GameItem;

    // Lets a receiver be destroyed correctly through an IEvent pointer.
    virtual ~IEvent() = default;

    virtual void PlayerDeadEvent(DethType type) = 0;
    // The position arrives by reference, so a receiver that needs it after the call has to copy
    // it.
    virtual void NpcKilledEvent(const engine::Vector3& position, Faction npcFaction, HitEntity* victim,
                                HitEntity* killer) = 0;
    virtual void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType pickupType,
                                      BaseTask* relatedTask) = 0;
    virtual void PointReachedEvent(const engine::Vector3& position, BaseTask* task) = 0;
    virtual void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                            DrivableVehicle* vehicle) = 0;
    virtual void GetIntoVehicleEvent(DrivableVehicle* vehicle) = 0;
    virtual void GetOutVehicleEvent(DrivableVehicle* vehicle) = 0;
    // The view does not own its characters; a receiver that keeps the name must copy it into a
    // string.
    virtual void PickUpCollectionEvent(std::string_view collectionName) = 0;
    virtual void GetLevelEvent(int32_t level) = 0;
    virtual void GetShopEvent() = 0;
    virtual void VehicleDrawingEvent(DrivableVehicle* vehicle) = 0;
    virtual void BuyItemEvent(GameItem* item) = 0;
    virtual void EquipItemEvent(GameItem* item) = 0;
    virtual void MoveEvent(bool _moving) = 0;
    // The car controller passes its forward speed in km/h, and only once that exceeds its
    // SpeedAchievement threshold.
    virtual void CheckVehicleSpeed(float speed) = 0;
    virtual void FlyingEvent(bool _flying) = 0;
    virtual void CompleteQwest(bool _mainNode, std::string_view _name) = 0;
    virtual void CompleteTask(std::string_view _name) = 0;
    virtual void PlayerRagdollEvent() = 0;
    virtual void GlidingEvent() = 0;
    virtual void SuperKickEvent() = 0;
    virtual void ShootEvent() = 0;
    virtual void DailyEvent(int32_t _type) = 0;
};

// Every hook doing nothing: the base of receivers that react to a few events.
class EventHooks : public IEvent {
public:
    // Parameters stay unnamed because the empty bodies ignore them. The override keyword makes the
    // build fail if a signature here drifts from the one in IEvent.
    void PlayerDeadEvent(DethType) override {}
    void NpcKilledEvent(const engine::Vector3&, Faction, HitEntity*, HitEntity*) override {}
    void PickedQwestItemEvent(const engine::Vector3&, QwestPickupType, BaseTask*) override {}
    void PointReachedEvent(const engine::Vector3&, BaseTask*) override {}
    void PointReachedByVehicleEvent(const engine::Vector3&, BaseTask*, DrivableVehicle*) override {}
    void GetIntoVehicleEvent(DrivableVehicle*) override {}
    void GetOutVehicleEvent(DrivableVehicle*) override {}
    void PickUpCollectionEvent(std::string_view) override {}
    void GetLevelEvent(int32_t) override {}
    void GetShopEvent() override {}
    void VehicleDrawingEvent(DrivableVehicle*) override {}
    void BuyItemEvent(GameItem*) override {}
    void EquipItemEvent(GameItem*) override {}
    void MoveEvent(bool) override {}
    void CheckVehicleSpeed(float) override {}
    void FlyingEvent(bool) override {}
    void CompleteQwest(bool, std::string_view) override {}
    void CompleteTask(std::string_view) override {}
    void PlayerRagdollEvent() override {}
    void GlidingEvent() override {}
    void SuperKickEvent() override {}
    void ShootEvent() override {}
    void DailyEvent(int32_t) override {}
};

}  // namespace Game::GlobalComponent::Qwest
