// The hit effects as the game scene carries them: still until a hit, then a short burst of
// the right look at the hit point; and the blood overlay's picture.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/effects/HitEffectsContent.h"
#include "content/ui/BloodScreenContent.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameManager.h"
#include "game/player/HitEffects.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::Color;
using engine::ParticleSystem;
using engine::Vector3;
using namespace Game::Character::Extras;

// Drives the blood, sparks and water-spray effects by hand and judges them by their live
// particles, then checks the blood overlay by its pixels. Build makes the effects next to a game
// manager, Hit fires one and gathers the systems that began to play, and Run steps just those and
// pools what is alive. Run goes on from where the systems stand, so calls in a test add up and
// must follow in time order. The effects are reached as singletons, so a test that builds twice
// first has to clear away the earlier set.
class HitEffectsContent : public coretest::CoreTest {
protected:
    // The flag is set before the effects are made, so it holds whether it is read while they are
    // built or only at the hit.
    Content::HitEffectObjects Build(bool review = false) {
        auto* game = engine::GameObject::Create("GameManager")->AddComponent<Game::GlobalComponent::GameManager>();
        game->ToExamineVersion = review;
        return Content::AddHitEffects();
    }
    // Emits and returns the systems the hit started.
    template <typename Effect>
    static std::vector<ParticleSystem*> Hit(Effect* effect, engine::GameObject* go, const Vector3& at) {
        // Emit is called on the concrete effect type, while the search for systems starts from the
        // object. Keeping only the playing ones tells the red blood from the green, as both hang
        // under the same object.
        effect->Emit(at);
        std::vector<ParticleSystem*> started;
        for (ParticleSystem* p : Systems(go))
            if (p->IsPlaying()) started.push_back(p);
        return started;
    }
    // Runs the systems on for t seconds; returns every particle alive.
    static std::vector<engine::Particle> Run(const std::vector<ParticleSystem*>& systems, float t) {
        std::vector<engine::Particle> out;
        for (ParticleSystem* p : systems) {
            // Each system is stepped on its own because the list already holds nested ones;
            // stepping children along with their parent would age them twice. Nothing is
            // restarted, so the time adds to what went before.
            p->Simulate(t, false, false);
            // The particles are copied out, so a result stays as it was when the systems are
            // stepped further.
            out.insert(out.end(), p->Particles().begin(), p->Particles().end());
        }
        return out;
    }
    static std::vector<ParticleSystem*> Systems(engine::GameObject* go) {
        // Inactive objects are searched too, so a system that is switched off is still found.
        return go->GetComponentsInChildren<ParticleSystem>(true);
    }
    static Color Mean(const std::vector<engine::Particle>& ps) {
        Color sum(0, 0, 0, 0);
        for (const auto& p : ps) sum = sum + p.color;
        // The divisor is at least 1, so an empty list gives a clear black instead of a division by
        // zero.
        return sum * (1.0f / float(std::max<size_t>(ps.size(), 1)));
    }
};

TEST_F(HitEffectsContent, TheEffectsAreTheSingletonsAndStayStillUntilAHit) {
    const Content::HitEffectObjects fx = Build();
    EXPECT_EQ(fx.blood->Name(), "BloodHitEffect");
    EXPECT_EQ(fx.sparks->Name(), "SparksHitEffect");
    EXPECT_EQ(fx.waterSpray->Name(), "WaterSpraySFX");
    EXPECT_EQ(BloodHitEffect::Instance(), fx.blood->GetComponent<BloodHitEffect>());
    EXPECT_EQ(SparksHitEffect::Instance(), fx.sparks->GetComponent<SparksHitEffect>());
    EXPECT_EQ(WaterSpraySFX::Instance(), fx.waterSpray->GetComponent<WaterSpraySFX>());
    engine::GameObject* red = fx.blood->GetTransform()->Find("RedBlood")->GetGameObject();
    // Equal counts mean that no system under the red root is left out of the emitter list.
    EXPECT_EQ(BloodHitEffect::Instance()->emmiters.size(), Systems(red).size());
    EXPECT_GE(SparksHitEffect::Instance()->emmiters.size(), 1u);
    EXPECT_GE(WaterSpraySFX::Instance()->emmiters.size(), 1u);
    // Thirty frames give a system that starts by itself the time to show it.
    Frames(30);
    for (engine::GameObject* go : {fx.blood, fx.sparks, fx.waterSpray})
        for (ParticleSystem* p : Systems(go)) {
            EXPECT_FALSE(p->IsPlaying()) << p->ToString();
            EXPECT_EQ(p->ParticleCount(), 0) << p->ToString();
        }
}

