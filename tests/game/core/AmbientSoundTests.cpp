// Ambient zones: switching on and off by the player's distance, the outer zone fading to its
// low volumes near its edge and while a nested zone plays, the game-sound volume, and zones
// without sources.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/game/core/CoreTestFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace Game::GlobalComponent;
using engine::GameObject;
using engine::Vector3;

namespace {

// Two round zones and a player far from both. The outer zone has radius 20 around the origin; the
// inner one has radius 5 around x = 10 and is a child of the outer object, which is what makes it
// nested.
class AmbientSoundTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        UseDefaultModules();
        engine::Templates::Register("Test/AmbientPoint", [](GameObject& root) {
            auto* s = root.AddComponent<engine::AudioSource>();
            // Copies taken from the pool stay silent until a zone plays them.
            s->SetPlayOnAwake(false);
            s->SetSpatialBlend(1.0f);
        });
        // Enough copies that no take leaves the pool to refill later.
        GameObject::Create("PoolManager")->AddComponent<PoolManager>()->InitPoolingPrefab(
            engine::Templates::Get("Test/AmbientPoint").Get(), 8);
        playerObject = GameObject::Create("Player");
        auto* interactions =
            GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Character::PlayerInteractionsManager>();
        interactions->Player = playerObject->AddComponent<Game::Character::HitEntity>();
        // Far outside both radii, so no zone starts while the scene is being set up.
        MovePlayer(Vector3(500, 0, 0));
        root = GameObject::Create("Ambient");
        // The zones' sources end up under this object, and a test compares its name, so the
        // spelling matters.
        GameObject::Create("AudioSorses")->GetTransform()->SetParent(root->GetTransform(), false);
        outer = AddZone(root, "Outer", Vector3::Zero(), 20.0f);
        inner = AddZone(outer->GetGameObject(), "Inner", Vector3(10, 0, 0), 5.0f);
    }
    void TearDown() override {
        engine::Templates::Unregister("Test/AmbientPoint");
        coretest::CoreTest::TearDown();
    }
    AmbientSoundPoint* AddZone(GameObject* parent, const char* name, const Vector3& at, float radius,
                               int sources = 2) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        // A world position, so it is set after the parenting. Set earlier, it would be kept as an
        // offset from the parent.
        go->GetTransform()->SetPosition(at);
        auto* zone = go->AddComponent<AmbientSoundPoint>();
        zone->SwitchingDistance = radius;
        zone->AmbiantPointPrefab = engine::Templates::Get("Test/AmbientPoint");
        // At the default of two, the fixture's zones need four sources and one more zone brings
        // that to six, within the eight pooled copies.
        for (int i = 0; i < sources; ++i) {
            AmbientSoundPoint::AmbientPoint p;
            p.AmbientSound = engine::AudioClip::Create("Loop", 2000, 1, 1000);
            p.MinVolume = 0.1f;
            p.MaxVolume = 0.8f;
            zone->AmbientPoints.push_back(p);
        }
        return zone;
    }
    void MovePlayer(const Vector3& p) { playerObject->GetTransform()->SetPosition(p); }
    // Two detection passes: a zone's mute test sees the nested zones as their last pass left them.
    void Detect() { Frames(62); }
    static bool Sounding(const AmbientSoundPoint* zone) {
        // One missing or stopped source makes the whole zone count as silent. A zone without
        // points also returns false, where the loop alone would let it pass as playing.
        for (const auto& p : zone->AmbientPoints)
            if (!p.AudioSource.Get() || !p.AudioSource.Get()->IsPlaying()) return false;
        return !zone->AmbientPoints.empty();
    }

    GameObject* playerObject = nullptr;
    GameObject* root = nullptr;
    AmbientSoundPoint* outer = nullptr;
    AmbientSoundPoint* inner = nullptr;
};

