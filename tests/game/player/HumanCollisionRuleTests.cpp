// When a contact knocks the body over: the strength along the contact normal, doubled from
// behind, tripled by "BigDynamic" objects for bodies other than the player's, against the
// threshold; the damage is credited to the driver of the vehicle that hit.
#include "engine/physics/Collision.h"
#include "game/core/GameLayers.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/DriverStatus.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace bodytest {
namespace {

using Game::GameLayers;

// Builds contacts by hand and passes them straight to OnCollisionEnter, so strength, direction and
// layer are exact instead of coming out of the simulation. Contact sets the normal along the
// relative velocity, which makes the strength equal to the speed: (-15, 0, 0) counts 15. Obstacle
// supplies the other side's collider and layer, and the tests then read health, the last-hit
// record and the ragdoll. Each body gets a few frames before its contact.
engine::Collision Contact(engine::Collider* other, const Vector3& at, const Vector3& relative) {
    engine::Collision c;
    c.SetOther(other, nullptr);
    // The normal points toward the receiver, along the approach.
    engine::ContactPoint p;
    p.point = at;
    p.normal = relative.Normalized();
    c.AddContact(p);
    c.SetRelativeVelocity(relative);
    return c;
}

// Stands 30 up and 80 along z, far from the bodies near the street's origin, so the engine makes
// no contact of its own while frames run. Only the layer and the collider matter to the rule.
engine::Collider* Obstacle(int32_t layer) {
    GameObject* go = GameObject::Create("Obstacle");
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(Vector3(0, 30, 80));
    return go->AddComponent<engine::BoxCollider>();
}

// One counted strength decides both results: below 10 there is neither damage nor a fall, and from
// 10 on the same number is taken from health. The factors multiply, so a BigDynamic object at 4
// from behind counts 4 * 3 * 2 = 24.
TEST_F(HumanBodyTest, ACollisionKnocksTheBodyDownByItsCountedStrength) {
    enum class Setup { None, InWater, NoWakeUper, Invulnerable };
    struct Case {
        const char* name;
        bool player;
        int32_t layer;
        Vector3 relative;  // the other side's velocity toward the body
        Setup setup;
        float damage;  // 0: no hit at all
        bool knocked;
    };
    // The bodies are placed unrotated and face +z, so something moving toward +z reaches them from
    // behind and something moving toward -z from the front.
    const Vector3 behind(0, 0, 6), front(0, 0, -6), side(-4, 0, 0);
    const Case cases[] = {
        {"6 from behind counts 12", false, GameLayers::Default, behind, Setup::None, 12, true},
        {"6 from the front stays 6", false, GameLayers::Default, front, Setup::None, 0, false},
        {"BigDynamic 4 counts 12", false, GameLayers::BigDynamic, side, Setup::None, 12, true},
        {"BigDynamic 4 for the player stays 4", true, GameLayers::BigDynamic, side, Setup::None, 0, false},
        {"BigDynamic 4 from behind counts 24", false, GameLayers::BigDynamic, Vector3(0, 0, 4), Setup::None, 24, true},
        {"just below the threshold", false, GameLayers::Default, Vector3(-9.9f, 0, 0), Setup::None, 0, false},
        {"at the threshold", false, GameLayers::Default, Vector3(-10, 0, 0), Setup::None, 10, true},
        {"in water", false, GameLayers::Default, Vector3(-30, 0, 0), Setup::InWater, 0, false},
        {"without a wake-up template", false, GameLayers::Default, Vector3(-30, 0, 0), Setup::NoWakeUper, 0, false},
        {"invulnerable: hurt, not knocked", false, GameLayers::Default, Vector3(-20, 0, 0), Setup::Invulnerable, 20,
         false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier bodies and ragdolls stay in the scene, so each case moves 4 further along x to
        // keep clear of them.
        Human* h = Place(Vector3(x += 4, 0.05f, 0), c.player);
        Frames(3);
        ASSERT_EQ(h->IsPlayer(), c.player);
        if (c.setup == Setup::InWater) h->IsInWater = true;
        // Without the template the contact is dropped whole: even 30, three times the threshold,
        // does no damage.
        if (c.setup == Setup::NoWakeUper) h->RagdollWakeUper.Reset();
        // This flag stops only the fall. The 20 damage still lands, unlike in the water case,
        // where nothing does.
        if (c.setup == Setup::Invulnerable) h->SetRDCollInvul(true);
        const Vector3 at = h->GetTransform()->Position() + Vector3(0, 1, 0);
        h->OnCollisionEnter(Contact(Obstacle(c.layer), at, c.relative));
        EXPECT_FLOAT_EQ(h->Health.Max - h->Health.Current, c.damage);
        if (c.damage > 0) {
            EXPECT_EQ(h->LastDamageType, Game::Character::DamageType::Collision);
        }
        EXPECT_EQ(h->CurrentRagdoll() != nullptr, c.knocked);
        // A knocked body is switched off while its ragdoll stands in for it, so exactly one of the
        // two is expected to be in use.
        EXPECT_EQ(h->GetGameObject()->ActiveSelf(), !c.knocked);
    }
}

TEST_F(HumanBodyTest, ACollisionWithAVehicleIsCreditedToItsDriver) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    engine::Collider* car = Obstacle(GameLayers::Default);
    auto* driver = GameObject::Create("Driver")->AddComponent<Game::NPC::DriverStatus>();
    // The driver hangs on the vehicle component of the object that was hit, and the rule has to
    // get from the collider to that component to find whom to credit.
    car->GetGameObject()->AddComponent<Game::Vehicle::DrivableVehicle>()->CurrentDriver = driver;
    car->GetGameObject()->AddComponent<Game::Vehicle::VehicleStatus>();
    h->OnCollisionEnter(Contact(car, h->GetTransform()->Position(), Vector3(-15, 0, 0)));
    // The owner is the driver's status, not the VehicleStatus on the car, although both sit within
    // reach of the contact.
    EXPECT_EQ(h->LastHitOwner.Get(), driver);
    EXPECT_TRUE(h->CurrentRagdoll());

    // Any other object hits without an owner.
    Human* other = Place(Vector3(5, 0.05f, 0));
    Frames(3);
    other->OnCollisionEnter(Contact(Obstacle(GameLayers::Default), other->GetTransform()->Position(),
                                    Vector3(-15, 0, 0)));
    EXPECT_EQ(other->LastHitOwner.Get(), nullptr);
    EXPECT_EQ(other->LastDamageType, Game::Character::DamageType::Collision);
}

// A contact whose normal faces away from the approach has a negative strength: it hurts by its
// size like any other, on the body and on a ragdoll's bone, and never heals.
TEST_F(HumanBodyTest, AnImpactAgainstItsNormalHurtsByItsSize) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    // Lost health makes room for a rise. At full health a wrongly signed damage would be cut off
    // at the maximum and go unseen.
    h->Health.Change(-50);
    engine::Collision c = Contact(Obstacle(GameLayers::Default), h->GetTransform()->Position(), Vector3(-15, 0, 0));
    engine::Collision flipped;
    flipped.SetOther(c.GetCollider(), nullptr);
    engine::ContactPoint p = c.GetContact(0);
    // Only the normal is turned while the velocity stays, so the strength along the normal becomes
    // -15 in place of 15.
    p.normal = -p.normal;
    flipped.AddContact(p);
    flipped.SetRelativeVelocity(c.RelativeVelocity());
    h->OnCollisionEnter(flipped);
    // The 50 taken above plus the 15 of this contact; had the sign been kept, the loss would have
    // shrunk to 35.
    EXPECT_FLOAT_EQ(h->Health.Max - h->Health.Current, 65);
    ASSERT_TRUE(h->CurrentRagdoll());

    // The fall has replaced the body with a ragdoll, whose bones take contacts through their own
    // receiver and pass the damage to a shared status.
    auto* bone = h->GetRagdollHips()->GetGameObject()->GetComponent<Game::NPC::RagdollDamageReciever>();
    ASSERT_NE(bone, nullptr);
    auto* status = bone->RdStatus.Get();
    ASSERT_NE(status, nullptr);
    // The loss is measured from the value just before the contact, so the check does not depend on
    // how much health the ragdoll began with.
    const float before = status->Health.Current;
    bone->OnCollisionEnter(flipped);
    EXPECT_FLOAT_EQ(before - status->Health.Current, 15);
}

}  // namespace
}  // namespace bodytest
