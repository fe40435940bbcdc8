// What the timed effect kinds show and hide, the area effect's scale and growth, and the
// particle helpers of pooled effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/AreaVFX.h"
#include "game/combat/BaseParticlesVFX.h"
#include "game/combat/BaseSceneObjectsVFX.h"
#include "game/combat/DelayedDisableObject.h"
#include "game/combat/EmitOnEnable.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;
using namespace Game::Effects;

// A system that waits to be played and emits nothing by itself.
ParticleSystem* Quiet(const char* name) {
    // The object stays inactive until playOnAwake is off, or the system would start playing as it
    // wakes. With a zero rate, whatever particles a test counts come from an explicit burst or
    // Emit.
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Main().playOnAwake = false;
    ps->Emission().rateOverTime = 0;
    go->SetActive(true);
    return ps;
}

// Records whether the timing was already running when the effect showed itself.
template <typename Base>
struct OrderProbe : Base {
    std::vector<bool> activeWhenShown;
    // The state is noted before the base class shows anything, so it tells whether StartEffect had
    // already begun the timing. IsActive needs this-> because Base is a template parameter.
    void ActivateFX() override {
        activeWhenShown.push_back(this->IsActive());
        Base::ActivateFX();
    }
};

class EffectKindsTest : public coretest::CoreTest {};

// The three part lists behave differently: looping systems are played, one-shot systems emit a
// single burst without playing, and trail objects are switched on.
TEST_F(EffectKindsTest, ParticleComboAndTrailKindsPlayEmitAndShowTheirParts) {
    GameObject* go = GameObject::Create("Combo");
    auto* fx = go->AddComponent<OrderProbe<TrailedComboVFX>>();
    ParticleSystem* loop = Quiet("Loop");
    ParticleSystem* burst = Quiet("Burst");
    GameObject* trailGo = GameObject::Create("Trail");
    auto* trail = trailGo->AddComponent<engine::TrailRenderer>();
    // Hidden beforehand, so that finding it active later proves the effect showed it.
    trailGo->SetActive(false);
    fx->ParticleEffects = {loop};
    fx->OneshotParticles = {burst};
    fx->Trails = {trail};
    FixedSteps(1);

    fx->StartEffect();
    EXPECT_EQ(fx->activeWhenShown, std::vector<bool>{true});  // timing first, then shown
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_EQ(burst->ParticleCount(), 1);
    EXPECT_TRUE(trailGo->ActiveSelf());
    fx->StartEffect();  // a second start bursts once more
    // No step runs between the two starts, so the first particle is still alive and the bursts add
    // up: 1 + 1 = 2.
    EXPECT_EQ(burst->ParticleCount(), 2);

    fx->StopEffect();
    EXPECT_FALSE(fx->IsActive());
    EXPECT_FALSE(loop->IsEmitting());
    EXPECT_FALSE(trailGo->ActiveSelf());
}

// The opposite order to the particle kinds: the probe sees false because the objects are shown
// before the timing begins.
TEST_F(EffectKindsTest, SceneObjectsShowBeforeTheTimingStartsAndHideWhenItEnds) {
    GameObject* go = GameObject::Create("Shield");
    auto* fx = go->AddComponent<OrderProbe<BaseSceneObjectsVFX>>();
    GameObject* bubble = GameObject::Create("Bubble");
    bubble->SetActive(false);
    fx->SceneObjects = {bubble};
    // One second is 50 steps of 0.02 s, so 51 steps carry the effect past its end without a
    // StopEffect call.
    fx->EffectDuration = 1;
    FixedSteps(1);
    fx->StartEffect();
    EXPECT_EQ(fx->activeWhenShown, std::vector<bool>{false});
    EXPECT_TRUE(bubble->ActiveSelf());
    FixedSteps(51);  // past the second
    EXPECT_FALSE(fx->IsActive());
    EXPECT_FALSE(bubble->ActiveSelf());
}

class AreaVFXTest : public coretest::CoreTest {
protected:
    // An area effect over one particle system, started.
    AreaVFX* Area(const Vector3& multiplier, float minR, float maxR, float grow, bool fromMin = true) {
        // Kept in the fixture's field so that the test can read the scale the effect gives it.
        // Each call replaces the pointer, so a test must be done with the earlier system first.
        system = Quiet("Flames");
        GameObject* go = GameObject::Create("Area");
        auto* fx = go->AddComponent<AreaVFX>();
        // The second object has no ParticleSystem and must simply be left out of the effect's
        // list.
        fx->SceneObjects = {system->GetGameObject(), GameObject::Create("NoSystem")};
        fx->ScaleMultiplier = multiplier;
        fx->MinRadius = minR;
        fx->MaxRadius = maxR;
        fx->GrowPerSecond = grow;
        fx->StartFromMin = fromMin;
        FixedSteps(1);  // start, then one step
        return fx;
    }
    ParticleSystem* system = nullptr;
};

