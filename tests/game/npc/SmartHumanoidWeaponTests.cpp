// The combat NPC's weapon hand, kit and body motion: the attack state the animation shows,
// the kit taken twice from the pool, the choice of weapon, the animator's parameters, and the
// animation-state behaviours on the real "SmartHumanoid" controller: one shot per pass, one
// blow per melee entry, the thrown-out driver's flag cleared.
#include <cmath>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "tests/game/npc/SmartNpcFixture.h"

namespace npctest {
namespace {

using Game::Weapons::AttackState;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::RangedAttackState;
using Game::Weapons::WeaponArchetype;
using Input = SmartHumanoidAnimationController::Input;

// Takes the first ranged weapon in the controller's list, or null when the kit has none. The cast
// also matches classes derived from RangedWeapon.
RangedWeapon* Pistol(SmartHumanoidWeaponController* w) {
    for (const auto& h : w->Weapons)
        if (auto* r = dynamic_cast<RangedWeapon*>(h.Get())) return r;
    return nullptr;
}
// The melee counterpart: it picks by class and not by index, so the order of the weapons in the
// kit does not matter.
MeleeWeapon* Bat(SmartHumanoidWeaponController* w) {
    for (const auto& h : w->Weapons)
        if (auto* m = dynamic_cast<MeleeWeapon*>(h.Get())) return m;
    return nullptr;
}

// Each row puts one weapon in the hand, sets its cooldown by hand and reads back the whole attack
// record from a single update.
TEST_F(SmartNpcTest, TheAttackStateShowsWhatTheWeaponInHandCanDo) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit());
    RangedWeapon* pistol = Pistol(n.weapons);
    MeleeWeapon* bat = Bat(n.weapons);
    ASSERT_TRUE(pistol && bat);
    Steps(2);
    struct Case {
        const char* name;
        bool useBat, attack, cooldown;
        MeleeAttackState melee;
        RangedAttackState ranged;
        bool aim, canAttack;
    };
    const Case cases[] = {
        {"pistol, not attacking: only its type", false, false, false, MeleeAttackState::None, RangedAttackState::None,
         false, false},
        {"pistol, attacking: aimed and shooting", false, true, false, MeleeAttackState::None, RangedAttackState::Shoot,
         true, true},
        {"pistol on cooldown: aimed, idle", false, true, true, MeleeAttackState::None, RangedAttackState::Idle, true,
         false},
        {"bat, attacking: its strike", true, true, false, MeleeAttackState::DoubleArmHit1, RangedAttackState::None,
         false, true},
        {"bat on cooldown: idle", true, true, true, MeleeAttackState::Idle, RangedAttackState::None, false, false},
        {"bat, not attacking: nothing", true, false, false, MeleeAttackState::None, RangedAttackState::None, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asserted, not just expected, because the current weapon is dereferenced straight
        // afterwards.
        ASSERT_TRUE(n.weapons->ActivateWeaponByType(c.useBat ? WeaponArchetype::Melee : WeaponArchetype::Ranged));
        Game::Weapons::Weapon* w = n.weapons->CurrentWeapon();
        // The cooldown is faked through the time of the last attack: the current time means no
        // delay has passed yet, while -100 lies far enough back for the delay to be over even in
        // the first frames of the test.
        w->lastAttackTime = c.cooldown ? engine::Time::GetTime() : -100;
        // A full cartridge in every pistol row keeps ammunition and reloading out of the result,
        // so only the attack flag and the cooldown decide it.
        if (!c.useBat) pistol->ammoInCartridgeCount = 8;
        const AttackState& s = n.weapons->UpdateAttackState(c.attack);
        EXPECT_EQ(s.MeleeAttackState, c.melee);
        EXPECT_EQ(s.RangedAttackState, c.ranged);
        // The two weapon types behave differently. The pistol's type is shown even when not
        // attacking, but the bat's DoubleHand appears only while attacking, on cooldown or not;
        // otherwise the melee type stays at Hand.
        EXPECT_EQ(s.RangedWeaponType, c.useBat ? Game::Weapons::RangedWeaponType::None
                                                : Game::Weapons::RangedWeaponType::Pistol);
        EXPECT_EQ(s.MeleeWeaponType, c.useBat && c.attack ? Game::Weapons::MeleeWeaponType::DoubleHand
                                                           : Game::Weapons::MeleeWeaponType::Hand);
        EXPECT_EQ(s.Aim, c.aim);
        EXPECT_EQ(s.CanAttack, c.canAttack);
    }
}

// Takes one kit through a full cycle: handed out, returned when the NPC becomes Simple, handed out
// again. The raw pointers taken in the first round are used to the end, so the kit must survive
// its return to the pool.
TEST_F(SmartNpcTest, TheKitTakenAgainFromThePoolStartsWithItsReserveAndSitsInTheHands) {
    WeaponForSmartHumanoidNPC* kit = Kit(30);
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, kit);
    WeaponForSmartHumanoidNPC* used = n.weapons->currentInitedWeapons.Get();
    ASSERT_NE(used, nullptr);
    ASSERT_NE(used, kit) << "a pooled copy";
    EXPECT_EQ(n.weapons->Weapons.size(), 2u);
    GameObject* holder = used->RightHandWeaponPlaceholder.Get();
    // The holder moves from the kit to the hand bone while its local offset of 0.05 stays as
    // authored. Keeping the world position instead would put the weapon somewhere else in the
    // hand.
    EXPECT_EQ(holder->GetTransform()->Parent(), n.npc->SpecificNpcLinks->RightHand.Get()->GetTransform());
    EXPECT_NEAR((holder->GetTransform()->LocalPosition() - Vector3(0.05f, 0, 0)).Magnitude(), 0, 1e-5f)
        << "its placement in the hand kept";
    RangedWeapon* pistol = Pistol(n.weapons);
    EXPECT_EQ(pistol->AmmoCount(), 30);
    // Lowering the reserve makes the later check mean something: 30 can then come only from
    // restoring the reserve, not from a count nobody touched.
    pistol->AmmoOutOfCartridgeCount = 3;

