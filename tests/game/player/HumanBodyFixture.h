#pragma once
// A headless scene with physics and animation, a flat street ("Terrain"), the pool and the
// player manager, and the humanoid body template placed on it.
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/character/HumanoidBody.h"
#include "engine/platform/Platform.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "tests/support/ProcessReset.h"

namespace bodytest {

using engine::GameObject;
using engine::Vector3;
using Game::Character::Human;

class HumanBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        // The animator controllers, as the build writes them for the data folder.
        dataDir = std::filesystem::temp_directory_path() / ("body-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir));
        engine::Platform::SetDataPath(dataDir.string());
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        Game::GameLayers::Apply();
        GameObject* street = GameObject::Create("Street");
        street->SetLayer(Game::GameLayers::Terrain);
        street->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        street->AddComponent<engine::BoxCollider>()->SetSize(Vector3(200, 1, 200));
        GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        manager = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    }
    void TearDown() override {
        engine_.reset();
        engine::Platform::SetDataPath("");
        testsupport::ResetProcessState();
    }
    // A body standing at the point; the player's own when asked.
    Human* Place(const Vector3& at, bool asPlayer = false) {
        GameObject* body = Content::HumanoidBody::Place(at, engine::Quaternion::Identity());
        Human* human = body->GetComponent<Human>();
        if (!asPlayer) {
            // The ragdoll still comes from the player manager's template.
            Content::HumanoidBody::RegisterTemplates();
            manager->Player.Reset();
            GameObject* other = Content::HumanoidBody::Place(at + Vector3(0, -50, 0), engine::Quaternion::Identity());
            other->SetActive(false);
            manager->Player = other->GetComponent<Human>();
        }
        return human;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0 / 50.0);
    }
    // Runs until the predicate holds or the frames run out; true when it held.
    template <typename P>
    bool Until(P p, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (p()) return true;
            Frames(1);
        }
        return p();
    }
    // A water volume over the street: its origin marks the surface.
    static void Water(float surface) {
        GameObject* bay = GameObject::Create("Bay");
        bay->SetLayer(Game::GameLayers::Water);
        bay->GetTransform()->SetPosition(Vector3(0, surface, 0));
        auto* box = bay->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(40, 10, 40));
        box->SetCenter(Vector3(0, -5, 0));
        box->SetIsTrigger(true);
    }
    static engine::Rigidbody* ThrowBox(const Vector3& from, const Vector3& velocity, float mass = 40) {
        GameObject* box = GameObject::Create("Crate");
        box->GetTransform()->SetPosition(from);
        box->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.6f, 0.6f, 0.6f));
        auto* rb = box->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
        return rb;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine_;
    Game::Character::PlayerManager* manager = nullptr;
};

}  // namespace bodytest
