// The damage models of NPCs on a pooled test NPC with the humanoid ragdoll: who may hurt it and
// the alarm before the hit, bumps and speed that knock it down, its death in order with the
// ragdoll, the drops and the pool, the ragdoll's start speed and kind, drowning, and the seat
// of a vehicle's driver.
#include <memory>
#include <optional>
#include <vector>

#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/types/TypeRegistry.h"
#include "game/combat/Projectile.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/EntityManager.h"
#include "game/core/GameManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/RagdollDamageReciever.h"
#include "game/npc/RagdollDrowning.h"
#include "game/npc/RagdollMark.h"
#include "game/player/BipPath.h"
#include "game/player/PlayerDieManager.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/PickUpManager.h"
#include "tests/game/player/DamageFixture.h"
#include "tests/game/player/HumanBodyFixture.h"
#include "tests/support/AllocationCounter.h"

namespace bodytest {
namespace {

using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::GlobalComponent::EntityManager;
using Game::GlobalComponent::Faction;
using Game::GlobalComponent::FactionsManager;
using Game::GlobalComponent::PoolManager;
using Game::NPC::HumanoidStatusNPC;
using Game::NPC::RagdollState;
using Game::NPC::RagdollWakeUper;
using Game::PickUps::NPCDrop;

// Both names are registered in SetUp and unregistered in TearDown, so another template here needs
// an entry in both places.
constexpr const char* kNpc = "Prefab/Test/DamageNpc";
constexpr const char* kBurnt = "Prefab/Test/BurntRagdoll";

// Records the drops instead of placing pickups.
struct DropRecorder : Game::PickUps::PickUpManager {
    // The kind is a pointer to a string literal, so keeping the bare pointer is enough. The tests
    // compare it by content and the place by distance.
    struct Drop {
        const char* kind;
        Vector3 at;
    };
    std::vector<Drop> drops;
    // The overrides note the kind and the place and ignore the amounts, so a test on drops says
    // nothing about how much is dropped.
    void GenerateCustomOnPoint(const Vector3& p, const NPCDrop&) override { drops.push_back({"custom", p}); }
    void GenerateMoneyOnPoint(const Vector3& p, int32_t) override { drops.push_back({"money", p}); }
    void GenerateEnergyOnPoint(const Vector3& p) override { drops.push_back({"energy", p}); }
    void GenerateHealthPackOnPoint(const Vector3& p, Game::PickUps::HealthPackType) override {
        drops.push_back({"health", p});
    }
};

// An NPC that hears alarms and notes whether the victim was still alive then.
struct AlarmListener : Game::NPC::BaseStatusNPC {
    HitEntity* victim = nullptr;
    std::vector<bool> victimAliveAtAlarm;
    // The flag is taken during the call itself: an alarm raised after the killing hit would push
    // false. A listener without a victim pushes false as well.
    void OnStatusAlarm(HitEntity*) override { victimAliveAtAlarm.push_back(victim && !victim->Dead); }
};

// The override counts and does not call the base, so a seat's death can be checked without the
// base driver's own handling of it.
struct RecordingDriver : Game::Vehicle::DummyDriver {
    int deaths = 0;
    void DriverDie() override { ++deaths; }
};

// The scene behind the tests: a player eight metres back on z, a pooled NPC template, and helpers
// that take NPCs, knock them down or hand them a made-up collision. Most checks call the damage
// methods directly and read the result at once; time runs where a test calls Frames or Until.
class NpcDamageTest : public HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        // The factions manager reads its saved standings through the stored types.
        registry_ = std::make_unique<engine::TypeRegistry>(
            std::initializer_list<engine::TypeRegistry::Registrar>{&Game::RegisterCoreTypesInto});
        registry_->EnsureBuilt();
        // The serializer gets a bare pointer while the fixture keeps the ownership, so registry_
        // has to outlive its use. TearDown clears the pointer before the member is destroyed.
        Game::GlobalComponent::DuvraSerializier::UseRegistry(registry_.get());
        Content::HumanoidBody::RegisterTemplates();
        engine::Templates::Register(kNpc, [](GameObject& root) {
            root.SetLayer(Game::GameLayers::Character);
            Content::HumanoidSkeleton::BuildBones(root);
            auto* capsule = root.AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter(Vector3(0, 0.9f, 0));
            auto* body = root.AddComponent<engine::Rigidbody>();
            body->SetMass(70);
            // Kinematic, so neither gravity nor contacts move the standing body. A test that wants
            // it elsewhere or at speed sets the transform itself.
            body->SetIsKinematic(true);
            auto* status = root.AddComponent<HumanoidStatusNPC>();
            status->Faction = Faction::Civilian;
            // Both links are needed for a fall that can end in getting up: one is the body that
            // lies there, the other the component that watches it while the NPC lives.
            status->Ragdoll = engine::Templates::Get(Content::HumanoidRagdoll::kTemplateName);
            status->RagdollWakeUper = engine::Templates::Get(Content::HumanoidBody::kWakeUperName);
        });
        // A template of its own rather than a changed copy of the usual ragdoll: the pool can then
        // tell from which of the two a fallen body was taken.
        engine::Templates::Register(kBurnt, [](GameObject& root) {
            Content::HumanoidSkeleton::BuildModel(root);
            Content::HumanoidRagdoll::Build(root, 0);
        });
        player = Place(Vector3(0, 0.05f, -8), true);
        Frames(2);
    }
    // The base is torn down while the registry is still in place, and the pointer is cleared last,
    // so anything that still reads stored types during the teardown finds them.
    void TearDown() override {
        for (const char* n : {kNpc, kBurnt}) engine::Templates::Unregister(n);
        HumanBodyTest::TearDown();
        Game::GlobalComponent::DuvraSerializier::UseRegistry(nullptr);
    }
    static PoolManager& Pool() { return PoolManager::Instance(); }
    // The faction is written on every take, because a pooled copy comes back with the fields of
    // its last use. It is set after the copy is already in play.
    HumanoidStatusNPC* Npc(const Vector3& at, Faction faction = Faction::Civilian) {
        auto* npc = Pool().GetFromPool(engine::Templates::Get(kNpc).Get(), at, engine::Quaternion::Identity())
                        ->GetComponent<HumanoidStatusNPC>();
        npc->Faction = faction;
        return npc;
    }
    // An NPC lying knocked down whose ragdoll, once dead, lies a second.
    struct Lying {
        // The three pointers are kept by the test because the NPC forgets its ragdoll once it is
        // dead and pooled, while the checks go on looking at it.
        HumanoidStatusNPC* npc;
        GameObject* ragdoll;
        RagdollWakeUper* wake;
    };
    // The destroy time is set before the fall, so the ragdoll has it however the NPC dies later.
    // The fall itself costs no health: the NPC lies there alive, with a wake-up component.
    Lying KnockedDown(const Vector3& at) {
        HumanoidStatusNPC* npc = Npc(at);
        npc->RagdollDestroyTime = 1;
        npc->ReplaceOnRagdoll(true);
        return {npc, npc->CurrentRagdoll(), npc->CurrentWakeUper()};
    }
    // The pool names a prefab for a copy that is out and null for one that is back, so null is
    // read here as returned.
    static bool InPool(const HitEntity* e) { return !Pool().PrefabOf(e->GetGameObject()); }
    // A bare entity without a body or a brain: what the victim can judge it by is its faction.
    // Initialization is called by hand before it is used in a hit.
    HitEntity* Attacker(Faction faction) {
        auto* e = GameObject::Create("Attacker")->AddComponent<HitEntity>();
        e->Faction = faction;
        e->Initialization(true);
        return e;
    }
    // The object is switched off while the component is added and the table filled, so nothing
    // that the manager does on activation can run against an empty table.
    FactionsManager* Factions(const std::vector<Game::GlobalComponent::NpcRelations>& table) {
        GameObject* go = GameObject::Create("FactionsManager");
        go->SetActive(false);
        auto* f = go->AddComponent<FactionsManager>();
        f->NpcRelationsList = table;
        go->SetActive(true);
        return f;
    }
    DropRecorder* Drops() { return GameObject::Create("PickUpManager")->AddComponent<DropRecorder>(); }
    // A bump on the NPC's body from an object on the layer.
    static void Bump(HumanoidStatusNPC* npc, GameObject* other, const Vector3& relative, const Vector3& normal,
                     bool contact = true) {
        // The collision is put together by hand and handed straight to the handler, so the force
        // is exactly the one in the test and no physics step is involved. The other object must
        // already have its collider and its layer.
        engine::Collision hit;
        hit.SetOther(other->GetComponent<engine::Collider>(), nullptr);
        // Without this block the collision carries no contact point at all, which is the case of a
        // touch that must do no harm.
        if (contact) {
            engine::ContactPoint p;
            p.point = npc->GetTransform()->Position() + Vector3(0, 1, 0);
            p.normal = normal;
            hit.AddContact(p);
        }
        hit.SetRelativeVelocity(relative);
        npc->OnCollisionEnter(hit);
    }
    static std::vector<engine::Rigidbody*> Bodies(GameObject* ragdoll) {
        return ragdoll->GetComponentsInChildren<engine::Rigidbody>();
    }

