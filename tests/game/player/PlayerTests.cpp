// The player's physics step: the order of its parts, the move states and the camera parameter
// sets they bring, stamina, walking by default, falls, swimming and drowning, the reset
// button, and the death reported once.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/object/Time.h"
#include "game/camera/CameraEffectKinds.h"
#include "game/combat/WeaponController.h"
#include "game/core/EntityManager.h"
#include "game/economy/Achievement.h"
#include "game/player/RenderAlpha.h"
#include "game/quests/GameEventManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace playertest {
namespace {

using Game::Weapons::WeaponArchetype;

// A holder whose current weapon is a gun ready to fire.
struct GunHolder : Game::Weapons::WeaponController {
    // Fixed answers with no weapon object behind them: the holder reports a ranged weapon at rest
    // each time it is asked, which lets the aim-and-fire steps below reach the gun's parameter
    // sets, Aim and FPSAim.
    bool HasCurrentWeapon() const override { return true; }
    WeaponArchetype CurrentArchetype() const override { return WeaponArchetype::Ranged; }
    Game::Weapons::RangedAttackState CurrentRangedAttackState() const override {
        return Game::Weapons::RangedAttackState::Idle;
    }
};

// Hears the kills on the game event bus without a quest.
struct KillCounter : Game::GlobalComponent::Achievement {
    // Goes up with each report, whoever killed and whoever died, since none of the arguments is
    // looked at. One death reported twice would therefore show as 2.
    int kills = 0;
    void NpcKilledEvent(const Vector3&, Game::GlobalComponent::Faction, Game::Character::HitEntity*,
                        Game::Character::HitEntity*) override {
        ++kills;
    }
};

// Each row fills the slots, runs a single step and compares what that step left in the record. The
// order of the parts shows in the values: with walk held the recorded stick stays at 1 while the
// wish is 0.5 long, so the halving came after the stick was read.
TEST_F(PlayerTest, EachStepReadsTheSlotsThenStaminaThenTheWishThenTheRecord) {
    struct Case {
        const char* what;
        float stamina;
        bool sprint, walk, hurt, reset;
        Vector2 stick;
        float forward, side, speed;  // the record's stick and the wish's length
        bool recordSprint, recordDie;
    };
    // In the first row a stick of (1, 0) under sprint is recorded as (1, 1). That vector is 1.41
    // long, yet the wish is expected at 1, so a diagonal sprint is no faster than a straight one.
    const std::vector<Case> cases{
        {"sprint forces the forward axis before the wish", 100, true, false, false, false, {1, 0}, 1, 1, 1, true, false},
        {"an empty gauge lets go of sprint before the record", 0.3f, true, false, false, false, {0, 1}, 1, 0, 1, false,
         false},
        {"walk halves the wish after it is made", 100, false, true, false, false, {0, 1}, 1, 0, 0.5f, false, false},
        {"reset makes the player whole before the record", 100, false, false, true, true, {0, 0}, 0, 0, 0, false,
         false},
    };
    Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One player serves all the rows, so slots, health and stamina left by the row before have
        // to be cleared first; otherwise a held sprint or a drained gauge would carry over into
        // the next expectation.
        ReleaseAll();
        player->Resurrect();
        Frames(2);
        // Set after Resurrect, which fills the gauge, and after the two settling steps, so the
        // measured step starts from this very value. The same holds for the health on the next
        // line.
        Stamina().Set(c.stamina);
        if (c.hurt) player->Health.Set(40);
        Slot(InputType::Move, c.stick);
        Slot(InputType::Sprint, c.sprint);
        Slot(InputType::Walk, c.walk);
        Slot(InputType::Reset, c.reset);
        Frames(1);
        const auto& r = Record();
        EXPECT_FLOAT_EQ(r.inputMove.y, c.forward);
        EXPECT_FLOAT_EQ(r.inputMove.x, c.side);
        EXPECT_NEAR(r.camMove.Magnitude(), c.speed, 1e-4f);
        EXPECT_EQ(r.sprint, c.recordSprint);
        EXPECT_EQ(r.die, c.recordDie);
        EXPECT_EQ(r.reset, c.reset);
        // The hurt row holds reset as well, so full health is expected there too; the 40 would
        // count for a row that is hurt without reset.
        EXPECT_FLOAT_EQ(player->Health.Current, c.hurt && !c.reset ? 40 : player->Health.Max);
    }
}