    // Leaving Smart has to undo the whole setup: the list is emptied, the holder goes back under
    // the kit, no weapon is current and the pistol's object is switched off.
    n.npc->ChangeController(NPCControllerType::Simple);
    EXPECT_TRUE(n.weapons->Weapons.empty());
    EXPECT_EQ(holder->GetTransform()->Parent(), used->GetTransform()) << "the holder back in the kit";
    EXPECT_EQ(n.weapons->CurrentWeapon(), nullptr);
    EXPECT_FALSE(pistol->GetGameObject()->ActiveSelf());

    n.npc->ChangeController(NPCControllerType::Smart);
    // The checks below read the old pistol pointer, which belongs to this copy. With another copy
    // from the pool they would look at the wrong weapon, so the test stops here.
    ASSERT_EQ(n.weapons->currentInitedWeapons.Get(), used) << "the same pooled kit";
    EXPECT_EQ(pistol->AmmoCount(), 30) << "the reserve as first seen (the cartridge loads from it)";
    EXPECT_EQ(n.weapons->CurrentWeapon(), pistol);
}

// Covers three kits: a bat with an empty pistol, a pistol alone, and no kit at all. A refused
// change returns false and leaves the weapon in hand as it was.
TEST_F(SmartNpcTest, AnEmptyPistolIsNeverDrawnAndASingleWeaponNeverChanges) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit(0));
    EXPECT_EQ(n.weapons->CurrentArchetype(), WeaponArchetype::Melee) << "the pistol holds nothing: the bat";
    EXPECT_FALSE(n.weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(n.weapons->CurrentWeapon(), Bat(n.weapons));
    EXPECT_TRUE(n.weapons->CheckCurrentWeaponAmmoExist());

    Npc lone = MakeNpc(Vector3(3, 0, 0), Faction::Gang, ActionType::Agressive, Kit(30, false));
    EXPECT_EQ(lone.weapons->CurrentArchetype(), WeaponArchetype::Ranged);
    EXPECT_FALSE(lone.weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_EQ(lone.weapons->CurrentArchetype(), WeaponArchetype::Ranged);
    // Both the reserve and the cartridge are emptied, so that no round is left in either place
    // when the ammunition check runs.
    Pistol(lone.weapons)->AmmoOutOfCartridgeCount = 0;
    Pistol(lone.weapons)->ammoInCartridgeCount = 0;
    EXPECT_FALSE(lone.weapons->CheckCurrentWeaponAmmoExist());

    Npc bare = MakeNpc(Vector3(6, 0, 0), Faction::Gang, ActionType::Agressive);
    EXPECT_FALSE(bare.weapons->CurrentArchetype().has_value());
    EXPECT_FALSE(bare.weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_FALSE(bare.weapons->UpdateAttackState(true).CanAttack);
    // With no weapon in hand these two calls have nothing to report. The test passes if they
    // simply return, so neither may dereference the missing weapon.
    bare.weapons->InvokedAttack();
    bare.weapons->MeleeWeaponAttack(3);
}

TEST_F(SmartNpcTest, AHitLandsAsTheNpcsAndAnNpcBackOnItsFeetReloadsAtOnce) {
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, Kit(30));
    RangedWeapon* pistol = Pistol(n.weapons);
    ASSERT_EQ(n.weapons->CurrentWeapon(), pistol);
    HitEntity* cop = Person("Cop", Faction::Police, Vector3(0, 0, 5));
    ASSERT_TRUE(pistol->InflictDamageEvent);
    // The event is raised directly, without aiming or a shot, and with null as its second
    // argument. The NPC's status recorded as the last hit owner must therefore come from the
    // handler.
    pistol->InflictDamageEvent(pistol, nullptr, cop, Vector3(0, 1, 5), Vector3(0, 0, 1), 0);
    EXPECT_FLOAT_EQ(cop->Health.Current, 90);
    EXPECT_EQ(cop->LastHitOwner.Get(), n.status) << "the NPC is the attacker, whatever the weapon says";

    // An empty cartridge in the middle of a reload is the state to recover from. No frame runs
    // between switching the controller off and on, so the 8 rounds and the cleared flag must come
    // from the switch itself, not from a reload that takes time.
    pistol->ammoInCartridgeCount = 0;
    pistol->IsRecharging = true;
    n.weapons->SetEnabled(false);
    n.weapons->SetEnabled(true);
    EXPECT_EQ(pistol->ammoInCartridgeCount, 8);
    EXPECT_FALSE(pistol->IsRecharging);
}

// The motion alone: the brain is told to leave the body to the test.
struct Motion {
    Npc n;
    SmartHumanoidAnimationController* motion;
    engine::Animator* animator;
};

class SmartMotionTest : public SmartNpcTest {
protected:
    // Builds an NPC without a kit. The brain's handle to the animation controller is dropped
    // before the frames run, so that only the test's own Move calls drive the body afterwards.
    Motion Make(const Vector3& at = Vector3(0, 0, 0)) {
        Npc n = MakeNpc(at, Faction::Gang, ActionType::Agressive, nullptr, true);
        n.smart->AnimationController.Reset();
        Steps(3);
        return {n, n.motion, n.animator};
    }
    void MoveFrames(SmartHumanoidAnimationController* m, const Input& in, int frames) {
        for (int i = 0; i < frames; ++i) {
            m->Move(in);
            Steps(1);
        }
    }
};

// One NPC goes through the rows in order and its parameters persist between them. The reload row
// therefore also shows that the shoot flag is switched off again, and the punch row that Strafe
// is.
TEST_F(SmartMotionTest, TheAttackRecordBecomesTheAnimatorsParameters) {
    Motion m = Make();
    engine::Animator* a = m.animator;
    // The brain's start switches the walk off: the controller has the bool to take it.
    bool walk = false;
    for (int32_t i = 0; i < a->ParameterCount(); ++i)
        walk |= a->GetParameter(i).name == "Walk" &&
                a->GetParameter(i).type == engine::AnimatorControllerParameterType::Bool;
    EXPECT_TRUE(walk);
    struct Case {
        const char* name;
        AttackState attack;
        bool doMelee, shoot, recharge, strafe;
        int melee, meleeType, rangedType;
    };
    AttackState shoot;
    shoot.RangedAttackState = RangedAttackState::Shoot;
    shoot.RangedWeaponType = Game::Weapons::RangedWeaponType::Pistol;
    shoot.Aim = true;
    // Copied from the shot, so the weapon type and the aim are equal and only the ranged state can
    // explain the different flags.
    AttackState reload = shoot;
    reload.RangedAttackState = RangedAttackState::Recharge;
    AttackState strike;
    strike.MeleeAttackState = MeleeAttackState::PunchRight1;
    strike.MeleeWeaponType = Game::Weapons::MeleeWeaponType::Knife;
    // The last three columns are the integers expected in the animator: PunchRight1 arrives as 3,
    // Knife as 1 and Pistol as 0. The melee numbers are compared only in the punch row, the ranged
    // type only in the gun rows.
    const Case cases[] = {
        {"a pistol shot", shoot, false, true, false, true, -2, 0, 0},
        {"a reload", reload, false, false, true, true, -2, 0, 0},
        {"a punch", strike, true, false, false, false, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        in.LookPos = Vector3(0, 1.4f, 5);
        // Input keeps a pointer to the record, so the record must outlive the Move call; the cases
        // array does.
        in.AttackState = &c.attack;
        m.motion->Move(in);
        // The parameters are read straight after Move with no frame between, before the state
        // machine can react to them.
        EXPECT_EQ(a->GetBool("DoMelee"), c.doMelee);
        EXPECT_EQ(a->GetBool("Strafe"), c.strafe);
        if (c.doMelee) {
            // A strike leaves the gun's parameters as they were.
            EXPECT_EQ(a->GetInteger("Melee"), c.melee);
            EXPECT_EQ(a->GetInteger("MeleeWeaponType"), c.meleeType);
        } else {
            EXPECT_EQ(a->GetBool("RangedWeaponShoot"), c.shoot);
            EXPECT_EQ(a->GetBool("RangedWeaponRecharge"), c.recharge);
            EXPECT_EQ(a->GetInteger("RangedWeaponType"), c.rangedType);
        }
        EXPECT_TRUE(a->GetBool("OnGround"));
    }
}

TEST_F(SmartMotionTest, AStandingNpcTurnsTowardsALookPointFarBehindIt) {
    struct Case {
        const char* name;
        float degrees;  // of the look point from the NPC's forward
        float added;    // to the turn
    };
    // The 0.002 is added with its sign unchanged: 120 becomes 120.002, while -120 becomes
    // -119.998. At 90 degrees nothing is added at all.
    const Case cases[] = {
        {"120 degrees: the angle plus 0.002", 120, 120.002f},
        {"-120 degrees", -120, -119.998f},
        {"90 degrees: nothing", 90, 0},
    };
    Motion m = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Move may turn the body, so each case starts again from the identity rotation; otherwise
        // the angle would be measured from wherever the last case left it.
        m.n.root->GetTransform()->SetRotation(engine::Quaternion::Identity());
        const float r = c.degrees * engine::Mathf::Deg2Rad;
        Input in;
        // Forward is +Z, so the sine goes to X and the cosine to Z. For 120 degrees the point is
        // about (4.33, 0, -2.5), to the right and behind.
        in.LookPos = Vector3(std::sin(r) * 5, 0, std::cos(r) * 5);
        m.motion->Move(in);
        // The tolerance of 0.001 is smaller than the 0.002 offset, so a turn of exactly 120 would
        // fail.
        EXPECT_NEAR(m.motion->TurnAmount(), c.added, 1e-3f);
    }
}

TEST_F(SmartMotionTest, RisingFastTheNpcKeepsItsGroundStateAndARobotSmashesOnlyWithNobodyAhead) {
    Motion m = Make();
    auto* body = m.n.npc->NPCRigidbody.Get();
    Input in;
    in.LookPos = Vector3(0, 1.4f, 5);
    // The transform and the rigidbody are both moved, because no physics step runs before Move to
    // bring them into line.
    m.n.root->GetTransform()->SetPosition(Vector3(0, 6, 0));
    body->SetPosition(Vector3(0, 6, 0));
    body->SetVelocity(Vector3(0, 3, 0));
    m.motion->Move(in);
    EXPECT_TRUE(m.motion->OnGround()) << "no ground check while rising faster than 2.5 m/s";
    // At 3 m/s upwards the check was skipped and the old grounded state stayed, even 6 m up. At 1
    // m/s it runs, finds no ground and clears the state.
    body->SetVelocity(Vector3(0, 1, 0));
    m.motion->Move(in);
    EXPECT_FALSE(m.motion->OnGround());

    // Back on the ground and at rest, so the smash part does not depend on the airborne state left
    // by the first part.
    m.n.root->GetTransform()->SetPosition(Vector3(0, 0, 0));
    body->SetPosition(Vector3(0, 0, 0));
    body->SetVelocity(Vector3::Zero());
    m.motion->GetGameObject()->SetTag(std::string(Game::GameTags::Robot));
    GameObject* smashTemplate = GameObject::Create("Smash");
    smashTemplate->SetActive(false);
    m.motion->SmashPrefab = smashTemplate;
    AttackState strike;
    strike.MeleeAttackState = MeleeAttackState::PunchRight1;
    in.AttackState = &strike;
    m.motion->Move(in);
    EXPECT_TRUE(m.animator->GetBool("DoSmash"));
    GameObject* other = GameObject::Create("OtherRobot");
    other->SetTag(std::string(Game::GameTags::Robot));
    other->GetTransform()->SetPosition(Vector3(0, 3, 4));
    // The collider gives the other robot a body that can be found: a unit box covering 2.5 to 3.5
    // m in height and 3.5 to 4.5 m ahead. The frame that follows lets physics take it in before
    // the next Move.
    other->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 1, 1));
    Steps(1);
    // Overwrites the strike number first, so that PunchRight1 read below must have been written by
    // this Move and not left over from an earlier one.
    m.animator->SetInteger("Melee", -2);
    m.motion->Move(in);
    EXPECT_FALSE(m.animator->GetBool("DoSmash")) << "a robot 4 m ahead at 3 m up";
    EXPECT_EQ(m.animator->GetInteger("Melee"), int32_t(MeleeAttackState::PunchRight1));
    m.motion->SmashPrefab.Reset();
}

