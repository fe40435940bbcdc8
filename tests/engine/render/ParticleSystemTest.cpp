/*
 * Drives particle systems through headless frames of 1/60 s and checks counts, positions, sizes
 * and built geometry. The helper configures a system while its object is inactive and then
 * activates it, so play on awake sees the finished settings. Most tests either let the emission
 * rate run over frames or turn playing off and call Emit for an exact count. Expected numbers come
 * from rate times time, the particle cap and the seeded random stream. The allocation tests warm
 * the system up first and create their counter only afterwards.
 */
#include <algorithm>
#include <cmath>

#include "RenderFixture.h"
#include "engine/math/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"
#include "support/AllocationCounter.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class Particles : public RenderTest {
protected:
    ParticleSystem* Make(uint32_t seed, bool playOnAwake = true) {
        GameObject* go = GameObject::Create("Fx");
        // Kept inactive until everything is set. Activation is what starts a play-on-awake system,
        // so settings or a seed given later would miss the start.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Main().playOnAwake = playOnAwake;
        // Lives of 1 to 2 seconds matter to the tests: nothing dies within the first second, and
        // everything alive is gone 2 seconds after emission stops.
        ps->Main().startLifetime = MinMaxFloat(1.0f, 2.0f);
        ps->Main().startSpeed = MinMaxFloat(1.0f, 3.0f);
        ps->Emission().rateOverTime = 60;
        ps->SetRandomSeed(seed);
        go->SetActive(true);
        return ps;
    }
};

TEST_F(Particles, TheSameSeedGivesTheSameParticlesAndTheGlobalRandomIsUntouched) {
    Random::InitState(7);
    // Taken before the systems are made and compared after 30 frames, so seeding as well as
    // emission is covered.
    const RandomState before = Random::State();
    ParticleSystem* a = Make(1234);
    ParticleSystem* b = Make(1234);
    ParticleSystem* c = Make(99);
    Frames(30);
    ASSERT_GT(a->ParticleCount(), 10);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    bool sameAsC = true;
    for (int32_t i = 0; i < a->ParticleCount(); ++i) {
        EXPECT_EQ(a->Particles()[size_t(i)].position, b->Particles()[size_t(i)].position);
        // The other seed draws other lifetimes, and its count may differ, so the index is checked
        // against it first. One differing velocity is enough.
        if (i < c->ParticleCount() && !(a->Particles()[size_t(i)].velocity == c->Particles()[size_t(i)].velocity))
            sameAsC = false;
    }
    EXPECT_FALSE(sameAsC);
    EXPECT_EQ(Random::State().s0, before.s0);
    EXPECT_EQ(Random::State().s3, before.s3);
}

TEST_F(Particles, EmissionRateBurstsAndTheCapDecideTheCount) {
    ParticleSystem* ps = Make(1, false);
    // Longer than the 2.5 seconds this test runs, so no death lowers the count.
    ps->Main().startLifetime = 10.0f;
    ps->Main().maxParticles = 50;
    ps->Emission().rateOverTime = 30;
    ps->Emission().bursts = {{0.25f, 7}};
    ps->Play();
    Frames(30);  // 0.5 s: 15 from the rate, 7 from the burst
    // 30 per second over 0.5 s is 15, plus the burst of 7 at 0.25 s makes 22. One either way is
    // allowed for how the rate falls on frames.
    EXPECT_NEAR(ps->ParticleCount(), 22, 1);
    // Two more seconds would add 60 to the 22, well past the cap of 50, so the cap decides the
    // count.
    Frames(120);
    EXPECT_EQ(ps->ParticleCount(), 50);
    // Emitting into a full system adds nothing, so the cap holds for direct calls as well as for
    // the rate.
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 50);
}

