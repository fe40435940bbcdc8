#pragma once
// A headless engine with a few combatants: hit entities made alive (full health, registered),
// an entity that stands for the player's own class, a kill recorder on the game event bus,
// and the managers the death rule reaches when a case needs them.
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "game/core/EntityManager.h"
#include "game/economy/Achievement.h"
#include "game/economy/LevelManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/ProtectManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEffects.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace damagetest {

using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::GlobalComponent::EntityManager;
using Game::GlobalComponent::Faction;
using engine::GameObject;
using engine::Vector3;

// God mode guards the player's own class alone.
struct PlayerClass : HitEntity {
    bool IsPlayerClass() const override { return true; }
};

// Hears the kill reports of the bus.
struct KillRecorder : Game::GlobalComponent::Achievement {
    struct Kill {
        HitEntity* victim;
        HitEntity* killer;
        Faction faction;
    };
    std::vector<Kill> kills;
    void NpcKilledEvent(const Vector3&, Faction f, HitEntity* victim, HitEntity* killer) override {
        kills.push_back({victim, killer, f});
    }
};

class DamageTest : public coretest::CoreTest {
protected:
    template <typename T = HitEntity>
    T* Make(const std::string& name, Faction faction = Faction::NoneFaction, Vector3 at = Vector3::Zero()) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        T* e = go->template AddComponent<T>();
        e->Faction = faction;
        e->Initialization(true);
        return e;
    }
    // The bus with one recorder in play.
    KillRecorder* Bus() {
        GameObject* root = GameObject::Create("GameEventManager");
        root->SetActive(false);
        GameObject* child = GameObject::Create("Kills");
        child->GetTransform()->SetParent(root->GetTransform(), false);
        auto* recorder = child->AddComponent<KillRecorder>();
        root->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
        root->SetActive(true);
        return recorder;
    }
    // The player body as the vehicle-entry side knows it.
    void SetPlayer(HitEntity* player) {
        auto* pim = GameObject::Create("PlayerInteractionsManager")
                        ->AddComponent<Game::Character::PlayerInteractionsManager>();
        pim->Player = engine::Handle<HitEntity>(player);
    }
    // Counters and the level curve, so that kill experience lands somewhere.
    void Levels() {
        GameObject::Create("PlayerInfoManager")->AddComponent<Game::GlobalComponent::PlayerInfoManager>();
        GameObject::Create("LevelManager")->AddComponent<Game::GlobalComponent::LevelManager>();
    }
    Game::GlobalComponent::ProtectManager* Protect() {
        return GameObject::Create("ProtectManager")->AddComponent<Game::GlobalComponent::ProtectManager>();
    }
    Game::Character::Extras::BloodHitEffect* Blood() {
        return GameObject::Create("Blood")->AddComponent<Game::Character::Extras::BloodHitEffect>();
    }
    // The seat proxy of a vehicle, seating player (or nobody).
    Game::NPC::DriverStatus* Seat(HitEntity* player) {
        auto* seat = Make<Game::NPC::DriverStatus>("DriverStatus");
        seat->playerScript = engine::Handle<HitEntity>(player);
        return seat;
    }
    // Whole frames of 1/60 s until the game clock has gone on by seconds.
    void Advance(float seconds) {
        const float until = engine::Time::GetTime() + seconds;
        while (engine::Time::GetTime() < until - 1e-4f) Frame();
    }
    EntityManager& Registry() { return EntityManager::Instance(); }
};

}  // namespace damagetest
