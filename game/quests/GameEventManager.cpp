/*
 * Delivers game events to the current tasks of active quests and to achievements that are still
 * open. The event methods use ByPass for quests and ByByPass for achievements, quests first where
 * both are told. Both walk a snapshot, because a receiver may change the lists or raise another
 * event in the middle of a delivery. Awake must win the scene slot before achievements are
 * collected, so a manager that loses it collects none.
 */
#include "game/quests/GameEventManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/core/NotInitializedException.h"
#include "game/economy/Achievement.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"
#include "game/quests/QwestProfileList.h"

namespace Game::GlobalComponent::Qwest {

Game::GlobalComponent::SceneSlot<GameEventManager> GameEventManager::instance{"GameEventManager"};

namespace {

// Takes the snapshot buffer of the current depth for the length of one delivery, so that a
// nested raise uses a deeper one and a receiver's exception still gives it back.
template <typename T>
class SnapshotScope {
public:
    // Depth 0 copies into buffers[0]; an event raised by one of its receivers finds depth 1 and
    // copies into buffers[1], so the outer loop's items stay untouched. The buffers sit in a deque
    // because emplace_back there leaves existing elements in place, which keeps the items_
    // pointers of outer scopes valid.
    SnapshotScope(std::deque<std::vector<T>>& buffers, std::size_t& depth, const std::vector<T>& source)
        : depth_(depth) {
        if (buffers.size() <= depth_) buffers.emplace_back();
        items_ = &buffers[depth_];
        items_->assign(source.begin(), source.end());
        // Comes after the steps that can throw: if the copy fails, the destructor does not run,
        // and the depth must then be unchanged.
        ++depth_;
    }
    ~SnapshotScope() {
        // Releases the copied entries at once, so a snapshot does not keep an ended quest alive,
        // while the vector keeps its capacity for the next event.
        items_->clear();
        --depth_;
    }
    // A copied scope would lower the depth twice for one raise.
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;
    const std::vector<T>& Items() const { return *items_; }

private:
    std::size_t& depth_;
    std::vector<T>* items_ = nullptr;
};

}  // namespace

template <typename Action>
void GameEventManager::GameEvent::ByPass(const Action& action) {
    // The copied shared_ptrs keep each quest alive until the delivery ends, even if a receiver
    // takes it out of ActiveQwests. A quest added meanwhile first hears the next event.
    SnapshotScope<std::shared_ptr<Qwest>> snapshot(qwestSnapshots_, qwestDepth_, owner_->ActiveQwests);
    for (const std::shared_ptr<Qwest>& qwest : snapshot.Items()) {
        // Read again for each quest: a receiver may have started or ended the timed quest.
        const Qwest* timed = owner_->CurrentTimeQwest.get();
        // While a timed quest runs, it alone is told; without one, every quest in the snapshot
        // passes.
        if (timed && timed != qwest.get()) continue;
        if (BaseTask* task = qwest->GetCurrentTask()) action(*task);
    }
}

template <typename Action>
void GameEventManager::GameEvent::ByByPass(const Action& action) {
    SnapshotScope<engine::Handle<Achievement>> snapshot(achievementSnapshots_, achievementDepth_,
                                                        owner_->activeAchievements);
    for (const engine::Handle<Achievement>& handle : snapshot.Items()) {
        // The snapshot holds handles and does not own the achievements, so one that is destroyed
        // during the delivery reads as null here.
        Achievement* achievement = handle.Get();
        if (!achievement) continue;
        // Checked at the moment of delivery: an earlier receiver may have completed it.
        if (achievement->achiveParams.isDone || achievement->achiveParams.rewardDone) continue;
        action(*achievement);
    }
}

void GameEventManager::GameEvent::PlayerDeadEvent(DethType type) {
    // Tasks only learn that the player died, not how.
    ByPass([](BaseTask& t) { t.PlayerDeadEvent(DethType::None); });
    ByByPass([type](Achievement& a) { a.PlayerDeadEvent(type); });
}

void GameEventManager::GameEvent::NpcKilledEvent(const engine::Vector3& position, Faction npcFaction,
                                                 HitEntity* victim, HitEntity* killer) {
    const engine::Vector3 at = position;  // the receivers may move whatever the reference names
    ByPass([&](BaseTask& t) { t.NpcKilledEvent(at, npcFaction, victim, killer); });
    ByByPass([&](Achievement& a) { a.NpcKilledEvent(at, npcFaction, victim, killer); });
}

void GameEventManager::GameEvent::PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType pickupType,
                                                       BaseTask* relatedTask) {
    const engine::Vector3 at = position;
    ByPass([&](BaseTask& t) { t.PickedQwestItemEvent(at, pickupType, relatedTask); });
    ByByPass([&](Achievement& a) { a.PickedQwestItemEvent(at, pickupType, relatedTask); });
}