// Room for the cap is made when a system plays or is first emitted into: reaching a new
// highest count later grows neither the particles nor the mesh.
TEST_F(Particles, FillingUpToTheCapAllocatesNothingOncePlayingOrEmittedInto) {
    for (const bool played : {true, false}) {
        SCOPED_TRACE(played ? "played" : "emitted into");
        ParticleSystem* ps = Make(3, false);
        ps->Main().maxParticles = 24;
        ps->Main().startLifetime = 10.0f;
        // With no rate, the Emit calls below account for all particles.
        ps->Emission().rateOverTime = 0;
        // The two rounds also differ in render mode, so the room for both the billboard and the
        // stretched mesh is covered.
        ps->Renderer().renderMode = played ? ParticleRenderMode::Billboard : ParticleRenderMode::Stretch;
        if (played) ps->Play();
        ps->Emit(1);
        // One particle and two frames are the warm-up. They come before the counter, so first-use
        // allocations are not counted.
        Frames(2);
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 12; ++i) {
            ps->Emit(2);
            Frames(1);
        }
        EXPECT_EQ(counter.Count(), 0);
        // 1 + 12 * 2 = 25 were asked for, which also reaches the cap of 24 with a call that only
        // partly fits.
        EXPECT_EQ(ps->ParticleCount(), 24);
    }
}

// Effects restart their systems with their children at every shot or blast: the walk over the
// hierarchy allocates nothing, and skips an inactive child.
TEST_F(Particles, PlayStopAndClearReachTheActiveChildrenAndAllocateNothing) {
    ParticleSystem* root = Make(4, false);
    ParticleSystem* child = Make(5, false);
    ParticleSystem* hidden = Make(6, false);
    child->GetTransform()->SetParent(root->GetTransform(), false);
    // The inactive system hangs below the active child, so the walk has to go two levels down to
    // meet it.
    hidden->GetTransform()->SetParent(child->GetTransform(), false);
    hidden->GetGameObject()->SetActive(false);
    root->Play();
    Frames(2);
    // A full round of playing and stopping before the counter starts, so that only repeated
    // restarts are measured.
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 5; ++i) {
        root->Play();
        EXPECT_TRUE(child->IsPlaying());
        root->Clear();
        // Stop without arguments also reaches the children, as the child's state on the next line
        // shows.
        root->Stop();
        EXPECT_FALSE(child->IsEmitting());
    }
    EXPECT_EQ(counter.Count(), 0);
    root->Play();
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(hidden->IsPlaying());
}

TEST_F(Particles, StopLetsParticlesDieAndClearRemovesThemAtOnce) {
    ParticleSystem* ps = Make(2);
    Frames(30);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->IsEmitting());
    // Stopped but still alive: the particles already emitted keep moving until their own time is
    // up.
    EXPECT_TRUE(ps->IsAlive());
    // 130 frames are about 2.17 s, against a longest life of 2 s.
    Frames(130);  // longer than the longest lifetime
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    Frames(10);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Clear removes the particles but not the playing state, so emission goes on. Only the
    // clearing kind of Stop below does both.
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->IsStopped());
}

TEST_F(Particles, DeactivationStopsAndClearsAndActivationReplaysWhenPlayOnAwake) {
    ParticleSystem* ps = Make(3);
    Frames(20);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->GetGameObject()->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    // Made active by the helper like the first one, but without play on awake. It must still be
    // empty after the same 20 frames in which the other fills up again.
    ParticleSystem* manual = Make(4, false);
    Frames(20);
    EXPECT_EQ(manual->ParticleCount(), 0);
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(Particles, ScaleGrowsSizesAndSpeeds) {
    ParticleSystem* small = Make(5, false);
    // The same seed as the small one, so particle i of both comes from the same random draws and
    // the scale is the only difference.
    ParticleSystem* big = Make(5, false);
    big->SetScale(3);
    small->Main().startSize = 1.0f;
    big->Main().startSize = 1.0f;
    small->Emit(5);
    big->Emit(5);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(big->Particles()[i].size, 3 * small->Particles()[i].size);
        EXPECT_NEAR(big->Particles()[i].velocity.Magnitude(), 3 * small->Particles()[i].velocity.Magnitude(), 1e-4f);
    }
    // Four vertices for each of the five particles.
    EXPECT_EQ(big->BuiltMesh().VertexCount(), 20);
}