    std::unique_ptr<engine::TypeRegistry> registry_;
    Human* player = nullptr;
};

// A hit has to pass the victim's own filter before it costs health or raises an alarm. Each case
// sends 10 damage and expects a loss of either 10 or 0, with an alarm record for the attacker
// exactly when the hit counted.
TEST_F(NpcDamageTest, WhoMayHurtAHumanoidAndTheAlarmItRaises) {
    using Game::GlobalComponent::Relations;
    // Gang against Gang has no entry here, yet the first case expects no damage: members of one
    // faction spare each other without help from the table.
    FactionsManager* factions = Factions(
        {{Faction::Gang, Faction::Mafia, Relations::Friendly}, {Faction::Police, Faction::Civilian, Relations::Friendly}});
    struct Case {
        const char* name;
        // Empty means that nobody is behind the damage, as with water, and a null attacker is
        // passed on.
        std::optional<Faction> attacker;
        Faction victim;
        bool onlyPlayer;
        DamageType type;
        bool hurts;
    };
    const Case cases[] = {
        {"a gangster shot by his own", Faction::Gang, Faction::Gang, false, DamageType::Bullet, false},
        {"a gangster shot by a friendly faction", Faction::Mafia, Faction::Gang, false, DamageType::Bullet, false},
        {"a gangster shot by the police", Faction::Police, Faction::Gang, false, DamageType::Bullet, true},
        {"a player-only NPC shot by the police", Faction::Police, Faction::Civilian, true, DamageType::Bullet, false},
        {"a player-only NPC drowning", std::nullopt, Faction::Civilian, true, DamageType::Water, true},
        {"a player-only NPC shot by the player", Faction::Player, Faction::Civilian, true, DamageType::Bullet, true},
    };
    // Each NPC is placed 3 m further along x than the last, at 3, 6, 9 and so on, so the bodies of
    // earlier cases do not overlap the new one.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidStatusNPC* npc = Npc(Vector3(x += 3, 0, 0), c.victim);
        npc->OnlyPlayAtk = c.onlyPlayer;
        HitEntity* attacker = c.attacker ? Attacker(*c.attacker) : nullptr;
        npc->OnHit(c.type, attacker, 10, Vector3::Zero(), Vector3(0, 0, 1));
        EXPECT_FLOAT_EQ(npc->Health.Max - npc->Health.Current, c.hurts ? 10 : 0);
        if (attacker) {
            EXPECT_EQ(EntityManager::Instance().HasAlarmRecord(attacker), c.hurts);
        }
        // An empty optional compares unequal to the player's faction, so the drowning case expects
        // no counted victim. The attacker in the last case is a bare entity with the player's
        // faction, not the player object, and still counts.
        EXPECT_EQ(factions->IsCountedVictim(npc), c.attacker == Faction::Player) << "the player's attack on a civilian";
    }
}