void GameEventManager::GameEvent::PointReachedEvent(const engine::Vector3& position, BaseTask* task) {
    const engine::Vector3 at = position;
    ByPass([&](BaseTask& t) { t.PointReachedEvent(at, task); });
    ByByPass([&](Achievement& a) { a.PointReachedEvent(at, task); });
}

void GameEventManager::GameEvent::PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                                             DrivableVehicle* vehicle) {
    const engine::Vector3 at = position;
    ByPass([&](BaseTask& t) { t.PointReachedByVehicleEvent(at, task, vehicle); });
    ByByPass([&](Achievement& a) { a.PointReachedByVehicleEvent(at, task, vehicle); });
}

void GameEventManager::GameEvent::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    ByPass([&](BaseTask& t) { t.GetIntoVehicleEvent(vehicle); });
    ByByPass([&](Achievement& a) { a.GetIntoVehicleEvent(vehicle); });
}

void GameEventManager::GameEvent::GetOutVehicleEvent(DrivableVehicle* vehicle) {
    ByPass([&](BaseTask& t) { t.GetOutVehicleEvent(vehicle); });
    ByByPass([&](Achievement& a) { a.GetOutVehicleEvent(vehicle); });
}

// This event and the next three go to achievements alone; quest tasks do not hear of them.
void GameEventManager::GameEvent::PickUpCollectionEvent(std::string_view collectionName) {
    ByByPass([&](Achievement& a) { a.PickUpCollectionEvent(collectionName); });
}

void GameEventManager::GameEvent::GetLevelEvent(int32_t level) {
    ByByPass([&](Achievement& a) { a.GetLevelEvent(level); });
}

void GameEventManager::GameEvent::GetShopEvent() {
    ByByPass([](Achievement& a) { a.GetShopEvent(); });
}

void GameEventManager::GameEvent::VehicleDrawingEvent(DrivableVehicle* vehicle) {
    ByByPass([&](Achievement& a) { a.VehicleDrawingEvent(vehicle); });
}

// The reverse case: this and EquipItemEvent reach quest tasks only.
void GameEventManager::GameEvent::BuyItemEvent(GameItem* item) {
    ByPass([&](BaseTask& t) { t.BuyItemEvent(item); });
}

void GameEventManager::GameEvent::EquipItemEvent(GameItem* item) {
    ByPass([&](BaseTask& t) { t.EquipItemEvent(item); });
}

void GameEventManager::GameEvent::MoveEvent(bool _moving) {
    // Passes on changes only, so a caller may report its state every frame: true, true, false
    // leads to two deliveries when the flag was false before.
    if (_moving == isMoving) return;
    // Stored before the delivery, so a receiver that reports the same state again is stopped by
    // the test above.
    isMoving = _moving;
    ByByPass([&](Achievement& a) { a.MoveEvent(_moving); });
}

void GameEventManager::GameEvent::CheckVehicleSpeed(float speed) {
    // Lets one call through and drops the others, with their speeds, for as long as checkSpeed
    // stays set. It is set before the delivery, so a receiver cannot start a second one.
    if (checkSpeed) return;
    checkSpeed = true;
    ByByPass([&](Achievement& a) { a.CheckVehicleSpeed(speed); });
}

