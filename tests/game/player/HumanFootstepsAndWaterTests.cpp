// Footsteps paced by the controller's amounts, splashes in water, drowning damage, swimming
// toward the surface, a death in water that leaves a floating ragdoll, and the body's shadow.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererComponent.h"
#include "game/npc/RagdollDrowning.h"
#include "game/player/AnimationController.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace bodytest {
namespace {

using Game::Character::AnimationController;

class HumanFootstepsTest : public HumanBodyTest {
protected:
    Human* Walker() {
        Human* h = Place(Vector3(0, 0.05f, 0));
        Frames(3);
        // On dry ground without a sensor; the test sets the water flag itself.
        h->surfaceSensor.Reset();
        h->footsteps = {a, b};
        h->SwimSplashes = {s1, s2};
        return h;
    }
    static int32_t Sounding() { return engine::AudioModule::Current()->LivePlaybackCount(); }
    // Footstep calls (without frames, so the frame time stays 0.02 s) until a one-shot begins.
    static int32_t CallsUntilNextSound(Human* h, int32_t limit) {
        const int32_t before = Sounding();
        for (int32_t i = 1; i <= limit; ++i) {
            h->Footsteps();
            if (Sounding() > before) return i;
        }
        return -1;
    }
    std::shared_ptr<engine::AudioClip> a = engine::AudioClip::Sine("StepA", 300, 0.1f);
    std::shared_ptr<engine::AudioClip> b = engine::AudioClip::Sine("StepB", 400, 0.1f);
    std::shared_ptr<engine::AudioClip> s1 = engine::AudioClip::Sine("SplashA", 500, 0.1f);
    std::shared_ptr<engine::AudioClip> s2 = engine::AudioClip::Sine("SplashB", 600, 0.1f);
};

TEST_F(HumanFootstepsTest, ThePaceDecidesWhetherAndHowFastStepsSound) {
    Human* h = Walker();
    auto* controller = h->animController.Get();
    ASSERT_NE(controller, nullptr);
    struct Case {
        float forward, strafe;
        bool plays;
        int32_t calls;  // until the next step: 0.1 s / (pace x 0.02 s)
    };
    const Case cases[] = {
        {0.25f, 0, true, 40},    // pace 0.5, slowed to 0.125
        {0, -0.25f, true, 40},   // strafing counts the same
        {0.5f, 0.1f, true, 5},   // pace 1 runs at full speed
        {0.02f, 0, false, -1},   // pace 0.04 plays nothing
        {0.05f, 0.05f, false, -1},  // pace 0.1 is still too slow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward << " strafe " << c.strafe);
        h->AudioSource.Get()->Stop();
        controller->forwardAmount = c.forward;
        controller->strafeAmount = c.strafe;
        h->Footsteps();
        EXPECT_EQ(h->AudioSource.Get()->IsPlaying(), c.plays);
        if (!c.plays) continue;
        EXPECT_EQ(h->AudioSource.Get()->Clip(), h->footsteps[size_t(h->FootstepClipIndex())]);
        const int32_t calls = CallsUntilNextSound(h, 100);
        EXPECT_GE(calls, c.calls);
        EXPECT_LE(calls, c.calls + 1);
    }
}

TEST_F(HumanFootstepsTest, StepsGoInTurnAndSplashInWater) {
    Human* h = Walker();
    h->animController.Get()->forwardAmount = 0.5f;
    h->Footsteps();
    EXPECT_EQ(h->AudioSource.Get()->Clip(), a);
    ASSERT_GT(CallsUntilNextSound(h, 10), 0);
    EXPECT_EQ(h->FootstepClipIndex(), 1);
    ASSERT_GT(CallsUntilNextSound(h, 10), 0);
    EXPECT_EQ(h->FootstepClipIndex(), 0) << "past the list it starts again";

    // In water the step sounds a splash; with no splashes it stays silent.
    h->IsInWater = true;
    ASSERT_GT(CallsUntilNextSound(h, 10), 0);
    EXPECT_EQ(h->SplashClipIndex(), 1);
    h->SwimSplashes.clear();
    EXPECT_EQ(CallsUntilNextSound(h, 20), -1);
    h->IsInWater = false;
    EXPECT_GT(CallsUntilNextSound(h, 10), 0) << "on land the footsteps go on";

    // No footsteps: nothing at all, and no fault.
    h->footsteps.clear();
    h->AudioSource.Get()->Stop();
    h->Footsteps();
    EXPECT_FALSE(h->AudioSource.Get()->IsPlaying());
}

TEST_F(HumanFootstepsTest, NeitherOnGroundNorInWaterNoStepSounds) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    h->footsteps = {a, b};
    h->animController.Get()->forwardAmount = 0.5f;
    ASSERT_NE(h->surfaceSensor.Get(), nullptr);
    h->surfaceSensor.Get()->SetAboveGround(false);
    h->AudioSource.Get()->Stop();
    h->Footsteps();
    EXPECT_FALSE(h->AudioSource.Get()->IsPlaying());
}

using HumanWaterTest = HumanBodyTest;

