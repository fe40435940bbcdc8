#pragma once
// The quest manager of the game scene. For now it holds the game event bus and the lists the
// bus delivers to: the active quests with the running timed quest, and the achievements below
// the manager's object whose reward is not yet taken. Quest loading, starting and resolving
// come with the quest lifecycle.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/quests/IEvent.h"
#include "game/quests/Qwest.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {
class Achievement;
}

namespace Game::GlobalComponent::Qwest {

class GameEventManager : public engine::Behaviour {
public:
    // The bus: forwards each event at once, on the caller's stack, to the running task of each
    // active quest, then to each achievement still in play (per the operation). Both sides walk
    // a copy of their list, so receivers may start, end or add quests and achievements, and may
    // raise further events (delivered depth first).
    class GameEvent final : public IEvent {
    public:
        explicit GameEvent(GameEventManager* owner) : owner_(owner) {}
        GameEvent(const GameEvent&) = delete;
        GameEvent& operator=(const GameEvent&) = delete;

        void PlayerDeadEvent(DethType type) override;
        void NpcKilledEvent(const engine::Vector3& position, Faction npcFaction, HitEntity* victim,
                            HitEntity* killer) override;
        void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType pickupType,
                                  BaseTask* relatedTask) override;
        void PointReachedEvent(const engine::Vector3& position, BaseTask* task) override;
        void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                        DrivableVehicle* vehicle) override;
        void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
        void GetOutVehicleEvent(DrivableVehicle* vehicle) override;
        void PickUpCollectionEvent(std::string_view collectionName) override;
        void GetLevelEvent(int32_t level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(DrivableVehicle* vehicle) override;
        void BuyItemEvent(GameItem* item) override;
        void EquipItemEvent(GameItem* item) override;
        // Delivered only when the flag changes.
        void MoveEvent(bool _moving) override;
        // Delivered only the first time in the life of the bus.
        void CheckVehicleSpeed(float speed) override;
        // Delivered only when the flag changes.
        void FlyingEvent(bool _flying) override;
        void CompleteQwest(bool _mainNode, std::string_view _name) override;
        void CompleteTask(std::string_view _name) override;
        void PlayerRagdollEvent() override;
        void GlidingEvent() override;
        void SuperKickEvent() override;
        void ShootEvent() override;
        void DailyEvent(int32_t _type) override;

        bool IsMoving() const { return isMoving; }
        bool CheckSpeed() const { return checkSpeed; }
        bool IsFlying() const { return isFlying; }

    private:
        // Quest side: the action on the running task of each active quest; while a timed quest
        // runs, only on its task.
        template <typename Action>
        void ByPass(const Action& action);
        // Achievement side: the action on each achievement that is neither done nor rewarded.
        template <typename Action>
        void ByByPass(const Action& action);

        GameEventManager* owner_;
        bool isMoving = false;
        bool checkSpeed = false;
        bool isFlying = false;
        // One snapshot buffer per nesting depth, kept so that delivery allocates nothing once warm.
        std::deque<std::vector<std::shared_ptr<Qwest>>> qwestSnapshots_;
        std::deque<std::vector<engine::Handle<Achievement>>> achievementSnapshots_;
        std::size_t qwestDepth_ = 0;
        std::size_t achievementDepth_ = 0;
    };

    // Started, unfinished quests, in start order.
    std::vector<std::shared_ptr<Qwest>> ActiveQwests;
    // The running timed quest, or none.
    std::shared_ptr<Qwest> CurrentTimeQwest;
    // The quest about to run, or none.
    std::shared_ptr<Qwest> WillQwest;
    // Every achievement below the manager's object, and those whose reward is not yet taken.
    std::vector<engine::Handle<Achievement>> allAchievements;
    std::vector<engine::Handle<Achievement>> activeAchievements;

    GameEvent Event{this};

    GameEventManager() = default;
    // A copy starts with its own fresh bus and empty lists.
    GameEventManager(const GameEventManager& o);

    // Throws "GameEventManager is not initialized" when there is none.
    static GameEventManager& Instance();
    static GameEventManager* Existing();

    bool TimeQwestActive() const { return CurrentTimeQwest != nullptr; }
    // Set while a massacre task runs; quest selection (and getting into a vehicle, unless the
    // task allows driving) is refused then.
    bool IsMassacreTask = false;
    bool MassacreTaskActive = false;
    bool TaskSelectionAvailable() const { return !MassacreTaskActive; }
    // Points the guidance mark at the marked quest's target. The marks come with the quest
    // lifecycle; until a quest is marked there is nothing to point at.
    void RefreshQwestArrow() {}

    Qwest* GetWillQwest() const { return WillQwest.get(); }
    // After a death. Restarting a quest comes with the quest lifecycle; without a running
    // quest there is nothing to restart.
    void RestartQwest();
    // Puts the player at the quest's player point.
    void UpdatePlayerPoint(const Qwest& data);

    // Collects the achievements below the manager's object, starts each fresh, and puts those
    // whose reward is not yet taken in play.
    void CollectAchievements();

    void Awake() override;
    void OnDestroy() override;

private:
    bool isInstance_ = false;
    static Game::GlobalComponent::SceneSlot<GameEventManager> instance;
};

}  // namespace Game::GlobalComponent::Qwest
