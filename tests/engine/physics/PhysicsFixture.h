/*
 * The fixture gives each test a fresh engine from SetUp and drops it in TearDown. Tests place
 * objects with the static helpers, which take no engine argument, and advance the simulation
 * through Step. Helpers return the component a test is likely to adjust next, and its object is
 * reached from there. ContactLog sits on an object under test and turns physics callbacks into
 * strings in a vector that the test reads after stepping.
 */
#pragma once
// A headless engine with the physics module, stepped one fixed step at a time, and helpers
// that build colliders and bodies in a line.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"

namespace physicstest {

using namespace engine;

class PhysicsTest : public ::testing::Test {
public:
    void SetUp() override { Start(); }
    void TearDown() override { engine_.reset(); }

    // Tests also call this in mid-body to get an empty scene. The old engine is reset first
    // because plain assignment would construct the new one while the old one was still alive.
    void Start() {
        engine_.reset();
        engine_ = std::make_unique<Engine>(EngineOptions{true});
        engine_->AddModule(std::make_unique<PhysicsModule>());
    }
    // One fixed step (0.02 s) per frame.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine_->Step(Time::FixedDeltaTime());
    }

    static GameObject* Make(const std::string& name, const Vector3& pos, const Quaternion& rot = Quaternion::Identity()) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPositionAndRotation(pos, rot);
        return go;
    }
    // Size is the full edge length: a size of 2 centred at x = 5 has its near face at x = 4.
    static BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size = Vector3::One(),
                            const Quaternion& rot = Quaternion::Identity()) {
        auto* c = Make(name, pos, rot)->AddComponent<BoxCollider>();
        c->SetSize(size);
        return c;
    }
    static SphereCollider* Sphere(const std::string& name, const Vector3& pos, float radius) {
        auto* c = Make(name, pos)->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    // Direction picks the long axis: 0 is X, 1 is Y, 2 is Z. Height includes both caps, so radius
    // 0.5 and height 3 reach 1.5 from the centre.
    static CapsuleCollider* Capsule(const std::string& name, const Vector3& pos, float radius, float height,
                                    int32_t direction) {
        auto* c = Make(name, pos)->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        return c;
    }
    // A dynamic body with a box collider, gravity on.
    static Rigidbody* BoxBody(const std::string& name, const Vector3& pos, const Vector3& size = Vector3::One(),
                              float mass = 1.0f) {
        GameObject* go = Make(name, pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    static Rigidbody* SphereBody(const std::string& name, const Vector3& pos, float radius, float mass = 1.0f) {
        GameObject* go = Make(name, pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // The slab is 1 thick, so its centre goes half a unit below the requested surface.
    static BoxCollider* Ground(float top = 0.0f) { return Box("Ground", Vector3(0, top - 0.5f, 0), Vector3(100, 1, 100)); }

    std::unique_ptr<Engine> engine_;
};

// Logs "<object>.<callback>(<other collider's object>)" for trigger and collision callbacks.
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<std::string>* out = nullptr) : out(out) {}
    // Not owned, and it may be null: then no text is kept and Count returns 0.
    std::vector<std::string>* out;
    // Copies, so contacts can be read after the callback has returned. Trigger callbacks add
    // nothing here.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& c) override { Add("OnTriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Add("OnTriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Add("OnTriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Add("OnCollisionEnter", *c.GetCollider(), &c); }
    void OnCollisionStay(const Collision& c) override { Add("OnCollisionStay", *c.GetCollider(), &c); }
    void OnCollisionExit(const Collision& c) override { Add("OnCollisionExit", *c.GetCollider(), &c); }
    void Add(const char* what, Collider& other, const Collision* c = nullptr) {
        if (c) collisions.push_back(*c);
        if (out) out->push_back(GetGameObject()->Name() + "." + what + "(" + other.GetGameObject()->Name() + ")");
    }
    // Matches by prefix, so "OnCollisionEnter" counts every partner and "OnCollisionEnter(Ground)"
    // just one. Lines from other objects sharing the vector are left out.
    int Count(const std::string& what) const {
        int n = 0;
        if (out)
            for (auto& s : *out)
                if (s.rfind(GetGameObject()->Name() + "." + what, 0) == 0) ++n;
        return n;
    }
};

}  // namespace physicstest