// The order matters to listeners that look at the victim: they must be told while it lives. The
// listener stores the victim's state at the moment of the call, and the test reads it after the
// hit has killed.
TEST_F(NpcDamageTest, TheAlarmGoesOutBeforeTheKillingHit) {
    HumanoidStatusNPC* victim = Npc(Vector3(2, 0, 0));
    GameObject* near = GameObject::Create("Listener");
    near->GetTransform()->SetPosition(Vector3(-2, 1, -7));  // beside the player, in its sight
    auto* listener = near->AddComponent<AlarmListener>();
    listener->Faction = Faction::Police;  // the police hear every alarm
    listener->victim = victim;
    listener->Initialization(true);
    // 500 is far above the NPC's health of 100, so a single hit kills and the alarm and the death
    // fall into the same call.
    victim->OnHit(DamageType::Bullet, Attacker(Faction::Gang), 500, Vector3::Zero(), Vector3(0, 0, 1));
    EXPECT_TRUE(victim->Dead);
    // The comparison is with the whole list, so it also demands exactly one alarm: a second one
    // sent on the death would add an entry and fail.
    EXPECT_EQ(listener->victimAliveAtAlarm, std::vector<bool>{true});
}

// The speed is scaled before it is measured against the limit: 6 from the front does nothing,
// while 4 from something big becomes 4 x 3 = 12 and hurts. What passes is dealt whole, not just
// the part above the limit, so a car at 20 costs 20 x 3 = 60.
TEST_F(NpcDamageTest, BumpsHurtAndKnockDownByForceDirectionAndWhatHit) {
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    enum class Other { Crate, Car, Projectile, CarWithDriver };
    struct Case {
        const char* name;
        Other other;
        Vector3 relative, normal;
        bool contact, review;
        // The damage also decides the fall: anything above 0 must leave a ragdoll, and 0 must
        // leave the NPC standing.
        float damage;
    };
    // The NPC faces +z: a relative velocity along +z comes from behind.
    const Case cases[] = {
        {"6 from behind, doubled", Other::Crate, {0, 0, 6}, {0, 0, 1}, true, false, 12},
        {"6 from the front", Other::Crate, {0, 0, -6}, {0, 0, -1}, true, false, 0},
        {"4 from a big movable, tripled", Other::Car, {0, 0, -4}, {0, 0, -1}, true, false, 12},
        {"a normal facing the other way still hurts", Other::Crate, {0, 0, -12}, {0, 0, 1}, true, false, 12},
        {"a car in review mode", Other::Car, {0, 0, -20}, {0, 0, -1}, true, true, 0},
        {"a projectile deals its own", Other::Projectile, {0, 0, -20}, {0, 0, -1}, true, false, 0},
        {"a touch without contact points", Other::Car, {0, 0, -20}, {0, 0, -1}, false, false, 0},
        {"a driven car", Other::CarWithDriver, {0, 0, -20}, {0, 0, -1}, true, false, 60},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is shared by the cases, so the flag is written each time and the review case
        // does not leak into the ones after it.
        game->ToExamineVersion = c.review;
        HumanoidStatusNPC* npc = Npc(Vector3(x += 3, 0, 0));
        GameObject* other = GameObject::Create("Other");
        // The object stands 30 m away, so the one collision the NPC gets is the one that Bump
        // hands over.
        other->GetTransform()->SetPosition(Vector3(x, 0, 30));
        other->AddComponent<engine::BoxCollider>();
        // The layer is all that separates the crate from the car without a driver, so it is the
        // layer that brings the factor of three.
        other->SetLayer(c.other == Other::Crate ? Game::GameLayers::SmallDynamic : Game::GameLayers::BigDynamic);
        HitEntity* driver = nullptr;
        // It sits on the same layer as the car and comes as fast, so without its special treatment
        // the NPC would lose 60 here.
        if (c.other == Other::Projectile) other->AddComponent<Game::Weapons::BallisticProjectile>();
        if (c.other == Other::CarWithDriver) {
            // The vehicle's seat proxy drives it.
            auto* seat = GameObject::Create("Seat")->AddComponent<Game::NPC::DriverStatus>();
            // The hit is credited to whoever is the current driver of the vehicle. The seat stands
            // in for the person, so the seat is the expected owner.
            other->AddComponent<Game::Vehicle::DrivableVehicle>()->CurrentDriver = seat;
            other->AddComponent<Game::Vehicle::VehicleStatus>();
            driver = seat;
        }
        Bump(npc, other, c.relative, c.normal, c.contact);
        EXPECT_FLOAT_EQ(npc->Health.Max - npc->Health.Current, c.damage);
        EXPECT_EQ(npc->CurrentRagdoll() != nullptr, c.damage > 0) << "knocked down";
        if (c.damage > 0) {
            EXPECT_FALSE(npc->GetGameObject()->ActiveSelf());
            // The largest loss in the table is 60 of 100, so every NPC that falls here is still
            // alive and must keep its way to get up.
            EXPECT_NE(npc->CurrentWakeUper(), nullptr) << "alive, it can get up";
            EXPECT_EQ(npc->LastDamageType, DamageType::Collision);
            // For a crate or an empty car the driver is null, so this also checks that no owner is
            // made up, nor left over from an earlier life of the copy.
            EXPECT_EQ(npc->LastHitOwner.Get(), driver);
        }
    }
}

