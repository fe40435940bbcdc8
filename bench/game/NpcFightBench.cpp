// Combat NPCs: 50 of them fighting on a navigation mesh (a gang against the police, each with
// a pistol and a bat): the decision ticks of all 50 (the worst frame, when every tick falls in
// it), the frame steering of all 50, and a whole engine frame with them; then the enemy choice
// of one NPC over 100 candidates in sight, printed per call. Budget: the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/npc/WeaponForSmartHumanoidNPC.h"
#include "game/player/PlayerManager.h"
#include "bench/support/BenchMain.h"

using namespace engine;
using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::NPC::SmartHumanoidController;

namespace {

// Builds one scene of 50 armed NPCs in two hostile lines, plus a lone chooser facing 100
// candidates, and times different slices of its work. Fight assembles everything once, on the
// first call of TheFight, and the four benchmarks share it, so whatever one run changes is still
// there for the next. Two benchmarks call the controllers' SlowUpdate and Update directly, one
// steps the whole engine, and one asks the chooser for its nearest enemy. Summary then sets the
// ticks and steering against a 16.7 ms frame.
constexpr int kFighters = 50;
constexpr int kCandidates = 100;
constexpr double kFrameMs = 16.7;

Game::NPC::WeaponForSmartHumanoidNPC* KitTemplate() {
    GameObject* kitGo = GameObject::Create("BenchKit");
    auto* kit = kitGo->AddComponent<Game::NPC::WeaponForSmartHumanoidNPC>();
    GameObject* holder = GameObject::Create("RightHolder");
    holder->GetTransform()->SetParent(kitGo->GetTransform(), false);
    kit->RightHandWeaponPlaceholder = holder;
    auto* pistol = GameObject::Create("Pistol")->AddComponent<Game::Weapons::RangedWeapon>();
    pistol->GetTransform()->SetParent(holder->GetTransform(), false);
    pistol->RangedWeaponType = Game::Weapons::RangedWeaponType::Pistol;
    pistol->AmmoCartridgeCapacity = 8;
    // A reserve this large keeps the pistols from running dry during long runs: at one round per
    // shot and 0.3 s between shots it lasts for over 80 hours of simulated time.
    pistol->AmmoOutOfCartridgeCount = 1000000;
    pistol->AttackDelay = 0.3f;
    auto* bat = GameObject::Create("Bat")->AddComponent<Game::Weapons::MeleeWeapon>();
    bat->GetTransform()->SetParent(holder->GetTransform(), false);
    Game::Weapons::MeleeWeapon::MeleeAnim strike;
    strike.AnimationLength = 0.6f;
    bat->MeleeAnimations.push_back(strike);
    // Switched off once it is complete, because this object is only the pattern that the NPCs'
    // links point to, not a weapon set in use.
    kitGo->SetActive(false);
    return kit;
}

// Takes hits without dying, so every round does the same work.
struct Standing : Game::NPC::BaseStatusNPC {
    // The empty body drops the hit, so damage arriving here never lowers the health of 100 set in
    // MakeNpc and no fighter drops out of the measured work.
    void OnHit(Game::Character::DamageType, HitEntity*, float, const Vector3&, const Vector3&, float) override {}
};

struct Fight {
    std::unique_ptr<Engine> engine;
    std::vector<SmartHumanoidController*> fighters;
    SmartHumanoidController* chooser = nullptr;
    SmartHumanoidController* brainTemplate = nullptr;

    // One brain template for all: the pool hands each NPC its own copy.
    SmartHumanoidController* BrainTemplate() {
        // Built on the first call and cached, so every NPC registers the same template pointer.
        if (brainTemplate) return brainTemplate;
        GameObject* brain = GameObject::Create("SmartBrain");
        // Deactivated before any component is added, so the template's own controller and agent do
        // not run in the scene.
        brain->SetActive(false);
        brainTemplate = brain->AddComponent<SmartHumanoidController>();
        brainTemplate->WeaponController = brain->AddComponent<Game::NPC::SmartHumanoidWeaponController>();
        auto* agent = brain->AddComponent<NavMeshAgent>();
        agent->SetUpdatePosition(false);
        brainTemplate->NavMeshAgent = agent;
        return brainTemplate;
    }

    SmartHumanoidController* MakeNpc(const Vector3& at, Faction faction, Game::NPC::WeaponForSmartHumanoidNPC* kit) {
        GameObject* root = GameObject::Create("Npc");
        root->SetLayer(Game::GameLayers::Character);
        root->GetTransform()->SetPosition(at);
        auto* npc = root->AddComponent<Game::NPC::BaseNPC>();
        auto* status = root->AddComponent<Standing>();
        status->Faction = faction;
        status->Health.Setup(100, 100);
        status->Initialization(true);
        npc->StatusNpc = status;
        auto* links = root->AddComponent<Game::NPC::SpecificNPCLinks>();
        npc->SpecificNpcLinks = links;
        links->SmartActionType = Game::NPC::ActionType::Agressive;
        links->UsingWeapons = kit;
        links->RightHand = root;
        npc->Controllers.push_back({Game::NPC::NPCControllerType::Smart, BrainTemplate()});
        // Comes after the status, links and controller list are filled in, since switching to the
        // Smart controller relies on that entry and on the NPC's wiring. The pool must exist by
        // then too, which is why the constructor creates PoolManager before the first NPC.
        npc->ChangeController(Game::NPC::NPCControllerType::Smart);
        // Fetches the controller now active on this NPC rather than the shared template; the cast
        // gives null if the active one is of another type.
        auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
        return smart;
    }