TEST_F(AmbientSoundTest, ZonesSwitchByDistanceAndTheOuterOneMutesAtItsEdgeAndInsideANestedZone) {
    Frames(40);  // the zones set up after half a second
    ASSERT_NE(outer->AmbientPoints[0].AudioSource.Get(), nullptr);
    EXPECT_EQ(outer->AmbientPoints[1].AudioSource->GetGameObject()->Name(), "Outer_1");
    EXPECT_EQ(outer->AmbientPoints[0].AudioSource->GetTransform()->Parent()->GetGameObject()->Name(), "AudioSorses");
    EXPECT_EQ(outer->AmbientPoints[0].AudioSource->MaxDistance(), 20.0f);
    struct Case {
        Vector3 at;
        bool outerPlays, innerPlays, outerMuting;
    };
    // At x = 2 the player is 8 from the inner centre, outside its radius of 5. The outer zone
    // mutes beyond 18, which is 0.9 times 20, so 19 mutes it by distance alone. At (10, 0, 1) the
    // distance is only about 10, so there the muting comes from the nested zone. The second visit
    // to x = 2 shows that it is lifted again.
    const Case cases[] = {
        {{500, 0, 0}, false, false, true},
        {{2, 0, 0}, true, false, false},
        {{19, 0, 0}, true, false, true},   // past 0.9 of the radius
        {{10, 0, 1}, true, true, true},    // inside the nested zone
        {{2, 0, 0}, true, false, false},
        {{60, 0, 0}, false, false, true},
    };
    for (const Case& c : cases) {
        MovePlayer(c.at);
        Detect();
        EXPECT_EQ(outer->IsPlaing, c.outerPlays) << c.at.x;
        EXPECT_EQ(Sounding(outer), c.outerPlays) << c.at.x;
        EXPECT_EQ(inner->IsPlaing, c.innerPlays) << c.at.x;
        EXPECT_EQ(outer->muting, c.outerMuting) << c.at.x;
    }
}

TEST_F(AmbientSoundTest, AFadeStepMovesEachSourceByFrameTimeTimesHalfAndStopsAtTheFirstArrival) {
    Frames(40);
    SoundManager::instance().SetSoundValue(0.5f);
    auto& a = outer->AmbientPoints[0];
    auto& b = outer->AmbientPoints[1];
    a.CurrentVolume = b.CurrentVolume = 0.8f;
    const float dt = 0.1f;
    // True means the fade still has some way to go.
    EXPECT_TRUE(outer->FadeStep(true, dt));
    // The step covers a share of the remaining gap: 0.8 - 0.7 * 0.1 * 0.5 = 0.765. At sound volume
    // 0.5 the source then plays at 0.3825.
    const float expected = 0.8f + (0.1f - 0.8f) * dt * 0.5f;
    EXPECT_NEAR(a.CurrentVolume, expected, 1e-6f);
    EXPECT_NEAR(b.CurrentVolume, expected, 1e-6f);
    // The game-sound volume now, not times the one before.
    EXPECT_NEAR(a.AudioSource->Volume(), expected * 0.5f, 1e-6f);
    // The first entry to arrive ends the step; the next one is left for later frames.
    a.CurrentVolume = 0.1005f;
    // Put back to a value far from its target, so that finding it unchanged proves the step ended
    // at the first entry.
    b.CurrentVolume = 0.8f;
    // The first entry is 0.0005 above its low volume, which is close enough to count as arrived.
    EXPECT_FALSE(outer->FadeStep(true, dt));
    EXPECT_FLOAT_EQ(b.CurrentVolume, 0.8f);
    // Paused: the sources fall silent; resumed: the plain volume again.
    SoundManager::instance().SetGameSoundMuted(true);
    EXPECT_EQ(b.AudioSource->Volume(), 0.0f);
    SoundManager::instance().SetGameSoundMuted(false);
    // Recomputed from CurrentVolume, which muting leaves alone. The result is 0.4, not the 0.3825
    // the source had from the last full step.
    EXPECT_NEAR(b.AudioSource->Volume(), 0.8f * 0.5f, 1e-6f);
}

TEST_F(AmbientSoundTest, APlayingZoneFadesUpInsideAndDownWhileANestedZonePlays) {
    Frames(40);
    MovePlayer(Vector3(2, 0, 0));
    Detect();
    Frames(60);
    const float up = outer->AmbientPoints[0].CurrentVolume;
    EXPECT_GT(up, 0.1f);
    MovePlayer(Vector3(10, 0, 0));
    Detect();
    // Read right before a single frame of known length, because the expected step depends on it.
    // From 0.3, for example, 0.05 seconds would lead to 0.3 - 0.2 * 0.025 = 0.295.
    const float before = outer->AmbientPoints[0].CurrentVolume;
    Frame(0.05);
    EXPECT_NEAR(outer->AmbientPoints[0].CurrentVolume, before + (0.1f - before) * 0.05f * 0.5f, 1e-5f);
}