// A freshly taken NPC may have been moved a long way by the pool, and the grace keeps that jump
// from being read as speed. The first measured second covers 25 m in one case and 12 m in the
// other, and the limit lies between the two.
TEST_F(NpcDamageTest, TheSpeedCheckWaitsTwoSecondsAfterActivation) {
    struct Case {
        const char* name;
        float speed;
        bool falls;
    };
    const Case cases[] = {{"carried at 25 m/s", 25, true}, {"carried at 12 m/s", 12, false}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidStatusNPC* npc = Npc(Vector3(20, 0, z += 10));
        GameObject* go = npc->GetGameObject();
        const float start = engine::Time::GetTime();
        // Carried sideways along x; the once-a-second check first ticks on activation, so the
        // grace covers the ticks at 0 s and 1 s and the one at 2 s measures.
        auto carry = [&] {
            Vector3 p = go->GetTransform()->Position();
            // The place is worked out from the time since the start rather than added up frame by
            // frame, so the speed holds whatever the length of a frame.
            p.x = 20 + c.speed * (engine::Time::GetTime() - start);
            go->GetTransform()->SetPosition(p);
        };
        // Stops at 1.9 s, short of the tick at 2 s, so the checks below still see the grace even
        // when the last frame runs slightly over.
        while (engine::Time::GetTime() - start < 1.9f) {
            carry();
            Frames(1);
        }
        EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << "still within the grace";
        EXPECT_TRUE(go->ActiveSelf());
        // Runs past the tick at 2 s with 0.3 s to spare. It ends early once the NPC is hidden, as
        // its body is then no longer the one that moves.
        while (engine::Time::GetTime() - start < 2.3f && go->ActiveSelf()) {
            carry();
            Frames(1);
        }
        EXPECT_EQ(npc->CurrentRagdoll() != nullptr, c.falls);
        if (npc->CurrentRagdoll()) {
            EXPECT_NE(npc->CurrentWakeUper(), nullptr);
        }
    }
}

// The death has a fixed order: ragdoll, hiding of the body, death listeners, drops, return to the
// pool. What is true halfway is caught inside the listener, because by the time OnHit returns the
// NPC has already forgotten its ragdoll.
TEST_F(NpcDamageTest, ADeathRunsInOrderAndEndsInThePool) {
    FactionsManager* factions = Factions({});
    DropRecorder* drops = Drops();
    GameObject* bus = GameObject::Create("GameEventManager");
    bus->SetActive(false);
    GameObject* kills = GameObject::Create("Kills");
    // The recorder hangs below the bus before the manager is added and switched on, so it is in
    // place when the manager starts.
    kills->GetTransform()->SetParent(bus->GetTransform(), false);
    auto* recorder = kills->AddComponent<damagetest::KillRecorder>();
    bus->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
    bus->SetActive(true);

    HumanoidStatusNPC* npc = Npc(Vector3(3, 0, 0));
    npc->RagdollDestroyTime = 2;
    const float standing = factions->GetPlayerRelationsValue(Faction::Police);
    struct AtDeath {
        GameObject* ragdoll = nullptr;
        bool hidden = false;
        // Starts at a count that cannot be right, so the check for no drops cannot pass if the
        // listener never ran.
        size_t drops = 9;
    } atDeath;
    npc->DiedEvent += [&] {
        atDeath = {npc->CurrentRagdoll(), !npc->GetGameObject()->ActiveSelf(), drops->drops.size()};
    };
    npc->OnHit(DamageType::Bullet, player, 500, Vector3::Zero(), Vector3(0, 0, 1));
    GameObject* ragdoll = atDeath.ragdoll;
    ASSERT_NE(ragdoll, nullptr) << "the ragdoll lies before the death listeners run";
    EXPECT_TRUE(atDeath.hidden);
    EXPECT_EQ(atDeath.drops, 0u) << "drops come after the listeners";
    ASSERT_EQ(drops->drops.size(), 1u);
    // The relation table is empty, so the loss of standing with the police comes from the kill of
    // a civilian itself.
    EXPECT_LT(factions->GetPlayerRelationsValue(Faction::Police), standing) << "a crime";
    ASSERT_EQ(recorder->kills.size(), 1u);
    EXPECT_EQ(recorder->kills[0].killer, player);
    EXPECT_TRUE(InPool(npc));
    EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << "the next life starts without the old ragdoll";
    // A dead ragdoll: marked for blasts, nothing to get up with, back to the pool later.
    engine::Transform* hips = ragdoll->GetTransform()->Find(HumanoidStatusNPC::kRagdollHipsPath);
    EXPECT_NE(hips->GetGameObject()->GetComponent<Game::NPC::RagdollMark>(), nullptr);
    EXPECT_EQ(ragdoll->GetComponentInChildren<RagdollWakeUper>(), nullptr);
    // 110 frames of 0.02 s are 2.2 s, just over the destroy time of 2 s set above.
    Frames(int(2.2f * 50));
    EXPECT_FALSE(ragdoll->ActiveSelf());

    // The same copy taken again falls as a ragdoll of its own.
    HumanoidStatusNPC* again = Npc(Vector3(6, 0, 0));
    // The rest proves something only if the pool hands back the very copy that died, so the test
    // stops here if it does not.
    ASSERT_EQ(again, npc);
    again->ReplaceOnRagdoll(true);
    EXPECT_NE(again->CurrentRagdoll(), nullptr);
}