TEST_F(HumanWaterTest, DrowningHurtsByTheFrameAndNotTheDead) {
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    // 10 a second x the sensor's multiplier x 0.02 s.
    h->Drowning(0, 2.5f);
    EXPECT_FLOAT_EQ(h->Health.Max - h->Health.Current, 0.5f);
    EXPECT_EQ(h->LastDamageType, Game::Character::DamageType::Water);
    EXPECT_EQ(h->LastHitOwner.Get(), nullptr);
    h->Dead = true;
    const float before = h->Health.Current;
    h->Drowning(0, 1);
    EXPECT_FLOAT_EQ(h->Health.Current, before);
}

TEST_F(HumanWaterTest, SwimmingPullsTheBodyUnderTheSurface) {
    Water(3);
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    ASSERT_TRUE(h->IsInWater);
    const Vector3 p = h->GetTransform()->Position();
    h->Swim();
    // A tenth of the way (5 x 0.02 s) toward 3 - 1.6.
    const Vector3 q = h->GetTransform()->Position();
    EXPECT_NEAR(q.y, p.y + (1.4f - p.y) * 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(q.x, p.x);
    EXPECT_FLOAT_EQ(q.z, p.z);
}

TEST_F(HumanWaterTest, ADeathInWaterLeavesARagdollFloatingAtTheSurface) {
    Water(3);
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    ASSERT_TRUE(h->IsInWater);
    h->Die();
    GameObject* ragdoll = h->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    auto* drowning = ragdoll->GetComponent<Game::NPC::RagdollDrowning>();
    ASSERT_NE(drowning, nullptr);
    EXPECT_TRUE(drowning->isInit);
    EXPECT_FLOAT_EQ(drowning->waterHight, 3);
    engine::Transform* hips = ragdoll->GetTransform()->Find(Human::kRagdollRootBone);
    const float start = hips->Position().y;
    Frames(150);
    // Held up by the hips alone, the body floats a little under the surface.
    EXPECT_GT(hips->Position().y, start + 0.8f);
    EXPECT_LT(hips->Position().y, 3.2f);
}

// Out of the player's sight a floating ragdoll is handed to the pool; one the pool does not own
// stays, and floats on once it is seen again.
TEST_F(HumanWaterTest, AFloatingRagdollOutOfSightForAMomentFloatsOnWhenSeenAgain) {
    Water(3);
    Human* h = Place(Vector3(0, 0.05f, 0));
    Frames(3);
    // The player's body lies 50 m below the street; a slab under the street blocks its view.
    manager->PlayerSignlineMask = Game::GameLayers::Mask({Game::GameLayers::Default});
    GameObject* slab = GameObject::Create("Slab");
    slab->GetTransform()->SetPosition(Vector3(0, -20, 0));
    slab->AddComponent<engine::BoxCollider>()->SetSize(Vector3(60, 1, 60));
    h->Die();
    GameObject* ragdoll = h->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    engine::Transform* hips = ragdoll->GetTransform()->Find(Human::kRagdollRootBone);
    const float start = hips->Position().y;
    Frames(10);
    EXPECT_TRUE(ragdoll->ActiveSelf()) << "not the pool's: it stays";
    EXPECT_LT(hips->Position().y, start + 0.3f) << "unseen, it is not held up";
    engine::Destroy(slab);
    Frames(150);
    EXPECT_GT(hips->Position().y, start + 0.8f);
    EXPECT_LT(hips->Position().y, 3.2f);
}

TEST_F(HumanBodyTest, TheShadowHidesWhileTheRagdollStandsForTheBody) {
    Human* h = Place(Vector3(0, 0.05f, 0), true);
    Frames(3);
    auto renderers = h->GetTransform()->Find(Human::kDrawnPartsName)
                         ->GetGameObject()->GetComponentsInChildren<engine::RendererComponent>(true);
    ASSERT_FALSE(renderers.empty());
    auto casting = [&] {
        for (auto* r : renderers)
            if (r->CastShadows()) return true;
        return false;
    };
    ASSERT_TRUE(casting());
    h->ReplaceOnRagdoll(true, false);
    EXPECT_FALSE(casting());
    EXPECT_FALSE(h->CustomShadowShown());
    // Getting up shows it again, with the mode the parts had.
    auto* wake = h->CurrentRagdoll()->GetComponentInChildren<Game::NPC::RagdollWakeUper>();
    ASSERT_NE(wake, nullptr);
    wake->DeInitRagdoll(false, true, true);
    EXPECT_TRUE(h->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(casting());
    for (auto* r : renderers) EXPECT_EQ(r->ShadowCasting(), engine::ShadowCastingMode::On);

    // A rebuild finds parts added since and gives them the current state.
    h->ShowCustomShadow(false);
    auto* extra = h->GetTransform()->Find(Human::kDrawnPartsName)->GetGameObject();
    GameObject* hat = GameObject::Create("Hat");
    hat->GetTransform()->SetParent(extra->GetTransform(), false);
    auto* hatRenderer = hat->AddComponent<engine::MeshRenderer>();
    h->ResetProjectorShadow();
    EXPECT_FALSE(hatRenderer->CastShadows());
}

}  // namespace
}  // namespace bodytest