void GameEventManager::GameEvent::FlyingEvent(bool _flying) {
    // The same change-only rule as in MoveEvent, with a flag of its own, so moving and flying do
    // not mask each other.
    if (_flying == isFlying) return;
    isFlying = _flying;
    ByByPass([&](Achievement& a) { a.FlyingEvent(_flying); });
}

void GameEventManager::GameEvent::CompleteQwest(bool _mainNode, std::string_view _name) {
    ByByPass([&](Achievement& a) { a.CompleteQwest(_mainNode, _name); });
}

void GameEventManager::GameEvent::CompleteTask(std::string_view _name) {
    ByByPass([&](Achievement& a) { a.CompleteTask(_name); });
}

void GameEventManager::GameEvent::PlayerRagdollEvent() {
    ByByPass([](Achievement& a) { a.PlayerRagdollEvent(); });
}

void GameEventManager::GameEvent::GlidingEvent() {
    ByByPass([](Achievement& a) { a.GlidingEvent(); });
}

void GameEventManager::GameEvent::SuperKickEvent() {
    ByByPass([](Achievement& a) { a.SuperKickEvent(); });
}

void GameEventManager::GameEvent::ShootEvent() {
    ByByPass([](Achievement& a) { a.ShootEvent(); });
}

void GameEventManager::GameEvent::DailyEvent(int32_t _type) {
    ByByPass([&](Achievement& a) { a.DailyEvent(_type); });
}

// Quests belong to one manager; a copy collects its own achievements when it wakes.
GameEventManager::GameEventManager(const GameEventManager& o) : engine::Behaviour(o) {}

GameEventManager& GameEventManager::Instance() {
    return instance.Require();
}

// May be null, so callers have to test it; Instance() hands out a reference instead.
GameEventManager* GameEventManager::Existing() { return instance.Get(); }

void GameEventManager::CollectAchievements() {
    // Dead handles have to go before the last loop, which uses each handle without a test.
    std::erase_if(allAchievements, [](const engine::Handle<Achievement>& a) { return !a.Get(); });
    std::erase_if(activeAchievements, [](const engine::Handle<Achievement>& a) { return !a.Get(); });
    for (Achievement* a : GetComponentsInChildren<Achievement>(true)) {
        // Runs for every child before the loop below reads rewardDone, so that the choice rests on
        // the state after Init.
        a->Init();
        allAchievements.emplace_back(a);
    }
    // Only rewardDone keeps an achievement out. One that is done but not yet rewarded stays
    // listed, although ByByPass delivers nothing to it.
    for (const engine::Handle<Achievement>& a : allAchievements)
        if (!a->achiveParams.rewardDone) activeAchievements.push_back(a);
}

void GameEventManager::RestartQwest() {}

void GameEventManager::UpdatePlayerPoint(const Qwest& data) {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    Character::HitEntity* player = players ? players->Player.Get() : nullptr;
    // A missing player is logged and otherwise ignored, so the caller carries on without the move.
    if (!player) {
        engine::Log::Warning("GameEventManager: no player to put at the quest's point");
        return;
    }
    // Sets the position alone; the player keeps facing the same way.
    player->GetTransform()->SetPosition(data.PlayerPosition);
}

void GameEventManager::Awake() {
    // A manager that loses the claim stops here without marking itself, so its OnDestroy leaves
    // the slot to the holder.
    if (!instance.Claim(this)) return;
    isInstance_ = true;
    CollectAchievements();
}

void GameEventManager::OnDestroy() {
    if (isInstance_) instance.Release(this);
}

namespace {
// The variable exists only to run Register during static initialisation; nothing reads it, hence
// the attribute. The wipe itself happens later, when the registered function is called.
[[maybe_unused]] const bool questKeysWiped = NewGameWipe::Register(300, "QwestProfileList keys", [] {
    // The names serve as the profile keys, so an entry added to the list is wiped without a change
    // here.
    for (const auto& [value, name] : QwestProfileListNames) BaseProfile::ClearValue(name);
    return NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::GlobalComponent::Qwest