    Fight() {
        Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        engine = std::make_unique<Engine>(EngineOptions{true});
        InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        GameObject* street = GameObject::Create("Street");
        street->SetLayer(Game::GameLayers::Terrain);
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0, level with the
        // navigation quad and the NPCs' feet.
        street->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        street->AddComponent<BoxCollider>()->SetSize(Vector3(200, 1, 200));
        NavMesh::SetNavMeshData(NavMeshBuilder::Build({NavMeshBuildSource::Quad({0, 0, 0}, {120, 120})}, {}));
        GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        GameObject* f = GameObject::Create("FactionsManager");
        // Kept inactive while the relations list is assigned, so the manager becomes active with
        // the gang and police hostility already in place.
        f->SetActive(false);
        f->AddComponent<Game::GlobalComponent::FactionsManager>()->NpcRelationsList = {
            {Faction::Gang, Faction::Police, Game::GlobalComponent::Relations::Hostile}};
        f->SetActive(true);
        auto* kit = KitTemplate();
        // Two lines 12 m apart; everybody hates the whole other line.
        for (int i = 0; i < kFighters; ++i) {
            // Even numbers are gang at z = -6, odd ones police at z = 6, and each pair shares an
            // x. Fighter 7, for example, is police at x = 3 * 2 - 25 = -19, opposite fighter 6.
            const bool gang = i % 2 == 0;
            fighters.push_back(MakeNpc(Vector3(float(i / 2) * 2 - 25, 0, gang ? -6.f : 6.f),
                                       gang ? Faction::Gang : Faction::Police, kit));
        }
        // Runs only after all fighters exist, because each is offered the other 49: 25 opponents
        // and 24 of its own line, 2450 calls in all.
        for (SmartHumanoidController* a : fighters)
            for (SmartHumanoidController* b : fighters)
                if (a != b) a->AddTarget(b->CurrentControlledNpc.Get()->StatusNpc.Get(), false);
        // Stands outside the fighters list, so the tick and steering loops skip it, though whole
        // engine frames still include it. It gets no weapon kit.
        chooser = MakeNpc(Vector3(0, 0, 40), Faction::Gang, nullptr);
        for (int i = 0; i < kCandidates; ++i) {
            GameObject* go = GameObject::Create("Candidate");
            // A 10 by 10 grid, 3 apart, beyond the chooser at z = 40. Candidate 5 lands at (0, 0,
            // 50), straight ahead and nearest at a distance of 10.
            go->GetTransform()->SetPosition(Vector3(float(i % 10) * 3 - 15, 0, 50 + float(i / 10) * 3));
            auto* e = go->AddComponent<HitEntity>();
            e->Faction = Faction::Police;
            e->Health.Setup(100, 100);
            chooser->AddTarget(e, false);
        }
        // 120 steps of 0.02 s let 2.4 s of simulated fighting pass before any timing starts.
        for (int i = 0; i < 120; ++i) engine->Step(1.0 / 50.0);
    }
};

Fight& TheFight() {
    static Fight fight;
    return fight;
}

void FiftyNpcsDecisionTicks(benchmark::State& state) {
    Fight& f = TheFight();
    // One iteration is a tick of all 50, so the time is per crowd, not per NPC. The engine is not
    // stepped between rounds.
    for (auto _ : state)
        for (SmartHumanoidController* s : f.fighters) s->SlowUpdate();
}
BENCHMARK(FiftyNpcsDecisionTicks)->Unit(benchmark::kMicrosecond);

void FiftyNpcsFrameSteering(benchmark::State& state) {
    Fight& f = TheFight();
    for (auto _ : state)
        for (SmartHumanoidController* s : f.fighters) s->Update();
}
BENCHMARK(FiftyNpcsFrameSteering)->Unit(benchmark::kMicrosecond);

void FiftyNpcsWholeFrame(benchmark::State& state) {
    Fight& f = TheFight();
    for (auto _ : state) f.engine->Step(1.0 / 60.0);
}
BENCHMARK(FiftyNpcsWholeFrame)->Unit(benchmark::kMicrosecond);

void FindNearesEnemyTargetOver100(benchmark::State& state) {
    Fight& f = TheFight();
    float range = 0;
    // One iteration is a single call, so the reported time is already per call. DoNotOptimize
    // keeps the result in use, so the compiler cannot drop the search.
    for (auto _ : state) benchmark::DoNotOptimize(f.chooser->FindNearesEnemyTarget(range));
}
BENCHMARK(FindNearesEnemyTargetOver100)->Unit(benchmark::kMicrosecond);

void Summary(const benchmain::RunTimes& times) {
    const double ticks = benchmain::TimeOf(times, "FiftyNpcsDecisionTicks");
    const double steer = benchmain::TimeOf(times, "FiftyNpcsFrameSteering");
    const double frame = benchmain::TimeOf(times, "FiftyNpcsWholeFrame");
    const double choice = benchmain::TimeOf(times, "FindNearesEnemyTargetOver100");
    if (ticks < 0 || steer < 0) return;
    // Microseconds over 16.7 ms in per cent is us * 100 / 16700, or us / 167, hence kFrameMs * 10:
    // a sum of 334 us prints as 2.00%.
    std::printf("%d fighting NPCs: decision ticks %8.1f us + frame steering %8.1f us = %5.2f%% of a %.1f ms frame"
                "   (whole engine frame %8.1f us)\n",
                kFighters, ticks, steer, (ticks + steer) / (kFrameMs * 10), kFrameMs, frame);
    // The choice has its own check, so leaving that benchmark out of a run drops only this line.
    if (choice >= 0) std::printf("FindNearesEnemyTarget over %d candidates: %8.2f us per call\n", kCandidates, choice);
}
// Exists for its initialiser, which registers Summary to run at the end.
const bool kRegistered = benchmain::AtEnd(&Summary);

}  // namespace
