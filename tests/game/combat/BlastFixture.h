#pragma once
// A headless physics scene with a pool, blast and projectile templates kept as inactive
// objects, and bodies that record the hits reaching them.
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/Explosion.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEntity.h"
#include "tests/game/core/CoreTestFixture.h"

namespace blasttest {

using engine::GameObject;
using engine::Vector3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Effects::Explosion;

// Keeps every hit.
struct Target : HitEntity {
    struct Hit {
        DamageType type;
        HitEntity* owner;
        float damage;
        Vector3 at, direction;
        float reduction;
    };
    std::vector<Hit> hits;
    float Total() const {
        float t = 0;
        for (const Hit& h : hits) t += h.damage;
        return t;
    }
    void OnHit(DamageType type, HitEntity* owner, float damage, const Vector3& at, const Vector3& direction,
               float reduction) override {
        hits.push_back({type, owner, damage, at, direction, reduction});
    }
};

class BlastTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();
        Game::GameLayers::Apply();
        engine::Physics::SetGravity(Vector3::Zero());
        pool = GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        Frame();
    }
    void TearDown() override {
        engine::Physics::SetGravity(Vector3(0, -9.81f, 0));
        CoreTest::TearDown();
    }
    // An inactive object standing for a template.
    static GameObject* Template(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
    // Templates are pooled by name: one name per set of values.
    Explosion* BlastTemplate(float range = 10, float damage = 100, float force = 1000, const std::string& name = "Blast") {
        Explosion* e = Template(name)->AddComponent<Explosion>();
        e->ExplosionRange = range;
        e->MaxDamage = damage;
        e->MaxForce = force;
        e->AffectedLayerMask = engine::Physics::kAllLayers;
        return e;
    }
    // A pooled copy of the template at the point.
    Explosion* Take(Explosion* templ, const Vector3& at) {
        GameObject* copy = pool->GetFromPool(templ->GetGameObject(), at, engine::Quaternion::Identity());
        return copy->GetComponent<Explosion>();
    }
    // The same, blasting with its own values at once.
    Explosion* Blast(Explosion* templ, const Vector3& at, HitEntity* initiator = nullptr) {
        Explosion* e = Take(templ, at);
        e->Init(initiator, std::span<GameObject* const>{});
        return e;
    }
    // A small box (or the given size) carrying a recording entity.
    template <class T = Target>
    T* Body(const std::string& name, const Vector3& at, const Vector3& size = Vector3(0.02f, 0.02f, 0.02f)) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go->AddComponent<T>();
    }
    engine::Rigidbody* Loose(const std::string& name, const Vector3& at, float mass) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.01f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        return body;
    }

    Game::GlobalComponent::PoolManager* pool = nullptr;
};

}  // namespace blasttest
