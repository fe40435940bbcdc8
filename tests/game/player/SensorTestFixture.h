#pragma once
// A headless physics scene for the body sensors: ground boxes, water volumes (triggers on the
// "Water" layer whose origin marks the surface) and kinematic bodies that carry a sensor.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameLayers.h"
#include "tests/support/ProcessReset.h"

namespace sensortest {

using engine::GameObject;
using engine::Vector3;

class SensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine_->AddModule(std::make_unique<engine::PhysicsModule>());
        Game::GameLayers::Apply();
    }
    void TearDown() override {
        engine_.reset();
        testsupport::ResetProcessState();
    }
    // One physics step per frame.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine_->Step(engine::Time::FixedDeltaTime());
    }

    static GameObject* Make(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        return go;
    }
    // A flat box whose top face lies at `top`.
    static engine::BoxCollider* Ground(float top, const Vector3& at = Vector3::Zero(), float width = 40,
                                       int32_t layer = Game::GameLayers::Terrain) {
        GameObject* go = Make("Ground", Vector3(at.x, top - 0.5f, at.z));
        go->SetLayer(layer);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(width, 1, width));
        return box;
    }
    // A water volume of the given depth whose surface (and origin) lies at `surface`.
    static engine::BoxCollider* Water(float surface, const Vector3& at = Vector3::Zero(), float width = 40,
                                      float depth = 10, const std::string& name = "Water") {
        GameObject* go = Make(name, Vector3(at.x, surface, at.z));
        go->SetLayer(Game::GameLayers::Water);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(width, depth, width));
        box->SetCenter(Vector3(0, -depth / 2, 0));
        box->SetIsTrigger(true);
        return box;
    }
    // A kinematic body with a small trigger; an inactive one wakes when it is activated.
    static GameObject* BodyObject(const Vector3& position, const std::string& name = "Body", bool active = true) {
        GameObject* go = Make(name, position);
        go->SetActive(active);
        go->SetLayer(Game::GameLayers::Character);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.3f);
        trigger->SetIsTrigger(true);
        return go;
    }
    // Such a body carrying the sensor T.
    template <typename T>
    static T* Body(const Vector3& position, const std::string& name = "Body") {
        return BodyObject(position, name)->AddComponent<T>();
    }
    static void Move(engine::Component* c, const Vector3& position) { c->GetTransform()->SetPosition(position); }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace sensortest