TEST_F(PlayerTest, SprintWithFlyNeverSprintsAndFlightTogglesOncePerGuard) {
    Spawn();
    player->GetComponent<Game::Character::AnimationController>()->UseSuperFly = true;
    // Sprint and fly held together: flight toggles, no sprint state.
    Slot(InputType::Sprint, true);
    Slot(InputType::Fly, true);
    Frames(1);
    // The toggle changes the default state at once but leaves the current state to a later step,
    // and needToSwitchDefMoveState marks the time between. That is why Fly and Default are
    // expected side by side here.
    EXPECT_EQ(player->defMoveState, MoveState::Fly);
    EXPECT_EQ(player->state, MoveState::Default);
    EXPECT_TRUE(player->needToSwitchDefMoveState);
    // Still held within 0.3 s: no second toggle.
    Frames(10);
    // Ten steps of 0.02 s make 0.2 s, still inside the guard, although the fly slot has been held
    // all along.
    EXPECT_EQ(player->defMoveState, MoveState::Fly);
    EXPECT_NE(player->state, MoveState::Sprint);
    EXPECT_NE(player->state, MoveState::FlySprint);
    // Fly let go with crouch held: the step after the toggle takes the default state.
    Release(InputType::Fly);
    Release(InputType::Sprint);
    Slot(InputType::Crouch, true);
    Frames(1);
    EXPECT_EQ(player->state, MoveState::Fly);
    EXPECT_FALSE(player->needToSwitchDefMoveState);
    // The pending switch to the default state took the previous step, so crouch, though already
    // held during it, is answered only now.
    Frames(1);
    EXPECT_EQ(player->state, MoveState::Crouch);
    // After the guard, fly toggles back to the ground.
    Release(InputType::Crouch);
    // Since the toggle 10 + 1 + 1 + 5 = 17 steps have passed, 0.34 s, so the next press falls
    // outside the 0.3 s guard.
    Frames(5);
    Slot(InputType::Fly, true);
    Frames(1);
    EXPECT_EQ(player->defMoveState, MoveState::Default);
}

TEST_F(PlayerTest, FlightTogglesNoFasterThanTheGuard) {
    Spawn();
    player->GetComponent<Game::Character::AnimationController>()->UseSuperFly = true;
    int toggles = 0;
    MoveState last = player->defMoveState;
    // Fly tapped every other step for a second: 0.3 s apart at most four toggles.
    for (int i = 0; i < 50; ++i) {
        // Presses fall on even steps. The guard lasts 15 steps, so the next press that can count
        // is 16 steps on: toggles at steps 0, 16, 32 and 48 fit into the 50, a fifth at 64 does
        // not.
        if (i % 2 == 0) Slot(InputType::Fly, true);
        else Release(InputType::Fly);
        Frames(1);
        if (player->defMoveState != last) ++toggles;
        last = player->defMoveState;
    }
    // The lower bound matters as much as the upper one: a guard that restarted on each refused
    // press would leave a single toggle and still pass the other check.
    EXPECT_GE(toggles, 3);
    EXPECT_LE(toggles, 4);
}

