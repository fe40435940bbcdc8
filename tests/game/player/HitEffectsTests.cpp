// The hit effects: which particle systems a hit starts and where, pooled blood templates and
// their fixed lifetime, the effect singletons, and the fading blood overlay.
#include <array>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEffects.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;
using Game::GlobalComponent::GameManager;
using Game::GlobalComponent::PoolManager;
using namespace Game::Character::Extras;

// Fixture whose particle systems are fully predictable: each gives one burst of five particles
// that stay where they were born, so a test can tell from counts and positions which hit produced
// them.
class HitEffectsTest : public coretest::CoreTest {
protected:
    // A root with a burst on itself and one on a child; nothing plays on its own.
    static std::vector<ParticleSystem*> Systems(GameObject* parent, const char* name) {
        GameObject* root = GameObject::Create(name);
        root->GetTransform()->SetParent(parent->GetTransform(), false);
        GameObject* child = GameObject::Create(std::string(name) + "Child");
        child->GetTransform()->SetParent(root->GetTransform(), false);
        std::vector<ParticleSystem*> out;
        for (GameObject* go : {root, child}) {
            auto* ps = go->AddComponent<ParticleSystem>();
            // Without this, activating the object could start the systems, and Playing() would no
            // longer show what a hit started.
            ps->Main().playOnAwake = false;
            ps->Main().loop = false;
            ps->Main().duration = 0.1f;
            // In world space, particles already out keep their place when a later hit moves the
            // effect; in local space they would be dragged along.
            ps->Main().simulationSpace = engine::ParticleSimulationSpace::World;
            // No start speed and no shape: particles appear exactly at the emitter, which lets the
            // tests compare positions within a millimetre.
            ps->Main().startSpeed = 0.0f;
            ps->Shape().enabled = false;
            ps->Emission().rateOverTime = 0.0f;
            // With the rate at zero this burst is the only source, so a root and its child give
            // ten particles per hit.
            ps->Emission().bursts = {engine::ParticleBurst{0.0f, 5}};
            out.push_back(ps);
        }
        return out;
    }
    struct Blood {
        BloodHitEffect* effect = nullptr;
        // In each list the root's system comes first and the child's second. The pointers do not
        // own the systems, which go when the effect's object is destroyed.
        std::vector<ParticleSystem*> red, green;
    };
    // Builds a GameManager carrying the review flag, then a blood effect with a red and a green
    // branch. The manager comes first so that the flag is in place when the effect wakes.
    static Blood MakeBlood(bool review) {
        auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->ToExamineVersion = review;
        Blood b;
        GameObject* go = GameObject::Create("BloodHitEffect");
        // Kept inactive while it is put together, so that both roots are already set when the
        // effect wakes on activation.
        go->SetActive(false);
        b.red = Systems(go, "Red");
        b.green = Systems(go, "Green");
        b.effect = go->AddComponent<BloodHitEffect>();
        b.effect->RedRoot = b.red[0]->GetGameObject();
        b.effect->GreenRoot = b.green[0]->GetGameObject();
        go->SetActive(true);
        return b;
    }
    static int32_t Playing(const std::vector<ParticleSystem*>& list) {
        int32_t n = 0;
        // IsPlaying() adds 0 or 1, so 2 means that the root and the child both play.
        for (ParticleSystem* p : list) n += p->IsPlaying();
        return n;
    }
};

TEST_F(HitEffectsTest, ReviewModeBloodIsGreenAndOtherwiseRed) {
    for (bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "release");
        Blood b = MakeBlood(review);
        ASSERT_EQ(BloodHitEffect::Instance(), b.effect);
        // Two, not four: before any hit the effect has already settled on the systems of one
        // colour.
        EXPECT_EQ(b.effect->emmiters.size(), 2u);
        const Vector3 at(3, 1, -2);
        b.effect->Emit(at);
        EXPECT_EQ(b.effect->GetTransform()->Position(), at);
        EXPECT_EQ(Playing(review ? b.green : b.red), 2);
        EXPECT_EQ(Playing(review ? b.red : b.green), 0);
        engine::Destroy(b.effect->GetGameObject());
        engine::Destroy(GameManager::Instance()->GetGameObject());
        // Destroy takes effect with the frame. Without it the next round would build its manager
        // and effect beside the old ones.
        Frame();
    }
}

TEST_F(HitEffectsTest, AHitWhileTheLastBurstStillRunsBurstsAtItsOwnPointAndTheLastDropsFlyOn) {
    UseDefaultModules();
    Blood b = MakeBlood(false);
    const Vector3 first(1, 0, 1), second(-4, 2, 7);
    // Counts the red particles, from root and child together, that lie within 1 mm of a point.
    auto near = [&](const Vector3& at) {
        int32_t n = 0;
        for (ParticleSystem* p : b.red)
            for (const engine::Particle& q : p->Particles()) n += (q.position - at).Magnitude() < 1e-3f;
        return n;
    };
    b.effect->Emit(first);
    Frames(3, 0.01);  // well inside the burst's 0.1 s
    ASSERT_EQ(near(first), 10);
    // Only 0.03 s have passed, so the systems are still playing. The hit has to start a new burst
    // at the new point without clearing the particles already out.
    b.effect->Emit(second);
    Frame(0.01);
    EXPECT_EQ(near(second), 10);
    // The first ten are still alive at their own point, so 20 particles exist in all.
    EXPECT_EQ(near(first), 10);
}