// The NPC is already hidden and its ragdoll lies in the scene, so a death must reuse that ragdoll
// instead of making another. The wake-up component lets go of the NPC and returns to its pool,
// while the body stays for its destroy time.
TEST_F(NpcDamageTest, KilledWhileKnockedDownTheWakeUpComponentEndsItAsDead) {
    auto [npc, ragdoll, wake] = KnockedDown(Vector3(3, 0, 0));
    ASSERT_TRUE(ragdoll && wake);
    // Read after the fall, so the count includes this ragdoll; the death has to take exactly one
    // off.
    const size_t lying = EntityManager::Instance().LivingRagdollCount();
    npc->Die(Attacker(Faction::Gang));
    EXPECT_TRUE(npc->Dead);
    EXPECT_EQ(EntityManager::Instance().LivingRagdollCount(), lying - 1);
    EXPECT_EQ(wake->MainObject(), nullptr);
    EXPECT_FALSE(wake->GetGameObject()->ActiveSelf()) << "the wake-up component went back";
    EXPECT_TRUE(ragdoll->ActiveSelf()) << "no second ragdoll: the same one lies dead";
    EXPECT_TRUE(InPool(npc));
    Frames(int(1.2f * 50));
    EXPECT_FALSE(ragdoll->ActiveSelf());
}

// Health travels both ways: the bump of 8 from behind doubles to 16 and leaves 84, the ragdoll's
// status takes that over, and the NPC has it again when it stands up.
TEST_F(NpcDamageTest, AKnockedDownNpcGetsUpWithTheRagdollsHealthWhereItLay) {
    HumanoidStatusNPC* npc = Npc(Vector3(3, 0, 0));
    GameObject* bumper = GameObject::Create("Crate");
    bumper->AddComponent<engine::BoxCollider>();
    Bump(npc, bumper, Vector3(0, 0, 8), Vector3(0, 0, 1));
    GameObject* ragdoll = npc->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FLOAT_EQ(npc->CurrentWakeUper()->Status()->Health.Current, 84);
    engine::Transform* hips = ragdoll->GetTransform()->Find(HumanoidStatusNPC::kRagdollHipsPath);
    Vector3 lay;
    ASSERT_TRUE(Until(
        [&] {
            // Checked before the hips are read: once the NPC stands, the ragdoll is gone and its
            // place means nothing. So lay keeps the last spot where the body was still lying.
            if (npc->GetGameObject()->ActiveSelf()) return true;
            lay = hips->Position();
            return false;
        },
        50 * 10));
    EXPECT_FLOAT_EQ(npc->Health.Current, 84);
    EXPECT_FALSE(ragdoll->ActiveSelf()) << "the ragdoll went back";
    EXPECT_EQ(npc->CurrentRagdoll(), nullptr);
    const Vector3 p = npc->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0, 0.3f);
    // Height is left out, because the hips of a lying body are above the floor while the NPC's own
    // position is at its feet.
    EXPECT_LT((Vector3(p.x, 0, p.z) - Vector3(lay.x, 0, lay.z)).Magnitude(), 0.5f);
    // Up again, it can fall again.
    Bump(npc, bumper, Vector3(0, 0, 20), Vector3(0, 0, 1));
    // 20 from behind costs 40, which leaves 44 of the 84. It has to survive, because a dead NPC
    // would have forgotten its ragdoll by now.
    EXPECT_NE(npc->CurrentRagdoll(), nullptr);
}

TEST_F(NpcDamageTest, TheRagdollStartsWithTheHitsSpeedInTheBodysPose) {
    HumanoidStatusNPC* npc = Npc(Vector3(3, 0, 0));
    // The turn tells world space from body space: the hit points along the world's z, and the
    // ragdoll must fly that way and not along the turned body's forward.
    npc->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    // Keeps the NPC in play through a hit of 100, so the ragdoll can be started by hand afterwards
    // and looked at.
    npc->Immortal = true;
    npc->OnHit(DamageType::Bullet, nullptr, 100, Vector3::Zero(), Vector3(0, 0, 1));
    engine::Transform* spine = npc->GetTransform()->Find(Game::Character::BipPath::MiddleSpine);
    ASSERT_NE(spine, nullptr);
    // Taken before the fall, as the value the ragdoll's spine must match.
    const Vector3 spineAt = spine->Position();
    npc->ReplaceOnRagdoll(true);
    GameObject* ragdoll = npc->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FLOAT_EQ(npc->LastDamage, 30);
    // The hit of 100 is remembered as 30, and the ragdoll starts at a fifth of that, 30 / 5 = 6,
    // along the direction of the hit.
    EXPECT_TRUE(npc->RagdollStartVelocity() == Vector3(0, 0, 6));
    for (engine::Rigidbody* body : Bodies(ragdoll)) {
        SCOPED_TRACE(body->GetGameObject()->Name());
        // Every part gets the same speed, so the body sets off as a whole instead of being pulled
        // along by one bone.
        EXPECT_TRUE(body->Velocity() == Vector3(0, 0, 6));
        EXPECT_EQ(body->GetGameObject()->Layer(), Game::GameLayers::SmallDynamic);
    }
    engine::Transform* rdSpine = ragdoll->GetTransform()->Find(Game::Character::BipPath::MiddleSpine);
    ASSERT_NE(rdSpine, nullptr);
    EXPECT_LT((rdSpine->Position() - spineAt).Magnitude(), 1e-4f) << "in the body's pose";
    // Without a parent the ragdoll stays visible and keeps its own course when the NPC's object is
    // switched off.
    EXPECT_EQ(ragdoll->GetTransform()->Parent(), nullptr);
}