TEST_F(PlayerTest, EachMoveStateTakesItsParameterSetAndShowsOrHidesTheBody) {
    Spawn();
    auto* gun = player->GetGameObject()->AddComponent<GunHolder>();
    // Without a gun in hand the last aim rows could not tell Aim and FPSAim from the MeleeAim set,
    // so the holder is put in before the first row.
    player->weaponController = gun;
    auto* alpha = player->alphaRd.Get();
    ASSERT_NE(alpha, nullptr);
    // Looked up afresh for each row, because the shake may not exist until the first sprint has
    // asked for it.
    auto effects = [] { return engine::FindObjectsOfType<Game::Character::CameraEffects::SprintShake>(); };

    struct Step {
        const char* what;
        std::vector<InputType> held;
        bool fpsAim;
        const char* config;
        bool shown;
    };
    // The rows run in order on one player, and each has to differ from the one before it. Two
    // neighbours with the same set would leave the list of switches empty and stop the test, hence
    // the returns to Default between the two gun aims.
    const std::vector<Step> steps{
        {"crouch", {InputType::Crouch}, false, "Crouch", true},
        {"sprint", {InputType::Sprint, InputType::Move}, false, "Sprint", true},
        {"aim without a shot", {InputType::Aim}, false, "MeleeAim", true},
        {"back to the default", {}, false, "Default", true},
        {"aim and fire, first person", {InputType::Aim, InputType::Fire}, true, "FPSAim", false},
        {"default again", {}, false, "Default", true},
        {"aim and fire over the shoulder", {InputType::Aim, InputType::Fire}, false, "Aim", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ReleaseAll();
        player->UseFPSAim = s.fpsAim;
        for (InputType t : s.held) {
            if (t == InputType::Move) Slot(t, Vector2(0, 1));
            else Slot(t, true);
        }
        // Cleared after the slots are set but before a step runs, so the list holds only the
        // switches this row causes.
        play->configs.clear();
        Frames(30);
        ASSERT_FALSE(play->configs.empty());
        EXPECT_EQ(play->configs.back(), s.config);
        EXPECT_EQ(play->configs.size(), 1u) << "a parameter set only when the state changes";
        EXPECT_EQ(alpha->isShow, s.shown);
        const bool sprinting = std::string(s.config) == "Sprint";
        const auto shakes = effects();
        // The empty check has to come first: before any sprint there may be no shake at all, and
        // front() on an empty list is undefined.
        const bool shaking = !shakes.empty() && shakes.front()->Playing();
        EXPECT_EQ(shaking, sprinting);
    }
}

TEST_F(PlayerTest, SprintCostsStaminaWhichRefillsOnlyAfterTheDelay) {
    Spawn();
    auto* display = player->GetGameObject()->AddComponent<RecordingDisplay>();
    Stamina().StatDisplay = display;
    // 0.3 left at 0.4 a second: sprint is let go and the bar flashes the 0.1 missing.
    Stamina().Set(0.3f);
    Slot(InputType::Sprint, true);
    Slot(InputType::Move, Vector2(0, 1));
    Frames(1);
    EXPECT_TRUE(player->StaminaFlashed());
    EXPECT_NE(player->state, MoveState::Sprint);
    ASSERT_FALSE(display->changes.empty());
    // The display gets the shortfall as a negative change: 0.3 - 0.4 = -0.1.
    EXPECT_NEAR(display->changes.back(), -0.1f, 1e-5f);
    // A refused sprint costs nothing. The gauge keeps its 0.3 instead of being drained to zero.
    EXPECT_FLOAT_EQ(Stamina().Current, 0.3f);

    // A full gauge: 0.4 a second while running forward.
    Stamina().Set(50);
    Frames(50);
    EXPECT_EQ(player->state, MoveState::Sprint);
    // 50 - 0.4 x 49 x 0.02 = 49.608. One of the 50 steps is left out of the sum, and the tolerance
    // of 0.05 is worth about six steps at 0.008 each.
    EXPECT_NEAR(Stamina().Current, 50 - 0.4f * 49 * 0.02f, 0.05f);
    // Let go: nothing comes back for 1.5 s, then it refills.
    ReleaseAll();
    const float spent = Stamina().Current;
    // 70 steps are 1.4 s, just short of the delay of 1.5 s; the 20 that follow bring it to 1.8 s,
    // when some refill must show.
    Frames(70);
    EXPECT_FLOAT_EQ(Stamina().Current, spent);
    Frames(20);
    EXPECT_GT(Stamina().Current, spent);
}

TEST_F(PlayerTest, AJumpCostsStaminaAndDelaysTheRefill) {
    Spawn();
    Frames(20);
    Stamina().Set(50);
    Slot(InputType::Jump, true);
    Frames(1);
    Release(InputType::Jump);
    EXPECT_FLOAT_EQ(Stamina().Current, 45);
    // The delay may already have run down by the step just made, 0.02 s, which the tolerance of
    // 0.03 takes in.
    EXPECT_NEAR(player->StaminaRefillDelay, 1.5f, 0.03f);
}

TEST_F(PlayerTest, LowStaminaBreathesUntilTheGaugeIsBackAboveFifteenPercent) {
    Spawn();
    Stamina().Set(10);
    Frames(1);
    EXPECT_TRUE(player->NeedBreath());
    EXPECT_TRUE(player->StaminaAduioSource.Get()->IsPlaying());
    // The flag and the sound are read together on both sides of the threshold, so a breath that
    // starts but is not stopped again would be caught here.
    Stamina().Set(20);
    Frames(1);
    EXPECT_FALSE(player->NeedBreath());
    EXPECT_FALSE(player->StaminaAduioSource.Get()->IsPlaying());
}

TEST_F(PlayerTest, WalkByDefaultSwapsFullAndHalfSpeed) {
    Spawn();
    struct Case {
        bool byDefault, walk;
        float speed;
    };
    // The speed is halved just when the two flags differ: off with walk held, or on with walk
    // free, gives 0.5, and two equal flags give 1.
    for (const Case& c : std::vector<Case>{{false, false, 1}, {false, true, 0.5f}, {true, true, 1}, {true, false, 0.5f}}) {
        SCOPED_TRACE(std::string("walk by default ") + (c.byDefault ? "on" : "off") + ", walk " +
                     (c.walk ? "held" : "free"));
        player->WalkByDefault = c.byDefault;
        Slot(InputType::Move, Vector2(0, 1));
        Slot(InputType::Walk, c.walk);
        Frames(1);
        EXPECT_NEAR(Record().camMove.Magnitude(), c.speed, 1e-4f);
    }
}

TEST_F(PlayerTest, FallsHurtAboveTenExceptInWaterOrAsASuperhero) {
    Spawn();
    // At a mass of 75 the mass factor of the formula is 1, so the damage is simply the square of
    // the speed above 10: 14 gives 4 x 4 = 16.
    player->rigidbody.Get()->SetMass(75);
    struct Case {
        const char* what;
        float speed;
        bool water, superhero;
        float damage;
        bool ragdoll;
    };
    const std::vector<Case> cases{
        {"at 20: (20 - 10)^2 x 75 / 75", 20, false, false, 100, true},
        {"at 10 nothing", 10, false, false, 0, false},
        {"at 14: 16", 14, false, false, 16, true},
        {"in water nothing", 20, true, false, 0, false},
        {"superhero landings never hurt", 30, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->Resurrect();
        // The ragdoll of an earlier row has to go, or the check for a ragdoll at the end of this
        // row would find the old one.
        player->ResetRagdoll();
        // With 1000 health the hardest hurting fall in the table, 100, does not kill him, and the
        // damage can be read as a plain difference.
        player->Health.Setup(1000, 1000);
        Frames(1);
        // Set after the step and used by the call right below, with no step between them that
        // could work the flag out anew.
        player->IsInWater = c.water;
        if (c.superhero) player->OnFallImpactSuperhero(Vector3(0, -c.speed, 0));
        else player->OnFallImpact(Vector3(0, -c.speed, 0));
        EXPECT_NEAR(1000 - player->Health.Current, c.damage, 1e-3f);
        EXPECT_EQ(player->CurrentRagdoll() != nullptr, c.ragdoll);
    }
}

// The speed test is off in flight: the metres flown are no speed of the first step after it.
TEST_F(PlayerTest, LandingAfterALongFlightDoesNotFloorHim) {
    Spawn();
    auto* c = player->GetComponent<Game::Character::AnimationController>();
    c->UseSuperFly = true;
    // Past the quiet time after the spawn, so the test runs on every slow step.
    Frames(200);
    // A precondition, not a result: while this timer is still running the speed test is quiet, and
    // the landing below would prove nothing.
    ASSERT_LE(player->CheckSpeedTimer(), 0);
    // Thirty steps after the press are 0.6 s, twice the toggle guard, so the next call is sure to
    // be counted as a new toggle.
    auto toggleFlight = [&] {
        Slot(InputType::Fly, true);
        Frames(1);
        Release(InputType::Fly);
        Frames(30);
    };
    toggleFlight();
    ASSERT_TRUE(c->IsSuperFlying);
    // 60 m along the street in two seconds, as a flight covers them.
    engine::Rigidbody* rb = player->rigidbody.Get();
    for (int i = 0; i < 120; ++i) {
        const Vector3 at = player->GetTransform()->Position() + Vector3(0, 0, 0.5f);
        // Transform and physics body are moved to the same place, so neither is left behind to
        // pull the other back on the next step.
        player->GetTransform()->SetPosition(at);
        rb->SetPosition(at);
        Frames(1);
    }
    toggleFlight();
    ASSERT_FALSE(c->IsSuperFlying);
    Frames(150);
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

TEST_F(PlayerTest, AJumpOnTheStreetNeitherHurtsNorFloorsHim) {
    Spawn();
    Frames(20);
    Slot(InputType::Move, Vector2(0, 1));
    Frames(20);
    Slot(InputType::Jump, true);
    Frames(1);
    Release(InputType::Jump);
    auto* c = player->GetComponent<Game::Character::AnimationController>();
    float lowest = 0;
    bool left = false;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // Latched, since he is in the air for only part of the 150 steps and stands on the ground
        // again when the checks run.
        left = left || !c->AnimOnGround;
        lowest = std::min(lowest, player->rigidbody.Get()->Velocity().y);
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(c->AnimOnGround);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    // Far below the speed at which a fall starts to hurt.
    EXPECT_GT(lowest, -0.8f * Player::FallVelocityTreshhold);
}

TEST_F(PlayerTest, LookingBackStillLooksAheadOfTheBody) {
    Spawn();
    GameObject* eye = GameObject::Create("Eye");
    player->cam = eye->GetTransform();
    struct Case {
        const char* what;
        Vector3 camera, look;
    };
    // One over the square root of two, about 0.707, which makes the diagonal camera direction of
    // the last row a unit vector.
    const float h = std::sqrt(0.5f);
    // The body faces +z. A camera looking backwards has only that part of its direction turned
    // round, while the sideways part stays: (-0.707, 0, -0.707) becomes (-0.707, 0, 0.707).
    for (const Case& c : std::vector<Case>{{"ahead", {0, 0, 1}, {0, 0, 1}},
                                           {"to the side", {1, 0, 0}, {1, 0, 0}},
                                           {"straight back", {0, 0, -1}, {0, 0, 1}},
                                           {"back over the left shoulder", {-h, 0, -h}, {-h, 0, h}}}) {
        SCOPED_TRACE(c.what);
        eye->GetTransform()->SetForward(c.camera);
        const Vector3 look = player->LookVector();
        EXPECT_NEAR((look - c.look).Magnitude(), 0, 1e-4f);
    }
    // With no camera the look falls back to the body's own forward.
    player->cam.Reset();
    EXPECT_NEAR((player->LookVector() - player->GetTransform()->Forward()).Magnitude(), 0, 1e-5f);
}

TEST_F(PlayerTest, SmallThingsNeverKnockHimDownAndSuperheroesOnlyFallToBigOnes) {
    struct Case {
        const char* what;
        int32_t layer;
        bool superhero, knocked;
    };
    const std::vector<Case> cases{
        {"a crate", Game::GameLayers::Default, false, true},
        {"small street furniture", Game::GameLayers::SmallDynamic, false, false},
        {"a superhero and a crate", Game::GameLayers::Default, true, false},
        {"a superhero and something big", Game::GameLayers::BigDynamic, true, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row spawns its own player, 20 away from the last, so boxes and bodies from earlier
        // rows stay out of this one's way.
        x += 20;
        Spawn(Vector3(x, 0.05f, 0));
        player->GetComponent<Game::Character::AnimationController>()->useSuperheroLandings = c.superhero;
        Frames(30);
        // From behind, along the body's forward.
        engine::Rigidbody* box = ThrowBox(Vector3(x, 1.2f, -3), Vector3(0, 0, 12));
        // The layer is changed after the throw but before the next step, so the box already
        // carries it when it touches him: 3 away at speed 12 takes about a quarter of a second.
        box->GetGameObject()->SetLayer(c.layer);
        EXPECT_EQ(Until([&] { return player->CurrentRagdoll() != nullptr; }, 60), c.knocked);
    }
}

using PlayerWaterTest = PlayerTest;

TEST_F(PlayerWaterTest, DeepWaterSwimsOnStaminaAndDrownsWithout) {
    Water(3);
    Spawn();
    ASSERT_TRUE(player->IsInWater);
    Stamina().Set(50);
    Frames(1);
    EXPECT_TRUE(player->IsSwiming);
    EXPECT_FALSE(player->IsDrowning);
    // One step of swimming costs what a step of sprinting does: 0.4 x 0.02 = 0.008, leaving
    // 49.992.
    EXPECT_NEAR(Stamina().Current, 50 - 0.4f * 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    // Swimming clears the attack.
    EXPECT_FALSE(Record().AttackState.Aim);
    // Out of breath: 10 a second of water damage.
    Stamina().Set(0);
    const float before = player->Health.Current;
    Frames(1);
    EXPECT_TRUE(player->IsDrowning);
    // Less the step's regeneration, which goes on in water.
    EXPECT_NEAR(before - player->Health.Current, (10 - player->Health.RegenPerSecond) * 0.02f, 1e-4f);
    EXPECT_EQ(player->LastDamageType, Game::Character::DamageType::Water);
}

TEST_F(PlayerWaterTest, ShallowWaterNeitherSwimsNorDrowns) {
    Water(0.8f);
    Spawn();
    // With an empty gauge deep water would drown him at once, so only the depth can keep him
    // unhurt here.
    Stamina().Set(0);
    Frames(5);
    EXPECT_TRUE(player->IsInWater);
    EXPECT_FALSE(player->IsSwiming);
    EXPECT_FALSE(player->IsDrowning);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
}

TEST_F(PlayerTest, ResetMakesThePlayerWholeAndADeadOneComesBack) {
    Spawn();
    // The reset button on a stuck, tired, hurt player.
    Stamina().Set(5);
    player->Health.Set(30);
    Slot(InputType::Crouch, true);
    Frames(2);
    ASSERT_EQ(player->state, MoveState::Crouch);
    // The dead camera is forced on a living player, so the return to play further down can come
    // only from the reset button.
    cameras->SetMode(dead);
    ReleaseAll();
    Slot(InputType::Reset, true);
    Frames(1);
    Release(InputType::Reset);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_FLOAT_EQ(Stamina().Current, Stamina().Max);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), play);
    EXPECT_EQ(player->state, MoveState::Default);

    // Dead, the body lies as a ragdoll and the camera watches it; the respawn resurrects.
    player->Die();
    Frames(2);
    ASSERT_TRUE(player->Dead);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), dead);
    player->Resurrect();
    EXPECT_FALSE(player->Dead);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_FLOAT_EQ(Stamina().Current, Stamina().Max);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), play);
    EXPECT_EQ(player->state, MoveState::Default);
    // A few more steps, to show that the resurrection lasts: no later step hides the body again or
    // brings the ragdoll back.
    Frames(10);
    EXPECT_TRUE(player->GetGameObject()->ActiveSelf());
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