TEST_F(HitEffectsTest, TwoHitsInOneFrameLeaveTheSharedEffectAtTheSecondPointPlayingThere) {
    Blood b = MakeBlood(false);
    GameObject* sparksObject = GameObject::Create("Sparks");
    sparksObject->SetActive(false);
    const std::vector<ParticleSystem*> sparks = Systems(sparksObject, "Burst");
    auto* sparksEffect = sparksObject->AddComponent<SparksHitEffect>();
    GameObject* sprayObject = GameObject::Create("Spray");
    sprayObject->SetActive(false);
    const std::vector<ParticleSystem*> spray = Systems(sprayObject, "Drops");
    auto* sprayEffect = sprayObject->AddComponent<WaterSpraySFX>();
    // Both objects wake only now, with their particle systems already below them.
    sparksObject->SetActive(true);
    sprayObject->SetActive(true);

    const Vector3 first(1, 0, 1), second(-4, 2, 7);
    struct Case {
        const char* name;
        engine::Component* effect;
        std::vector<ParticleSystem*> systems;
        // Emit belongs to each class separately, so every row carries a captureless lambda that
        // casts back to its own effect type. The cast is unchecked: effect and lambda in a row
        // must match.
        void (*emit)(engine::Component*, const Vector3&);
    };
    const std::vector<Case> cases{
        {"blood", b.effect, b.red,
         [](engine::Component* c, const Vector3& p) { static_cast<BloodHitEffect*>(c)->Emit(p); }},
        {"sparks", sparksEffect, sparks,
         [](engine::Component* c, const Vector3& p) { static_cast<SparksHitEffect*>(c)->Emit(p); }},
        {"water", sprayEffect, spray,
         [](engine::Component* c, const Vector3& p) { static_cast<WaterSpraySFX*>(c)->Emit(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.emit(c.effect, first);
        // No frame runs between the two hits, so the first burst has not come out when the effect
        // moves on.
        c.emit(c.effect, second);
        EXPECT_EQ(c.effect->GetTransform()->Position(), second);
        EXPECT_EQ(Playing(c.systems), 2);
        // The bursts come out where the effect stands by then.
        for (ParticleSystem* p : c.systems) {
            // The systems are advanced by hand; 0.02 s is enough to release the burst due at time
            // zero. Five particles, not ten, shows that the two hits share one burst.
            p->Simulate(0.02f, false, false);
            ASSERT_EQ(p->ParticleCount(), 5);
            for (const engine::Particle& q : p->Particles()) EXPECT_LT((q.position - second).Magnitude(), 1e-3f);
        }
    }
}

TEST_F(HitEffectsTest, BloodTemplatesComeFromThePoolAtRandomAndGoBackFiveSecondsLater) {
    const std::array<const char*, 3> names{"Prefab/Test/BloodA", "Prefab/Test/BloodB", "Prefab/Test/BloodC"};
    for (const char* n : names) engine::Templates::Register(n, [](GameObject&) {});
    auto* pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    std::vector<engine::Handle<GameObject>> prefabs;
    for (const char* n : names) prefabs.push_back(engine::Templates::Get(n));

    Blood b = MakeBlood(false);
    // Set after the effect has woken, so the templates have to be looked up when a hit arrives.
    b.effect->BloodSFXPrefabs = prefabs;
    GameObject* legacy = GameObject::Create("BloodSFX");
    auto* sfx = legacy->AddComponent<BloodSFX>();
    sfx->BloodSFXPrefabs = prefabs;

    // Adds up the copies in use over the three templates. One that the pool has no entry for
    // counts as none.
    auto inUse = [&] {
        int32_t n = 0;
        for (const auto& p : prefabs)
            if (const auto* c = pool->FindPoolConfig(p.Get()->Name())) n += c->ItemsInUse();
        return n;
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "BloodSFX" : "BloodHitEffect");
        // The fixed seed makes the picks repeatable. With three equally likely templates, 30 hits
        // would miss one of them only about once in 64,000 seeds.
        engine::Random::InitState(11);
        std::set<GameObject*> picked;
        const int32_t hits = 30;
        for (int32_t i = 0; i < hits; ++i) {
            // Each hit gets its own x, so a matching position identifies the copy taken for this
            // very hit.
            const Vector3 at(float(i), 0, 2);
            older ? sfx->Emit(at) : b.effect->Emit(at);
            ASSERT_EQ(inUse(), i + 1);
            // The copy taken last stands at the hit.
            std::array<engine::Transform*, 64> taken{};
            // The array holds 64, more than the 30 hits. Copies are expected in the order taken,
            // which puts the newest at count - 1.
            const int32_t count = pool->GetItemInUse<engine::Transform>(taken);
            ASSERT_EQ(count, i + 1);
            engine::Transform* last = taken[size_t(count - 1)];
            EXPECT_EQ(last->Position(), at);
            picked.insert(pool->PrefabOf(last->GetGameObject()));
        }
        EXPECT_EQ(picked.size(), prefabs.size());
        // The effect's own systems stay still when templates stand in for them.
        EXPECT_EQ(Playing(b.red), 0);
        // No time passes during the hits, so all copies are the same age: after 4.9 s all 30 are
        // still out, after 5.1 s none. Staying a frame clear of five seconds on both sides keeps
        // rounding out of it, and the second effect starts with an empty count.
        Frames(49, 0.1);
        EXPECT_EQ(inUse(), hits);
        Frames(2, 0.1);
        EXPECT_EQ(inUse(), 0);
    }
    // Registration goes through static calls by name, so the test takes its names back rather than
    // leave them to later tests.
    for (const char* n : names) engine::Templates::Unregister(n);
}

TEST_F(HitEffectsTest, WithoutTemplatesTheOlderEffectsOnlyMove) {
    // The pool is there so that its empty request list can show that neither effect asked for a
    // copy.
    auto* pool = GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    auto* blood = GameObject::Create("BloodSFX")->AddComponent<BloodSFX>();
    auto* sparks = GameObject::Create("SparksSFX")->AddComponent<SparksSFX>();
    blood->Emit({1, 2, 3});
    sparks->Emit({4, 5, 6});
    EXPECT_EQ(blood->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_EQ(sparks->GetTransform()->Position(), Vector3(4, 5, 6));
    EXPECT_TRUE(blood->emmiters.empty());
    EXPECT_TRUE(sparks->emmiters.empty());
    EXPECT_TRUE(pool->FillRequests().empty());
}

class HitEffectSingletons : public coretest::CoreTest {
protected:
    // Needs a scene without any T and leaves it that way, so the calls can follow one another in
    // any order.
    template <typename T>
    void ExpectTheLatestIsTheInstance() {
        SCOPED_TRACE(typeid(T).name());
        EXPECT_EQ(T::Instance(), nullptr);
        T* older = GameObject::Create("Older")->AddComponent<T>();
        T* newer = GameObject::Create("Newer")->AddComponent<T>();
        EXPECT_EQ(T::Instance(), newer);
        // The older one goes first: its removal must not clear an instance that by now belongs to
        // the newer one.
        engine::Destroy(older->GetGameObject());
        Frame();
        EXPECT_EQ(T::Instance(), newer);
        engine::Destroy(newer->GetGameObject());
        Frame();
        EXPECT_EQ(T::Instance(), nullptr);
    }
};

// No effect in the scene: every hit finds none and shows nothing.
TEST_F(HitEffectSingletons, EachIsTheOneCreatedLastAndNoneOnceThatOneIsGone) {
    ExpectTheLatestIsTheInstance<BloodHitEffect>();
    ExpectTheLatestIsTheInstance<SparksHitEffect>();
    ExpectTheLatestIsTheInstance<WaterSpraySFX>();
    ExpectTheLatestIsTheInstance<BloodSFX>();
    ExpectTheLatestIsTheInstance<SparksSFX>();
    ExpectTheLatestIsTheInstance<BloodScreenSplash>();
}

TEST_F(HitEffectsTest, TheOverlayShowsHalfRedAfterAHitAndFadesOutInASecond) {
    GameObject* go = GameObject::Create("BloodScreen");
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(engine::Color(0.9f, 0.1f, 0.1f, 0.0f));
    auto* splash = go->AddComponent<BloodScreenSplash>();
    // The test never assigns the image; the splash takes it from its own object, which is why the
    // image is added first.
    ASSERT_EQ(splash->bloodTexture.Get(), image);
    Frames(3, 0.1);
    EXPECT_EQ(image->GetColor().a, 0.0f);  // nothing before a hit

    splash->Hit();
    // Each frame shows the fade left at its start, then counts the frame off.
    const float expected[] = {0.5f, 0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        Frame(0.1);
        EXPECT_NEAR(image->GetColor().a, expected[i], 1e-4f) << "frame " << i;
    }
    // A hit during the fade restores full strength; the colour itself never changes.
    splash->Hit();
    Frames(4, 0.1);
    // Four frames leave 0.6 s of the fade, so without this second hit the next frame would show
    // 0.3.
    splash->Hit();
    Frame(0.1);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-6f);
    EXPECT_EQ(image->GetColor().r, 0.9f);
    EXPECT_EQ(image->GetColor().g, 0.1f);

    // Without a fade time there is nothing to show.
    splash->FadeoutTimer = 0.0f;
    splash->Hit();
    Frame(0.1);
    EXPECT_EQ(image->GetColor().a, 0.0f);
}

}  // namespace