TEST_F(HitEffectsContent, BloodIsABurstOfFallingDropletsRedOrGreenInReviewMode) {
    for (const bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "release");
        const Content::HitEffectObjects fx = Build(review);
        auto* blood = fx.blood->GetComponent<BloodHitEffect>();
        const Vector3 at(2, 1.2f, 5);
        const std::vector<ParticleSystem*> started = Hit(blood, fx.blood, at);
        ASSERT_FALSE(started.empty());
        const engine::Transform* root = fx.blood->GetTransform()->Find(review ? "GreenBlood" : "RedBlood");
        for (ParticleSystem* p : started) EXPECT_TRUE(p->GetTransform()->IsChildOf(root));
        const std::vector<engine::Particle> early = Run(started, 0.05f);
        ASSERT_GE(early.size(), 20u);
        const Color c = Mean(early);
        // The expected channel swaps with the mode: green has to lead in review, red otherwise,
        // and the lead must be more than double.
        const float main = review ? c.g : c.r, other = review ? c.r : c.g;
        EXPECT_GT(main, 2 * other);
        EXPECT_GT(main, 2 * c.b);
        for (const auto& p : early) {
            // At 0.05 s a drop within 0.5 of the hit has averaged less than 10 units a second.
            EXPECT_LT((p.position - at).Magnitude(), 0.5f);
            EXPECT_LT(p.size, 0.35f);
        }
        // Half a second on the drops have fallen; a second on they are gone.
        float lowest = at.y;
        // This is 0.45 s after the hit. Starting from the hit's own height of 1.2, an empty result
        // would leave the value there and fail the check for a drop below 0.8.
        for (const auto& q : Run(started, 0.4f)) lowest = std::min(lowest, q.position.y);
        EXPECT_LT(lowest, at.y - 0.4f);
        // The three steps add up to 0.05 + 0.4 + 0.6 = 1.05 s.
        EXPECT_TRUE(Run(started, 0.6f).empty());
        engine::Destroy(fx.blood);
        engine::Destroy(fx.sparks);
        engine::Destroy(fx.waterSpray);
        engine::Destroy(Game::GlobalComponent::GameManager::Instance()->GetGameObject());
        // The frame lets the destruction take effect, so the second round meets no singletons from
        // the first.
        Frame();
    }
}

TEST_F(HitEffectsContent, SparksAreBrightYellowOrangeStreaksAndWaterIsWhiteSprayThrownUp) {
    const Content::HitEffectObjects fx = Build();
    const Vector3 at(0, 1, 0);
    auto* streaks = fx.sparks->GetTransform()->Find("Sparks")->GetGameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(streaks->Renderer().renderMode, engine::ParticleRenderMode::Stretch);
    EXPECT_EQ(streaks->SharedMaterial()->GetShader().Name(), "Particles/Additive");
    const std::vector<engine::Particle> sparks =
        Run(Hit(fx.sparks->GetComponent<SparksHitEffect>(), fx.sparks, at), 0.03f);
    ASSERT_GE(sparks.size(), 20u);
    for (const auto& p : sparks) {
        EXPECT_GT(p.color.r, 0.9f);
        EXPECT_GT(p.color.g, 0.5f);
        EXPECT_LT(p.color.b, 0.7f);
        EXPECT_LT(p.lifetime, 0.5f);
    }

    const std::vector<engine::Particle> spray =
        Run(Hit(fx.waterSpray->GetComponent<WaterSpraySFX>(), fx.waterSpray, at), 0.03f);
    ASSERT_GE(spray.size(), 30u);
    float up = 0;
    for (const auto& p : spray) {
        // Taking the smallest channel asks all three to be high: 0.9, 0.9, 0.7 would fail as
        // yellowish.
        EXPECT_GT(std::min({p.color.r, p.color.g, p.color.b}), 0.8f);
        up += p.velocity.y;
    }
    // Only the average has to rise, so single drops may fly sideways or down.
    EXPECT_GT(up / float(spray.size()), 1.0f);
}

TEST_F(HitEffectsContent, TheOverlayIsClearInTheMiddleAndRedTowardsTheEdges) {
    const auto t = Game::UI::MakeBloodVignette(256, 144);
    EXPECT_EQ(t->GetPixel(128, 72).a, 0.0f);
    // The points lie at or near the rim: two opposite corners, the middle of one side and the
    // middle of one long edge. For 256 by 144, the pixel 253, 141 is two in from the last one.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{253, 141}, std::pair{2, 72}, std::pair{128, 1}}) {
        const Color c = t->GetPixel(x, y);
        EXPECT_GT(c.a, 0.5f) << x << "," << y;
        EXPECT_GT(c.r, 3 * c.g) << x << "," << y;
    }
    engine::GameObject* go = Game::UI::AddBloodScreen();
    auto* splash = go->GetComponent<BloodScreenSplash>();
    ASSERT_EQ(BloodScreenSplash::Instance(), splash);
    ASSERT_NE(splash->bloodTexture.Get(), nullptr);
    EXPECT_EQ(splash->bloodTexture.Get()->GetColor().a, 0.0f);
    // The overlay must not take touches meant for the controls.
    EXPECT_FALSE(splash->bloodTexture.Get()->RaycastTarget());
}

}  // namespace