TEST_F(AmbientSoundTest, AZoneWithoutSourcesNeitherFailsNorFadesForever) {
    AmbientSoundPoint* empty = AddZone(root, "Empty", Vector3(0, 0, 50), 10.0f, 0);
    Frames(40);
    // False in both directions, so a fade that repeats until FadeStep returns false ends at once
    // when there are no sources.
    EXPECT_FALSE(empty->FadeStep(true, 0.1f));
    EXPECT_FALSE(empty->FadeStep(false, 0.1f));
    MovePlayer(Vector3(0, 0, 50));
    Detect();
    // The flag follows the player's distance even though the zone has nothing to play.
    EXPECT_TRUE(empty->IsPlaing);
    Frames(5);
}

TEST_F(AmbientSoundTest, ABoxZonePlaysWhileThePlayerIsInsideAndStopsSoftlyWhenItLeaves) {
    // The radius of 0 is replaced during setup by a distance derived from the box, checked below
    // as 16.
    AmbientSoundPoint* box = AddZone(root, "Box", Vector3(0, 0, 100), 0);
    box->CurrZoneType = AmbientSoundPoint::ZoneType::Box;
    box->BoxRect = Vector3(30, 6, 12);
    // The collider sits on the player's own object, which is how the zone tells it from the
    // stranger's. The trigger callbacks are called by hand below, so the result does not depend on
    // physics contacts.
    auto* feet = playerObject->AddComponent<engine::BoxCollider>();
    auto* stranger = GameObject::Create("Stranger")->AddComponent<engine::BoxCollider>();
    Frames(40);
    EXPECT_FLOAT_EQ(box->SwitchingDistance, 16.0f);
    ASSERT_NE(box->BoxTrigger.Get(), nullptr);
    EXPECT_TRUE(box->BoxTrigger->IsTrigger());
    EXPECT_NE(box->GetGameObject()->GetComponent<ActivateOnTriggerStayHack>(), nullptr);
    EXPECT_FALSE(box->BoxTrigger->Enabled()) << "far away";
    MovePlayer(Vector3(0, 0, 70));  // within the distance and its margin
    Detect();
    // The player is 30 from the centre, beyond the 16, yet the trigger is already on. Being near
    // only enables the trigger; playing waits for the player to enter it.
    EXPECT_TRUE(box->BoxTrigger->Enabled());
    MovePlayer(Vector3(0, 0, 100));
    Detect();
    box->OnTriggerEnter(*stranger);
    EXPECT_FALSE(box->IsPlaing) << "only the player switches it";
    box->OnTriggerEnter(*feet);
    EXPECT_TRUE(box->IsPlaing);
    EXPECT_TRUE(Sounding(box));
    Frames(30);
    EXPECT_GT(box->AmbientPoints[0].CurrentVolume, box->AmbientPoints[0].MinVolume + 0.01f) << "faded up inside";
    box->OnTriggerExit(*feet);
    // The flag drops at once while the sources go on sounding through the fade, so the two are
    // checked separately.
    EXPECT_FALSE(box->IsPlaing);
    // It fades down to the low volume, then stops.
    EXPECT_TRUE(Sounding(box));
    // Back in before the fade ends: only the fade up runs from then on.
    Frames(10);
    box->OnTriggerEnter(*feet);
    const float before = box->AmbientPoints[0].CurrentVolume;
    Frame(0.05);
    // A fade down left over from the exit would pull the volume below this value within the same
    // frame.
    EXPECT_NEAR(box->AmbientPoints[0].CurrentVolume, before + (0.8f - before) * 0.05f * 0.5f, 1e-5f);
    Frames(300);
    // Also shows that the interrupted fade down does not stop the sources later on.
    EXPECT_TRUE(Sounding(box));
    box->OnTriggerExit(*feet);
    // Each second removes roughly half of the remaining gap's rate, so closing 0.7 down to 0.001
    // takes about 2 * ln(700), or 13 seconds.
    Frames(1500);  // the fade slows as it nears the low volume
    EXPECT_FALSE(box->AmbientPoints[0].AudioSource->IsPlaying());
    EXPECT_LE(box->AmbientPoints[0].CurrentVolume, box->AmbientPoints[0].MinVolume + 0.001f);
}

TEST_F(AmbientSoundTest, PlayingZonesAllocateNothingFrameToFrame) {
    Frames(40);
    // The centre of the inner zone, so both zones play and the outer one is fading down during the
    // count.
    MovePlayer(Vector3(10, 0, 0));
    Detect();
    // Created after setup and the switch to playing, whose allocations are allowed; only steady
    // frames are counted.
    testsupport::AllocationCounter counter;
    // Long enough to take in several detection passes as well as the fade steps, given that 62
    // frames cover two.
    Frames(120);
    EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