TEST_F(AreaVFXTest, AnAxisWithoutMultiplierKeepsScaleOne) {
    // Equal bounds and no growth fix the radius at 2. X and Z become 1 x 2 = 2, while Y has a zero
    // multiplier and stays at 1 instead of flattening the effect.
    AreaVFX* fx = Area(Vector3(1, 0, 1), 2, 2, 0);
    EXPECT_TRUE(fx->IsActive());
    EXPECT_EQ(fx->particleSystems.size(), 1u);
    EXPECT_EQ(system->Scale(), Vector3(2, 1, 2));
    // With radius 3: 0.5 x 3 = 1.5, 2 x 3 = 6, and the zero gives 1.
    EXPECT_EQ(AreaVFX::AreaScale(Vector3(0.5f, 2, 0), 3), Vector3(1.5f, 6, 1));
    // Starting and stopping only time it: the systems are neither played nor stopped.
    fx->StartEffect();
    EXPECT_FALSE(system->IsPlaying());
    // Played by hand, so that StopEffect has something it could wrongly stop. Only DeactivateFX
    // ends the emission.
    system->Play();
    fx->StopEffect();
    EXPECT_TRUE(system->IsEmitting());
    fx->DeactivateFX();
    EXPECT_FALSE(system->IsEmitting());
}

// The bound itself does not count as passed, so the radius always ends one step beyond it whenever
// there is a rate.
TEST_F(AreaVFXTest, GrowthRunsUntilTheFirstStepPastABound) {
    struct Case {
        const char* name;
        float minR, maxR, grow;
        bool fromMin;
        float settles;  // the radius it ends at
    };
    // A rate of 1 changes the radius by 0.02 per step. Growing from 1 reaches 2, which is still
    // within the range, then 2.02, and stops. Shrinking from 2 goes through 1 to 0.98.
    const Case cases[] = {
        {"grows from the minimum", 1, 2, 1, true, 2.02f},
        {"starts on the maximum and takes one step past it", 1, 2, 1, false, 2.02f},
        {"shrinks from the maximum", 1, 2, -1, false, 0.98f},
        {"stays put without a rate", 1, 2, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaVFX* fx = Area(Vector3::One(), c.minR, c.maxR, c.grow, c.fromMin);
        // Three seconds, while the longest way takes about one, so the radius has long settled.
        FixedSteps(150);
        // The tolerance is far below one step, so a radius clamped to 2 would fail here.
        EXPECT_NEAR(fx->currRadius, c.settles, 1e-3f);
        EXPECT_NEAR(system->Scale().x, c.settles, 1e-3f);
        // Back to the starting radius on activation.
        fx->ActivateFX();
        EXPECT_FLOAT_EQ(fx->currRadius, c.fromMin ? c.minR : c.maxR);
        // Both objects go at once, so the old effect does not run along with the next case.
        engine::DestroyImmediate(fx->GetGameObject());
        engine::DestroyImmediate(system->GetGameObject());
    }
}

// While a sample collider is set, the effect copies its radius on each step instead of growing,
// until its duration runs out.
TEST_F(AreaVFXTest, ASampleColliderSetsTheRadiusAndAStoppedEffectNoLongerFollows) {
    GameObject* trigger = GameObject::Create("Trigger");
    auto* sphere = trigger->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(3);
    system = Quiet("Smoke");
    auto* fx = GameObject::Create("Area")->AddComponent<AreaVFX>();
    fx->SceneObjects = {system->GetGameObject()};
    fx->SampleCollider = sphere;
    fx->GrowPerSecond = 10;  // ignored while a collider leads
    fx->EffectDuration = 1;
    FixedSteps(1);
    // The start takes the radius from the sphere.
    EXPECT_FLOAT_EQ(fx->defaultRadius, 3);
    EXPECT_EQ(system->Scale(), Vector3(3, 3, 3));
    sphere->SetRadius(4.5f);
    FixedSteps(1);
    EXPECT_EQ(system->Scale(), Vector3(4.5f, 4.5f, 4.5f));
    fx->StartEffect();
    FixedSteps(51);
    EXPECT_FALSE(fx->IsActive());
    sphere->SetRadius(6);
    // A running effect followed the change within one step, so two steps without a change show
    // that it has stopped following.
    FixedSteps(2);
    EXPECT_EQ(system->Scale(), Vector3(4.5f, 4.5f, 4.5f));
    system->Emit(3);
    fx->StopAndClearParticleSystems();
    EXPECT_EQ(system->ParticleCount(), 0);
}

// The same object is switched on twice, as a pool would reuse it, and each activation must set the
// helpers up anew.
TEST_F(EffectKindsTest, ParticleHelpersResetOnEveryActivation) {
    GameObject* go = GameObject::Create("Puff");
    go->SetActive(false);
    go->AddComponent<ParticleSystem>();
    auto* hide = go->AddComponent<Game::Particles::DelayedDisableObject>();
    hide->Delay = 0.5f;
    auto* emit = go->AddComponent<Game::Particles::EmitOnEnable>();
    auto* fade = go->AddComponent<Game::Particles::FadeOutParticles>();
    fade->DelayBeforeFade = 2;
    fade->StartedFadeProgress = 0.75f;
    for (int round = 0; round < 2; ++round) {
        go->SetActive(true);
        // No emitter was assigned, so the component found the system on its own object.
        EXPECT_EQ(emit->emitter.Get(), go->GetComponent<ParticleSystem>());
        EXPECT_EQ(fade->delayTimer, 2);
        EXPECT_EQ(fade->fadeOutProgress, 0.75f);
        // Spoilt on purpose: the second round passes only if activation writes both values again.
        fade->delayTimer = fade->fadeOutProgress = 0;
        // 24 frames make 0.48 s and two more make 0.52 s, so the object must vanish between the
        // two checks. The second round shows that the delay starts from zero again.
        Frames(24, 0.02);  // just short of 0.5 s
        EXPECT_TRUE(go->ActiveSelf());
        Frames(2, 0.02);
        EXPECT_FALSE(go->ActiveSelf());
    }
}

}  // namespace
