/*
 * Gives NPC tests a body that can be pooled and can swap its brain. SetUp writes the animator
 * controllers to a temporary folder, points the platform's data path at it, creates the pool and
 * registers the templates, with the brains ahead of the body that looks them up. A test then draws
 * a body with Take, inspects its current brain with Walker and counts idle pooled copies with
 * Vacant. TearDown drops the templates, resets the data path and deletes the folder.
 */
#pragma once
// A headless scene with the pool and a pooled NPC template: a humanoid root with its status,
// animator, links and voice, and two pooled brains, a quiet walker (obstacle sensor,
// "QuietWalker") and a combat brain.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidClips.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/SimpleHumanoidController.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/TalkingObject.h"
#include "tests/game/player/DamageFixture.h"

namespace npcbodytest {

using engine::GameObject;
using engine::Vector3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::PoolManager;
using Game::NPC::BaseStatusNPC;
using Game::NPC::HumanoidNPC;
using Game::NPC::NPCControllerType;
using Game::NPC::SimpleHumanoidController;
using Game::NPC::SmartHumanoidController;

inline constexpr const char* kWalkerBrain = "Prefab/Test/WalkerBrain";
inline constexpr const char* kSmartBrain = "Prefab/Test/SmartBrain";
inline constexpr const char* kNpc = "Prefab/Test/Npc";

class NpcBodyTest : public damagetest::DamageTest {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the name, so each has to delete it at its end.
        dataDir = std::filesystem::temp_directory_path() / ("npcbody-data-" + std::to_string(::getpid()));
        // A failure here leaves SetUp at once and the test body is not run, but TearDown still is,
        // so it must cope with templates that were never registered.
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir));
        UseDefaultModules();
        // Controllers are named relative to the data path, so it has to be set before a template
        // asks for one.
        engine::Platform::SetDataPath(dataDir.string());
        Content::HumanoidClips::Register();
        Game::GameLayers::Apply();
        pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        engine::Templates::Register(kWalkerBrain, [](GameObject& root) {
            auto* walker = root.AddComponent<SimpleHumanoidController>();
            walker->AnimatorWithController = Brings(root, "Controllers/QuietWalker");
            GameObject* sensor = GameObject::Create("ObstacleSensor");
            sensor->GetTransform()->SetParent(root.GetTransform(), false);
            // With its centre 1 up and 0.8 ahead, the box reaches from 0.2 to 1.8 in height and
            // from 0.5 to 1.1 in front of the body. It clears the ground, which would otherwise
            // count as an obstacle.
            sensor->GetTransform()->SetLocalPosition(Vector3(0, 1, 0.8f));
            auto* box = sensor->AddComponent<engine::BoxCollider>();
            box->SetSize(Vector3(0.6f, 1.6f, 0.6f));
            // As a trigger the box reports overlaps without pushing against what it touches.
            box->SetIsTrigger(true);
            walker->ObstacleSensor = sensor->AddComponent<Game::NPC::DummyNPCSensor>();
        });
        engine::Templates::Register(kSmartBrain, [](GameObject& root) {
            // Any machine other than the walker's shows the swap.
            root.AddComponent<SmartHumanoidController>()->AnimatorWithController =
                Brings(root, "Controllers/RagdollWakeUp");
        });
        engine::Templates::Register(kNpc, [](GameObject& root) {
            auto* npc = root.AddComponent<HumanoidNPC>();
            auto* status = root.AddComponent<BaseStatusNPC>();
            status->Faction = Game::GlobalComponent::Faction::Civilian;
            npc->StatusNpc = status;
            auto* animator = root.AddComponent<engine::Animator>();
            // The clips must not move the body themselves.
            animator->SetApplyRootMotion(false);
            npc->NPCAnimator = animator;
            npc->SpecificNpcLinks = root.AddComponent<Game::NPC::SpecificNPCLinks>();
            root.AddComponent<engine::AudioSource>();
            npc->NPCPhrases = root.AddComponent<Game::NPC::TalkingObject>();
            npc->QuietControllerType = NPCControllerType::Simple;
            // These are the brain templates' own components, not live brains. They tell the body
            // which template to draw for each type, so both must be registered when this builder
            // runs.
            npc->Controllers = {
                {NPCControllerType::Simple,
                 engine::Templates::Get(kWalkerBrain).Get()->GetComponent<SimpleHumanoidController>()},
                {NPCControllerType::Smart,
                 engine::Templates::Get(kSmartBrain).Get()->GetComponent<SmartHumanoidController>()},
            };
        });
    }
    void TearDown() override {
        // The body goes first, since its builder refers to the other two.
        for (const char* n : {kNpc, kWalkerBrain, kSmartBrain}) engine::Templates::Unregister(n);
        DamageTest::TearDown();
        engine::Platform::SetDataPath("");
        // With an error code, a folder that cannot be deleted does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // A switched-off animator holding the state machine a brain brings.
    static engine::Animator* Brings(GameObject& brain, const char* controller) {
        auto* animator = brain.AddComponent<engine::Animator>();
        animator->SetController(controller);
        // The brain's animator only carries the controller, while the body's own animator is the
        // one that plays.
        animator->SetEnabled(false);
        return animator;
    }
    // An NPC taken from the pool, its status alive.
    HumanoidNPC* Take(const Vector3& at = Vector3::Zero(),
                      const engine::Quaternion& rotation = engine::Quaternion::Identity()) {
        auto* npc = pool->GetFromPool<HumanoidNPC>(engine::Templates::Get(kNpc).Get()->GetComponent<HumanoidNPC>(),
                                                    at, rotation);
        // The pool may return null, and then Take does too, so callers have to check.
        if (npc) npc->StatusNpc.Get()->Initialization(true);
        return npc;
    }
    static SimpleHumanoidController* Walker(HumanoidNPC* npc) {
        // Gives null when the current brain is of another type or there is none. The npc itself
        // must not be null.
        return dynamic_cast<SimpleHumanoidController*>(npc->CurrentController());
    }
    int32_t Vacant(const char* templateName) const {
        // The pool counts by the name of the template object, not by the key it was registered
        // under, so the template must still be registered.
        return pool->VacantCount(engine::Templates::Get(templateName).Get()->Name());
    }

    std::filesystem::path dataDir;
    // Owned by its game object in the scene, so the fixture never deletes it.
    PoolManager* pool = nullptr;
};

}  // namespace npcbodytest