// A pistol that counts the shots it is asked for, whatever its rate allows.
class CountingGun : public RangedWeapon {
public:
    void Attack(HitEntity* owner, HitEntity* victim) override {
        ++asked;
        RangedWeapon::Attack(owner, victim);
    }
    int asked = 0;
};

TEST_F(SmartMotionTest, OnTheRealControllerOneShotPerPassOneBlowPerEntryAndTheDriversFlagCleared) {
    WeaponForSmartHumanoidNPC* kit = Kit(30, true, false);
    GameObject* gunGo = GameObject::Create("Gun");
    // The gun is hung under the template's holder before the NPC is made, because the NPC fights
    // with a pooled copy of the kit.
    gunGo->GetTransform()->SetParent(kit->RightHandWeaponPlaceholder.Get()->GetTransform(), false);
    auto* gun = gunGo->AddComponent<CountingGun>();
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::Pistol;
    gun->AttackDelay = 0;  // "ShootSpeed" must survive a weapon without delay
    gun->AmmoOutOfCartridgeCount = 100;
    Npc n = MakeNpc(Vector3(0, 0, 0), Faction::Gang, ActionType::Agressive, kit, true);
    n.smart->AnimationController.Reset();
    // Shots are counted on the copy's gun, not on the one built above, so it has to be looked up
    // in the controller's own list.
    CountingGun* held = nullptr;
    for (const auto& h : n.weapons->Weapons)
        if (auto* g = dynamic_cast<CountingGun*>(h.Get())) held = g;
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(n.weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    engine::Animator* a = n.animator;
    const int32_t upper = a->GetLayerIndex("UpperBody");
    // With the brain detached from the animation controller, the test sets the parameters itself
    // to lead the upper body into the shooting state.
    a->SetInteger("RangedWeaponType", 0);
    a->SetBool("Strafe", true);
    a->SetBool("RangedWeaponShoot", true);
    int frames = 0;
    // The transition takes some frames, so the loop waits for the state but gives up after 20; the
    // assertion after it tells arrival from timeout.
    while (!a->GetCurrentAnimatorStateInfo(upper).IsName("ShootPistol") && frames < 20) {
        Steps(1);
        ++frames;
    }
    ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(upper).IsName("ShootPistol"));
    EXPECT_FLOAT_EQ(a->GetFloat("ShootSpeed"), 1);
    Steps(60);
    // In a looping state the whole part of normalizedTime counts finished passes and the fraction
    // is the progress of the current one. At 3.4 passes, 3 or 4 shots are accepted: the current
    // pass may or may not have fired yet.
    const float passes = a->GetCurrentAnimatorStateInfo(upper).normalizedTime;
    ASSERT_GT(passes, 2.5f) << "several passes of the loop";
    EXPECT_GE(held->asked, int(passes));
    EXPECT_LE(held->asked, int(passes) + 1) << "one shot per pass, not one per frame past 0.9";

    // A strike that lasts many frames lands once.
    a->SetBool("RangedWeaponShoot", false);
    ASSERT_TRUE(n.weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    MeleeWeapon* bat = Bat(n.weapons);
    int blows = 0;
    // Assigning the event puts a counter in place of the handler, so each blow adds one and
    // nothing else follows from it.
    bat->PerformAttackEvent = [&blows](Game::Weapons::Weapon*) { ++blows; };
    a->SetInteger("Melee", int32_t(MeleeAttackState::DoubleArmHit1));
    a->SetBool("DoMelee", true);
    // Two frames with the flag set are enough to enter the strike. It is then dropped so the state
    // is not entered a second time, and the 30 frames after that would expose a blow repeated per
    // frame.
    Steps(2);
    a->SetBool("DoMelee", false);
    Steps(30);
    EXPECT_EQ(blows, 1);

    // The thrown-out driver: the body is the animation's until the group clears the flag.
    SmartHumanoidAnimationController* motion = n.motion;
    motion->StartInCar(0, true, false);
    Steps(2);
    EXPECT_TRUE(motion->CantMove());
    // The wait has a limit, so a flag that is never cleared fails the test instead of hanging it.
    EXPECT_TRUE(Until([&] { return !motion->CantMove(); }, 200)) << "ForceGet cleared near the end of the exit";
}

TEST_F(SmartNpcTest, TheNpcAnimatorBehavioursAreRegisteredForRealBeforeAControllerLoads) {
    Game::Weapons::AnimatorBehaviours::Register();
    using Registry = engine::StateMachineBehaviourRegistry;
    for (const char* name : {"NPCShootingAssistant", "NPCMeleeHitAssistant", "ForceGetOutReset"}) {
        SCOPED_TRACE(name);
        auto made = Registry::Create(name);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(dynamic_cast<const Game::NPC::NPCShootingAssistant*>(made.get()) ||
                    dynamic_cast<const Game::NPC::NPCMeleeHitAssistant*>(made.get()) ||
                    dynamic_cast<const Game::NPC::ForceGetOutReset*>(made.get()))
            << "not the stand-in that does nothing";
    }
}

}  // namespace
}  // namespace npctest