TEST_F(Particles, ScalePerAxisStretchesTheShapeAndVelocitiesInTheSystemsSpace) {
    // A box emitter of unit size scaled (4, 1, 0.5): local particles spread along x, world
    // ones along the axis x points to after the object's turn; sizes take the mean.
    for (bool world : {false, true}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem* ps = Make(8, false);
        ps->Main().simulationSpace = world ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        ps->Main().startSize = 1.0f;
        ps->Main().startSpeed = 2.0f;
        ps->Main().maxParticles = 400;
        ps->Shape().shape = ParticleShape::Box;
        ps->Shape().randomDirection = true;
        ps->SetScale(Vector3(4, 1, 0.5f));
        // The turn makes the test tell the system's own axes from the world's; without it a
        // stretch along world x would pass too.
        if (world) ps->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));  // local x -> world -z
        ps->Emit(400);
        Vector3 most = Vector3::Zero(), fastest = Vector3::Zero();
        for (const Particle& p : ps->Particles()) {
            // Keeps the largest distance from the origin per axis. The object stands at the
            // origin, so this is the half extent the particles reach.
            most = Vector3::Max(most, Vector3(std::fabs(p.position.x), std::fabs(p.position.y), std::fabs(p.position.z)));
            fastest = Vector3::Max(fastest, Vector3(std::fabs(p.velocity.x), std::fabs(p.velocity.y),
                                                    std::fabs(p.velocity.z)));
            // The mean of the scale, 5.5 / 3 or about 1.833, times a start size of 1.
            EXPECT_NEAR(p.size, (4 + 1 + 0.5f) / 3, 1e-5f);
        }
        // After the quarter turn the system's x lies along world z, so x and z are swapped back
        // and one set of limits serves both rounds.
        const Vector3 spread = world ? Vector3(most.z, most.y, most.x) : most;
        const Vector3 speed = world ? Vector3(fastest.z, fastest.y, fastest.x) : fastest;
        EXPECT_LE(spread.x, 2.0f + 1e-4f);
        // A unit box reaches 0.5 from its centre, so the scaled half extents are 2, 0.5 and 0.25.
        // The upper limits are firm; the lower ones rely on 400 random particles coming close to
        // the edges.
        EXPECT_GT(spread.x, 1.8f);
        EXPECT_LE(spread.y, 0.5f + 1e-4f);
        EXPECT_GT(spread.y, 0.4f);
        EXPECT_LE(spread.z, 0.25f + 1e-4f);
        EXPECT_GT(spread.z, 0.2f);
        // A speed of 2 stretched by 4 along x can reach 8, and by 0.5 along z only 1.
        EXPECT_LE(speed.x, 8.0f + 1e-3f);
        EXPECT_GT(speed.x, 7.0f);
        EXPECT_LE(speed.z, 1.0f + 1e-3f);
    }
}

TEST_F(Particles, AMovingWorldSpaceEmitterSpreadsAFramesParticlesAlongItsPath) {
    // 600 a second over a frame of 1/60 s: ten particles, laid between where the emitter stood
    // and where it stands, not heaped on its new place. A local system keeps them at its origin.
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem* ps = Make(9, false);
        ps->Main().simulationSpace = world ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        ps->Main().startSpeed = 0.0f;
        // With no shape and no start speed, a particle's position tells only where the emitter was
        // taken to be when it was born.
        ps->Shape().enabled = false;
        ps->Emission().rateOverTime = 600;
        ps->Play();
        // This frame gives the emitter a known earlier position at the origin, where the path of
        // the next frame begins.
        Frame();
        const int32_t before = ps->ParticleCount();
        ps->GetTransform()->SetPosition({10, 0, 0});
        Frame();
        // Nine instead of ten, to allow for the rounding of 600 / 60.
        ASSERT_GE(ps->ParticleCount() - before, 9);
        float lo = 100, hi = -100;
        // New particles are added at the end, and none has died after two frames, so those from
        // index before onwards belong to the moving frame.
        for (size_t i = size_t(before); i < size_t(ps->ParticleCount()); ++i) {
            lo = std::min(lo, ps->Particles()[i].position.x);
            hi = std::max(hi, ps->Particles()[i].position.x);
        }
        if (world) {
            // Ten particles over 10 units lie about 1 apart. The earliest is therefore near the
            // start of the path and the last one exactly at its end.
            EXPECT_LT(lo, 1.5f);
            EXPECT_FLOAT_EQ(hi, 10);
        } else {
            EXPECT_FLOAT_EQ(lo, 0);
            EXPECT_FLOAT_EQ(hi, 0);
        }
        // A fresh play starts the path where the emitter is.
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        // Moved while stopped. If Play kept the old position, the next particles would be strewn
        // between 10 and -20 instead of all sitting at -20.
        ps->GetTransform()->SetPosition({-20, 0, 0});
        ps->Play();
        Frame();
        for (const Particle& p : ps->Particles()) EXPECT_FLOAT_EQ(p.position.x, world ? -20 : 0);
    }
}