// The special ragdoll needs three things at once: a death, a damage kind listed with the die
// manager, and a victim that is no transformer. Each of the last three cases breaks one of them
// and must fall as the usual ragdoll.
TEST_F(NpcDamageTest, ADeathByAKindWithItsOwnRagdollFallsAsThatOne) {
    auto* die = GameObject::Create("PlayerDieManager")->AddComponent<Game::Character::PlayerDieManager>();
    die->RagdolChangers.push_back({DamageType::Explosion, engine::Templates::Get(kBurnt)});
    struct Case {
        const char* name;
        DamageType type;
        bool kills, transformer;
        bool burnt;
    };
    const Case cases[] = {
        {"killed by a blast", DamageType::Explosion, true, false, true},
        {"knocked down by a blast", DamageType::Explosion, false, false, false},
        {"killed by a bullet", DamageType::Bullet, true, false, false},
        {"a robot killed by a blast", DamageType::Explosion, true, true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidStatusNPC* npc = Npc(Vector3(x += 3, 0, 0));
        // Written in every case, since the copy may come from an earlier one.
        npc->IsTransformer = c.transformer;
        // Dead, the NPC forgets its ragdoll in the pool: caught while the death listeners run.
        GameObject* rd = nullptr;
        npc->DiedEvent += [&] { rd = npc->CurrentRagdoll(); };
        npc->OnHit(c.type, nullptr, c.kills ? 500 : 5, Vector3::Zero(), Vector3(0, 0, 1));
        // 5 damage neither kills nor knocks down by itself, so the fall is started by hand, with
        // the blast still remembered as the last damage.
        if (!c.kills) {
            npc->ReplaceOnRagdoll(true);
            rd = npc->CurrentRagdoll();
        }
        ASSERT_NE(rd, nullptr);
        // The pool knows the template a copy was made from, so comparing templates tells the two
        // ragdolls apart without looking at their parts.
        EXPECT_EQ(Pool().PrefabOf(rd) == engine::Templates::Get(kBurnt).Get(), c.burnt);
    }
}


// Own drops come before everything else: at 20 % player health the NPC with its own still gives
// those. Otherwise low health of the player brings a health pack, with 25 % still counting as low
// and 30 % not, and a scene without a player falls back to money.
TEST_F(NpcDamageTest, WhatADeadNpcDropsAndWhere) {
    DropRecorder* drops = Drops();
    auto* game = GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
    struct Case {
        const char* name;
        float playerHealth;  // of 100; below 0: no player
        bool custom, transformersGame, transformer;
        const char* kind;  // none: nothing
        // True for a drop one metre to the NPC's right, false for one at its own position. It is
        // not read when nothing is dropped.
        bool beside;
    };
    const Case cases[] = {
        {"the player at 20 %", 20, false, false, false, "health", true},
        {"the player at 25 %", 25, false, false, false, "health", true},
        {"the player at 30 %", 30, false, false, false, "money", true},
        {"no player in the scene", -1, false, false, false, "money", true},
        {"an NPC with its own drops", 20, true, false, false, "custom", false},
        {"a robot in the robots' game", 80, false, true, true, "energy", true},
        {"a human in the robots' game", 80, false, true, false, nullptr, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drops->drops.clear();
        game->IsTransformersGame = c.transformersGame;
        if (c.playerHealth < 0) manager->Player.Reset();
        else {
            manager->Player = engine::Handle<HitEntity>(player);
            player->Health.Setup(c.playerHealth, 100);
        }
        HumanoidStatusNPC* npc = Npc(Vector3(x += 3, 0, 0));
        // With the turn the NPC's right is no longer the world's x axis, so a drop at a fixed
        // world offset would be noticed.
        npc->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
        // Pooled copies come back as they left: every case sets both.
        npc->isTransformer = c.transformer;
        npc->npcDropHelp = c.custom ? std::optional<NPCDrop>(NPCDrop{50, 100, 1, 5}) : std::nullopt;
        // Both are read before the death, because afterwards the copy belongs to the pool and its
        // transform no longer has to tell where it died.
        const Vector3 p = npc->GetTransform()->Position();
        const Vector3 right = npc->GetTransform()->Right();
        npc->Die();
        if (!c.kind) {
            EXPECT_TRUE(drops->drops.empty());
            continue;
        }
        ASSERT_EQ(drops->drops.size(), 1u);
        EXPECT_STREQ(drops->drops[0].kind, c.kind);
        EXPECT_LT((drops->drops[0].at - (c.beside ? p + right : p)).Magnitude(), 1e-4f);
    }
}

TEST_F(NpcDamageTest, ADrownedNpcFloatsAsARagdollThatLeavesWithIt) {
    HumanoidStatusNPC* npc = Npc(Vector3(3, 0, 0));
    npc->RagdollDestroyTime = 1;
    GameObject* rd = nullptr;
    npc->DiedEvent += [&] { rd = npc->CurrentRagdoll(); };
    int calls = 0;
    // Eight calls take 8 x 12 = 96 and leave 4, so the ninth kills. The limit of 20 keeps a change
    // in the damage from turning this into an endless loop.
    while (!npc->Dead && calls < 20) {
        npc->Drowning(2.5f, 1);
        ++calls;
    }
    EXPECT_EQ(calls, 9) << "12 a call from 100";
    ASSERT_NE(rd, nullptr);
    auto* floating = rd->GetComponent<Game::NPC::RagdollDrowning>();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isInit);
    // The water height given to Drowning reaches the ragdoll unchanged, so the body floats at the
    // level in which the NPC died.
    EXPECT_FLOAT_EQ(floating->waterHight, 2.5f);
    EXPECT_EQ(floating->hips.Get()->GetTransform(), rd->GetTransform()->Find(HumanoidStatusNPC::kRagdollHipsPath));
    Frames(int(1.2f * 50));
    EXPECT_FALSE(rd->ActiveSelf());
    // One more frame passes before the component is looked for, which leaves room for a removal
    // that completes after the ragdoll's return.
    Frames(1);
    EXPECT_EQ(rd->GetComponent<Game::NPC::RagdollDrowning>(), nullptr) << "the floating left with that use";
}

// Out of the player's sight a floating ragdoll goes back whole, wherever the floating sits.
TEST_F(NpcDamageTest, AFloatingRagdollOutOfSightGoesBackWholeFromTheRootOrABone) {
    for (bool onBone : {false, true}) {
        SCOPED_TRACE(onBone ? "on the hips bone" : "on the root");
        GameObject* rd = Pool().GetFromPool(engine::Templates::Get(Content::HumanoidRagdoll::kTemplateName).Get(),
                                            Vector3(3, 1, 0), engine::Quaternion::Identity());
        engine::Transform* hips = rd->GetTransform()->Find(HumanoidStatusNPC::kRagdollHipsPath);
        // The pool knows the ragdoll by its root. A floating component on a bone therefore has to
        // find that root: giving back its own object would return just the hips.
        GameObject* carrier = onBone ? hips->GetGameObject() : rd;
        auto* floating = carrier->AddComponent<Game::NPC::RagdollDrowning>();
        floating->Init(hips, 3);
        // The mask alone decides about sight here, as the test moves neither the player nor the
        // ragdoll: with Default the ragdoll counts as seen, with SmallDynamic as hidden.
        manager->PlayerSignlineMask = Game::GameLayers::Mask({Game::GameLayers::Default});
        Frames(3);
        EXPECT_TRUE(rd->ActiveSelf()) << "in sight";
        manager->PlayerSignlineMask = Game::GameLayers::Mask({Game::GameLayers::SmallDynamic});
        Frames(2);
        EXPECT_FALSE(rd->ActiveSelf());
        EXPECT_EQ(Pool().PrefabOf(rd), nullptr) << "the ragdoll itself went back";
        // The test added the component by hand, so it also takes it off before the second round
        // can be given the same copy.
        engine::Destroy(floating);
        Frames(1);
    }
}

// The seat is hit in place of the person in it. With an NPC driver the seat has health of its own
// and loses it; with the player the hit is passed on and the seat's own value stays. Armour stops
// both, except for a player who is a transformer.
TEST_F(NpcDamageTest, TheDriversSeatMirrorsItsSitterAndShieldsAnArmouredOne) {
    // An NPC driver whose leaving NPC has 60 of 80 health.
    GameObject* npcTemplate = GameObject::Create("DriverNpc");
    auto* npcStatus = npcTemplate->AddComponent<Game::NPC::BaseStatusNPC>();
    npcStatus->Health.Setup(60, 80);
    npcStatus->Faction = Faction::Gang;
    auto* driver = GameObject::Create("Driver")->AddComponent<RecordingDriver>();
    driver->DriverNPC = engine::Handle<GameObject>(npcTemplate);
    struct Case {
        const char* name;
        bool playerSits, vulnerable, robot;
        DamageType type;
        // Kept apart because one hit must land in one place: 10 off the seat or 10 off the player,
        // never both.
        float seatLoss, playerLoss;
    };
    const Case cases[] = {
        {"a bullet on an NPC driver", false, true, false, DamageType::Bullet, 10, 0},
        {"a bullet on an armoured NPC driver", false, false, false, DamageType::Bullet, 0, 0},
        {"a bullet on the player", true, true, false, DamageType::Bullet, 0, 10},
        {"a bullet on the player in armour", true, false, false, DamageType::Bullet, 0, 0},
        {"a bullet on the robot in armour", true, false, true, DamageType::Bullet, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is the same in all cases, so health and the transformer flag are set anew
        // before each seat copies from them.
        player->Health.Setup(100, 100);
        player->IsTransformer = c.robot;
        auto* seat = GameObject::Create("Seat")->AddComponent<Game::NPC::DriverStatus>();
        seat->Init(c.playerSits ? player->GetGameObject() : driver->GetGameObject(), c.vulnerable);
        EXPECT_EQ(seat->IsPlayer(), c.playerSits);
        EXPECT_EQ(seat->InArmoredVehicle(), !c.vulnerable);
        EXPECT_EQ(seat->Faction, c.playerSits ? Faction::Player : Faction::Gang);
        const float before = seat->Health.Current;
        // An NPC driver starts with the current 60 of the NPC that would leave the vehicle, not
        // with its maximum of 80.
        EXPECT_FLOAT_EQ(before, c.playerSits ? 100 : 60);
        seat->OnHit(c.type, Attacker(Faction::Police), 10, Vector3::Zero(), Vector3(0, 0, 1));
        EXPECT_FLOAT_EQ(before - seat->Health.Current, c.seatLoss);
        EXPECT_FLOAT_EQ(100 - player->Health.Current, c.playerLoss);
    }
    player->IsTransformer = false;
    // Instant damage goes through the armour: the NPC driver dies in its seat.
    auto* seat = GameObject::Create("Seat")->AddComponent<Game::NPC::DriverStatus>();
    seat->Init(driver->GetGameObject(), false);
    seat->Die();
    EXPECT_TRUE(seat->Dead);
    // Die is called on the seat, and the driver must hear of it once. A second call would count
    // one driver as two deaths.
    EXPECT_EQ(driver->deaths, 1);
}

// The factor of 3 applies to bullets, so 10 becomes 30, while a blow arrives as the 10 it was. A
// part with an empty link must drop the hit without touching the NPC.
TEST_F(NpcDamageTest, ABodyPartPassesItsHitsScaledToItsBody) {
    HumanoidStatusNPC* npc = Npc(Vector3(3, 0, 0));
    auto* head = GameObject::Create("Head")->AddComponent<Game::NPC::BodyPartDamageReciever>();
    head->DamageCounter = 3;
    struct Case {
        const char* name;
        bool linked;
        DamageType type;
        float loss;
    };
    const Case cases[] = {
        {"a bullet counts three times", true, DamageType::Bullet, 30},
        {"a blow counts once", true, DamageType::MeleeHit, 10},
        {"a part without its body drops the hit", false, DamageType::Bullet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One NPC serves all the cases, so its health is filled up again and the loss is that of a
        // single hit.
        npc->Health.Setup(100, 100);
        head->RerouteEntity = c.linked ? engine::Handle<HitEntity>(npc) : engine::Handle<HitEntity>();
        head->OnHit(c.type, nullptr, 10, Vector3::Zero(), Vector3(0, 0, 1));
        EXPECT_FLOAT_EQ(100 - npc->Health.Current, c.loss);
    }
}


// Keeps every body of a ragdoll drifting at one speed (joints stay as they are).
struct Drift : engine::Behaviour {
    float speed = 0;
    // Sets the speed again before every physics step, so contacts or damping cannot bring the
    // bodies to rest while the test needs them moving.
    void FixedUpdate() override {
        for (engine::Rigidbody* b : GetGameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
            b->SetVelocity(Vector3(0, 0, speed));
            // The spin is cleared so that the drift is the one motion the rest check can find.
            b->SetAngularVelocity(Vector3::Zero());
        }
    }
};

// The rest check runs about once a second and its limit lies between the two speeds: 0.2 keeps the
// NPC down, 0.05 lets it start to get up.
TEST_F(NpcDamageTest, AKnockedDownNpcStillMovingAtPointTwoStaysDownAndGetsUpAtPointZeroFive) {
    // With gravity the ragdoll would gain speed between the steps and the drift would no longer be
    // the number in the test.
    engine::Physics::SetGravity(Vector3::Zero());
    HumanoidStatusNPC* npc = Npc(Vector3(3, 0.5f, 0));
    npc->ReplaceOnRagdoll(true);
    RagdollWakeUper* wake = npc->CurrentWakeUper();
    ASSERT_NE(wake, nullptr);
    auto* drift = npc->CurrentRagdoll()->AddComponent<Drift>();
    drift->speed = 0.2f;
    Frames(50 * 3);
    EXPECT_EQ(wake->CurrentState, RagdollState::Ragdolled) << "three checks, never at rest";
    drift->speed = 0.05f;
    // 55 frames are 1.1 s, just enough to contain one more check after the slowdown.
    EXPECT_TRUE(Until([&] { return wake->CurrentState != RagdollState::Ragdolled; }, 55));
}


// Standing NPCs tick their speed check and take small bumps below the knock-down force.
TEST_F(NpcDamageTest, StandingNpcsAllocateNothingPerFrame) {
    std::vector<HumanoidStatusNPC*> npcs;
    for (int i = 0; i < 5; ++i) npcs.push_back(Npc(Vector3(3.0f * float(i + 1), 0, 0)));
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<engine::BoxCollider>();
    // The pool refills behind the copies taken, a copy at a time.
    ASSERT_TRUE(Until([] { return Pool().FillRequests().empty(); }, 50 * 60));
    // A few frames before the count starts, so that one-time work after the pool has filled is not
    // blamed on standing NPCs.
    Frames(5);
    testsupport::AllocationCounter counter;
    for (int f = 0; f < 120; ++f) {
        // 3 from the front is not scaled, which is below even the 6 that does nothing, so each
        // bump runs through the handler and ends without damage.
        for (HumanoidStatusNPC* npc : npcs) Bump(npc, crate, Vector3(0, 0, -3), Vector3(0, 0, -1));
        Frames(1);
    }
    EXPECT_EQ(counter.Count(), 0);
    for (HumanoidStatusNPC* npc : npcs) EXPECT_EQ(npc->CurrentRagdoll(), nullptr);
}


// The player's shot that kills a knocked-down NPC's ragdoll kills the NPC, credited to the
// player, and the ragdoll lies on as a dead one.
TEST_F(NpcDamageTest, AShotThatKillsTheRagdollKillsTheNpc) {
    FactionsManager* factions = Factions({});
    // The fall costs nothing, so the ragdoll lies with the full 100 and the shot below, 20 x 5 =
    // 100, is just enough to kill.
    auto [npc, ragdoll, wake] = KnockedDown(Vector3(3, 0, 0));
    ASSERT_TRUE(ragdoll && wake);
    const float standing = factions->GetPlayerRelationsValue(Faction::Police);
    engine::Transform* head = nullptr;
    // The receivers come from the ragdoll's status, so the head found here is one whose hits are
    // passed to that status and from there to the NPC.
    for (const auto& r : wake->Status()->DamageRecievers())
        if (r.Get()->GetGameObject()->Name() == "Bip001 Head") head = r.Get()->GetTransform();
    ASSERT_NE(head, nullptr);
    // 20 on the head counts five times.
    head->GetGameObject()->GetComponent<Game::NPC::RagdollDamageReciever>()->OnHit(
        DamageType::Bullet, player, 20, head->Position(), Vector3(1, 0, 0));
    EXPECT_TRUE(npc->Dead);
    EXPECT_EQ(npc->LastHitOwner.Get(), player);
    // The kill counts as the player's although the bullet met the ragdoll and not the NPC: the hit
    // owner has to travel with the damage.
    EXPECT_LT(factions->GetPlayerRelationsValue(Faction::Police), standing);
    EXPECT_TRUE(InPool(npc));
    EXPECT_EQ(wake->MainObject(), nullptr);
    EXPECT_TRUE(ragdoll->ActiveSelf());
    // 1.2 s covers the one second that KnockedDown set, so the ragdoll leaves on the same timer as
    // after an ordinary death.
    Frames(int(1.2f * 50));
    EXPECT_FALSE(ragdoll->ActiveSelf());
}

}  // namespace
}  // namespace bodytest