TEST_F(PlayerTest, TheDeathIsReportedOnceAndASelfKillEarnsNothing) {
    GameObject* bus = GameObject::Create("GameEventManager");
    // The bus stays inactive until the counter hangs below it and the manager is added, so the
    // listener is already in place when the manager first becomes active.
    bus->SetActive(false);
    GameObject* child = GameObject::Create("Kills");
    child->GetTransform()->SetParent(bus->GetTransform(), false);
    auto* counter = child->AddComponent<KillCounter>();
    bus->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>();
    bus->SetActive(true);
    Spawn();
    int died = 0, kills = 0;
    player->DiedEvent += [&died] { ++died; };
    auto& registry = Game::GlobalComponent::EntityManager::Instance();
    registry.PlayerKillEvent += [&kills](Game::Character::HitEntity*) { ++kills; };
    // Killed by his own hand (his own blast).
    player->Die(player);
    // The death is announced a second time on purpose; the counts of 1 below show that the repeat
    // adds nothing.
    player->OnDie();
    Frames(5);
    EXPECT_TRUE(player->Dead);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(counter->kills, 1);
    EXPECT_TRUE(registry.EntityWasKilled(player));
    // The registry still lists him as killed, but its event for the player's kills stays silent
    // because killer and victim are the same.
    EXPECT_EQ(kills, 0);
    EXPECT_NE(player->CurrentRagdoll(), nullptr);
}

}  // namespace
}  // namespace playertest