TEST_F(Particles, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    ParticleSystem* local = Make(6, false);
    ParticleSystem* world = Make(6, false);
    world->Main().simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* p : {local, world}) {
        p->Main().startSpeed = 0.0f;
        p->Emit(1);
    }
    // Copied by value before the move, so it can be compared with the particle after the frame.
    const Vector3 startWorld = world->Particles()[0].position;
    local->GetTransform()->SetPosition({10, 0, 0});
    world->GetTransform()->SetPosition({10, 0, 0});
    Frame();
    EXPECT_EQ(world->Particles()[0].position, startWorld);
    // The local particle keeps its stored position and the transform carries it, so the drawn
    // bounds lie 10 further along x than the stored value.
    EXPECT_NEAR(local->WorldBounds().center.x - local->Particles()[0].position.x, 10, 1e-3f);
    EXPECT_NEAR(world->WorldBounds().center.x, startWorld.x, 1e-3f);
}

// A stretched particle is a streak from its tail up to the particle, drawn as a ribbon that
// faces the camera: length from the size and the speed, width from the size.
TEST_F(Particles, StretchedParticlesAreStreaksBehindTheirVelocity) {
    ParticleSystem* ps = Make(8, false);
    ps->Main().simulationSpace = ParticleSimulationSpace::World;
    ps->Main().startSize = 0.1f;
    ps->Main().startSpeed = 4.0f;
    ps->Renderer().renderMode = ParticleRenderMode::Stretch;
    ps->Renderer().lengthScale = 3.0f;
    ps->Renderer().velocityScale = 0.05f;
    ps->Emit(3);
    // Asked for straight after Emit with no frame between, so the positions match the particles as
    // emitted.
    const Mesh& m = ps->BuiltMesh();
    ASSERT_EQ(m.VertexCount(), 12);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Particle& p = ps->Particles()[i];
        const Vector3 dir = p.velocity.Normalized();
        // Size times length scale plus speed times velocity scale: 0.1 * 3 + 4 * 0.05 = 0.5.
        const float length = 0.1f * 3.0f + 4.0f * 0.05f;
        // Four vertices per particle: the first two lie at the tail, the last two at the particle
        // itself.
        const size_t v = i * 4;
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_LT((m.Vertices()[v + k] - (p.position - dir * length)).Magnitude(), 1e-4f);
            EXPECT_LT((m.Vertices()[v + 2 + k] - p.position).Magnitude(), 1e-4f);
            // The normal is not used for shading here: it carries the streak's direction, and its
            // length is half the width, 0.1 / 2.
            EXPECT_LT((m.Normals()[v + k] - dir * 0.05f).Magnitude(), 1e-5f);
        }
        // The sign of v tells the two sides of the ribbon apart. The vertices of a pair share one
        // position and are not yet spread to the width.
        EXPECT_EQ(m.UV()[v].y, -1.0f);
        EXPECT_EQ(m.UV()[v + 1].y, 1.0f);
        // The bounds have to cover the tail as well as the particle, or a streak could be culled
        // while part of it is in view.
        EXPECT_TRUE(m.GetBounds().Contains(p.position - dir * length));
    }
    // Two triangles, six indices, for each of the three streaks.
    EXPECT_EQ(m.GetTriangles(0).size(), 18u);

    DrawList opaque, transparent;
    for (ParticleRenderMode mode : {ParticleRenderMode::Stretch, ParticleRenderMode::Billboard}) {
        ps->Renderer().renderMode = mode;
        opaque.Clear();
        transparent.Clear();
        DrawSink sink(opaque, &transparent, ps->WorldBounds(), 1.0f, 0, 0, false, false, false);
        ps->CollectDraws(sink);
        // The whole system is one transparent draw, however many particles it holds, and a change
        // of mode shows at the next collection.
        ASSERT_EQ(transparent.Size(), 1u);
        EXPECT_EQ(transparent.Items()[0].kind,
                  mode == ParticleRenderMode::Stretch ? GeometryKind::Ribbon : GeometryKind::Billboard);
    }
}

}  // namespace
