/*
 * Simulates particles on the CPU and turns them into one mesh per system. Each frame PrepareFrame
 * calls Step, which ages and moves the living particles and then emits new ones through Spawn, and
 * RebuildMesh writes the result out for WorldBounds and CollectDraws to read. Play, Stop, Pause
 * and Simulate steer this through the playing, paused and stoppedEmitting flags in runtime_.
 * Random choices come from the system's own stream, so the order of draws is part of how an effect
 * looks.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
uint32_t NextSeed() {
    // Distinct, repeatable seeds in creation order; the global Random is never drawn from.
    static uint32_t next = 0x9E3779B9u;
    // Unsigned overflow wraps, and with these constants the sequence visits every 32-bit value
    // before it repeats.
    next = next * 1664525u + 1013904223u;
    return next;
}

std::shared_ptr<Texture2D> SoftDot() {
    const int32_t n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            // Samples at pixel centres, mapped to -1..1: x = 0 gives -0.984 and x = 63 gives
            // 0.984, so the dot is symmetric.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Squaring softens the rim: halfway out, 0.5 becomes an alpha of 0.25.
            t->SetPixel(x, y, Color(1, 1, 1, a * a));
        }
    t->Apply();
    t->SetName("Default-Particle");
    return t;
}
}  // namespace

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Particles/Alpha Blended");
        d->SetMainTexture(SoftDot());
        d->SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
        d->SetName("Default-Particle");
        return d;
    }();
    return m;
}

ParticleSystem::Runtime::Runtime() : seed(NextSeed()) { random.InitState(seed); }

ParticleSystem::ParticleSystem() {
    SetSharedMaterial(DefaultMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
    runtime_.seed = seed;
    runtime_.random.InitState(seed);
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    // A system without a game object has no children to visit, so it handles only itself.
    if (!withChildren || !GetGameObject()) {
        f(*this);
        return;
    }
    GetGameObject()->ForEachComponentInChildren<ParticleSystem>(false, [&](ParticleSystem* p) { f(*p); });
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Resuming from a pause keeps the clock, the emission debt and the next burst. Only a
        // start from rest, or after Stop, resets them below, and particles still alive then stay.
        if (p.runtime_.paused) {
            p.runtime_.paused = false;
            return;
        }
        if (p.runtime_.playing && !p.runtime_.stoppedEmitting) return;
        p.runtime_.playing = true;
        p.runtime_.stoppedEmitting = false;
        p.runtime_.time = 0.0f;
        p.runtime_.emitDebt = 0.0f;
        p.runtime_.nextBurst = 0;
        p.runtime_.hasEmitterPosition = false;
        p.ReserveForMax();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        // playing stays true with StopEmitting, so the remaining particles live out their time and
        // Step ends playback once the list is empty. With a clear, the mesh still holds the old
        // quads until the next PrepareFrame empties it.
        p.runtime_.stoppedEmitting = true;
        p.runtime_.paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            p.runtime_.particles.clear();
            p.runtime_.playing = false;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.runtime_.playing) p.runtime_.paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.runtime_.particles.clear();
        p.RebuildMesh();
    });
}

void ParticleSystem::Emit(int32_t count) {
    // Playback flags are untouched. PrepareFrame keeps stepping a system that isn't playing for as
    // long as it has particles.
    Spawn(count);
    RebuildMesh();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) {
            p.runtime_.particles.clear();
            p.runtime_.playing = false;
            p.runtime_.random.InitState(p.runtime_.seed);
        }
        // Passes false because the enclosing visit already reaches the children one by one.
        if (!p.runtime_.playing) p.Play(false);
        // Fixed sub-steps keep long simulations stable.
        float left = t;
        while (left > 0) {
            // A t of 0.05 runs as one step of 0.0333 and one of 0.0167.
            const float dt = std::min(left, 1.0f / 30.0f);
            p.Step(dt);
            left -= dt;
        }
        // Holds the simulated state on screen: PrepareFrame returns early while paused, until Play
        // resumes it.
        p.runtime_.paused = true;
        p.RebuildMesh();
    });
}

void ParticleSystem::OnEnable() {
    if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    runtime_.particles.clear();
    runtime_.playing = false;
    runtime_.paused = false;
    runtime_.stoppedEmitting = false;
    runtime_.hasEmitterPosition = false;
    runtime_.mesh->Clear();
}

Vector3 ParticleSystem::EmitScale() const {
    // Local particles are drawn through the object's matrix, which already scales them.
    if (main_.simulationSpace == ParticleSimulationSpace::Local) return scale_;
    return Vector3::Scale(scale_, GetTransform()->LossyScale());
}

float ParticleSystem::SizeScale() const {
    const Vector3 s = Vector3::Scale(scale_, GetTransform()->LossyScale());
    // A particle has a single size, so the axes are averaged: 1, 2 and 3 give 2. Absolute values
    // keep a mirrored axis from cancelling the others.
    return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}

void ParticleSystem::ReserveForMax() {
    const size_t most = size_t(std::max(main_.maxParticles, 0));
    // The vertex capacity stands for all the mesh arrays, which are reserved together below. A
    // maximum of 1000 needs 4000 vertices and 6000 indices.
    if (runtime_.particles.capacity() >= most && runtime_.mesh->Vertices().capacity() >= most * 4) return;
    runtime_.particles.reserve(most);
    // Four corners and two triangles a particle, billboards and streaks alike.
    Mesh& m = runtime_.mesh.Get();
    m.EditVertices().reserve(most * 4);
    m.EditNormals().reserve(most * 4);
    m.EditUV().reserve(most * 4);
    m.EditColors().reserve(most * 4);
    m.EditTriangles(0).reserve(most * 6);
}

void ParticleSystem::Spawn(int32_t count, const Vector3* from) {
    // Emitted into without playing (one-shot traces): the room is made on the first emission.
    ReserveForMax();
    const Transform* t = GetTransform();
    const Vector3 moveScale = EmitScale();
    const float sizeScale = SizeScale();
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    // Particles beyond maxParticles are dropped, not queued for later.
    for (int32_t i = 0; i < count && int32_t(runtime_.particles.size()) < main_.maxParticles; ++i) {
        Vector3 pos = Vector3::Zero(), dir = Vector3::Forward();
        if (shape_.enabled) {
            switch (shape_.shape) {
                case ParticleShape::Point: dir = runtime_.random.OnUnitSphere(); break;
                case ParticleShape::Sphere:
                    pos = runtime_.random.InsideUnitSphere() * shape_.radius;
                    dir = pos.Normalized();
                    // A radius of 0 puts every particle at the centre, where the position gives no
                    // direction.
                    if (dir == Vector3::Zero()) dir = runtime_.random.OnUnitSphere();
                    break;
                case ParticleShape::Hemisphere: {
                    pos = runtime_.random.InsideUnitSphere() * shape_.radius;
                    // Folds the back half of the sphere onto the front, towards +z.
                    pos.z = std::fabs(pos.z);
                    dir = pos.Normalized();
                    if (dir == Vector3::Zero()) dir = Vector3::Forward();
                    break;
                }
                case ParticleShape::Cone: {
                    const Vector2 c = runtime_.random.InsideUnitCircle();
                    pos = Vector3(c.x, c.y, 0) * shape_.radius;
                    // The clamp stays short of 90 degrees, where the tangent has no finite value.
                    // At 25 degrees it is 0.466, so a particle on the rim leaves along (0.466, 0,
                    // 1) before normalizing, while one at the centre goes straight ahead.
                    const float spread = std::tan(std::clamp(shape_.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                    dir = Vector3(c.x * spread, c.y * spread, 1.0f).Normalized();
                    break;
                }
                case ParticleShape::Box:
                    // dir keeps its forward default, so a box emits along +z from anywhere inside
                    // it.
                    pos = Vector3(runtime_.random.Range(-0.5f, 0.5f) * shape_.boxSize.x,
                                  runtime_.random.Range(-0.5f, 0.5f) * shape_.boxSize.y,
                                  runtime_.random.Range(-0.5f, 0.5f) * shape_.boxSize.z);
                    break;
                case ParticleShape::Circle: {
                    const float a = runtime_.random.Range(0.0f, 2 * Mathf::PI);
                    // The square root spreads particles evenly over the disc. A draw of 0.25 lands
                    // at half the radius, and that inner disc holds a quarter of the area.
                    const float r = std::sqrt(runtime_.random.Value()) * shape_.radius;
                    pos = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
                    dir = Vector3(std::cos(a), std::sin(a), 0);
                    break;
                }
            }
            if (shape_.randomDirection) dir = runtime_.random.OnUnitSphere();
        }
        Particle p;
        // The draws from here to the colour run in a fixed order. Adding, removing or reordering
        // one changes every later particle for the same seed.
        const float speed = main_.startSpeed.Sample(runtime_.random);
        pos = Vector3::Scale(pos, moveScale);
        // Not normalized again after scaling, so particles move faster along a stretched axis.
        const Vector3 velocity = Vector3::Scale(dir, moveScale) * speed;
        if (world) {
            const Vector3 origin =
                from ? Vector3::Lerp(*from, t->Position(), float(i + 1) / float(count)) : t->Position();
            p.position = origin + t->Rotation() * pos;
            p.velocity = t->Rotation() * velocity;
        } else {
            p.position = pos;
            p.velocity = velocity;
        }
        // The floor keeps the division by lifetime in RebuildMesh away from zero.
        p.lifetime = p.remaining = std::max(main_.startLifetime.Sample(runtime_.random), 1e-3f);
        p.size = main_.startSize.Sample(runtime_.random) * sizeScale;
        p.rotation = main_.startRotation.Sample(runtime_.random);
        p.angularVelocity = main_.angularVelocity.Sample(runtime_.random);
        // One draw serves all channels, so the colour lies on the line between the two ends.
        p.color = Color::LerpUnclamped(main_.startColorMin, main_.startColorMax, runtime_.random.Value());
        runtime_.particles.push_back(p);
    }
}

void ParticleSystem::Step(float dt) {
    dt *= main_.simulationSpeed;
    if (dt <= 0) return;
    // Age and move.
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    Vector3 gravity = Vector3(0, -9.81f, 0) * main_.gravityModifier;
    // Local particles are kept in the object's axes, so world down has to be turned into them to
    // keep pointing down when the object is rotated.
    if (!world) gravity = GetTransform()->InverseTransformDirection(gravity);
    // A drag of 2 over 0.1 seconds leaves 0.8 of the speed. The floor at 0 stops a long step from
    // reversing the motion.
    const float damp = std::max(0.0f, 1.0f - main_.drag * dt);
    size_t kept = 0;
    for (size_t i = 0; i < runtime_.particles.size(); ++i) {
        Particle p = runtime_.particles[i];
        p.remaining -= dt;
        if (p.remaining <= 0) continue;
        p.velocity = (p.velocity + gravity * dt) * damp;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        // Survivors are packed towards the front in place and in order. kept never passes i, so no
        // unread particle is overwritten.
        runtime_.particles[kept++] = p;
    }
    runtime_.particles.resize(kept);

    if (!runtime_.playing || runtime_.stoppedEmitting) {
        // This is where a stopped system finishes, after its last particle has died.
        if (runtime_.playing && runtime_.stoppedEmitting && runtime_.particles.empty()) runtime_.playing = false;
        return;
    }
    // Emission over the system's clock, after its start delay.
    const float before = runtime_.time;
    runtime_.time += dt;
    const float start = main_.startDelay;
    if (runtime_.time < start) return;
    // Clips the step to the time after the delay. With a delay of 1, a step from 0.9 to 1.1 gives
    // 0 to 0.1, so only half of it emits.
    const float from = std::max(before, start) - start, to = runtime_.time - start;
    const Vector3 here = GetTransform()->Position();
    // The first emitting step has no earlier position. Using the present one avoids a streak from
    // wherever the emitter was before.
    const Vector3 path = runtime_.hasEmitterPosition ? runtime_.lastEmitterPosition : here;
    runtime_.lastEmitterPosition = here;
    runtime_.hasEmitterPosition = true;
    if (emission_.enabled) {
        runtime_.emitDebt += emission_.rateOverTime * QualitySettings::Current().particleBudget * (to - from);
        // Only whole particles spawn and the fraction carries over. At a rate of 10, a full budget
        // of 1 and 60 steps a second, each step adds 0.167, so about every sixth step spawns one.
        // The whole part is taken off even when the list is full, so no backlog builds up.
        const int32_t whole = int32_t(runtime_.emitDebt);
        runtime_.emitDebt -= float(whole);
        Spawn(whole, &path);
        // Bursts must be sorted by time, since the loop stops at the first one still to come.
        // Their counts are not scaled by the particle budget, and they spawn at the emitter's
        // present position rather than along the path.
        while (runtime_.nextBurst < int32_t(emission_.bursts.size()) && emission_.bursts[size_t(runtime_.nextBurst)].time <= to) {
            Spawn(emission_.bursts[size_t(runtime_.nextBurst)].count);
            ++runtime_.nextBurst;
        }
    }
    if (to >= main_.duration) {
        if (main_.loop) {
            // Keeps the overshoot: with a duration of 5, a time of 5.2 wraps to 0.2. Adding start
            // back means the delay is waited out only once. The floor keeps fmod from a zero
            // divisor.
            runtime_.time = start + std::fmod(to, std::max(main_.duration, 1e-3f));
            runtime_.nextBurst = 0;
            while (runtime_.nextBurst < int32_t(emission_.bursts.size()) &&
                   emission_.bursts[size_t(runtime_.nextBurst)].time <= runtime_.time - start)
                ++runtime_.nextBurst;
        } else {
            // Living particles still age out, and a later step then clears playing.
            runtime_.stoppedEmitting = true;
        }
    }
}

void ParticleSystem::PrepareFrame(float dt) {
    if (runtime_.paused) return;
    if (!runtime_.playing && runtime_.particles.empty()) {
        // Rebuilds once to empty the mesh after the last particle is gone. Later idle frames cost
        // nothing.
        if (runtime_.mesh->VertexCount() != 0) RebuildMesh();
        return;
    }
    Step(dt);
    RebuildMesh();
}

void ParticleSystem::RebuildMesh() {
    Mesh& m = runtime_.mesh.Get();
    auto& v = m.EditVertices();
    auto& n = m.EditNormals();
    auto& uv = m.EditUV();
    auto& c = m.EditColors();
    auto& tris = m.EditTriangles(0);
    // clear() keeps the capacity that ReserveForMax made.
    v.clear(); n.clear(); uv.clear(); c.clear(); tris.clear();
    Vector3 lo = Vector3::Zero(), hi = Vector3::Zero();
    float maxHalf = 0.0f;
    static constexpr float kCorner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static constexpr float kUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const bool stretch = renderer_.renderMode == ParticleRenderMode::Stretch;
    for (size_t i = 0; i < runtime_.particles.size(); ++i) {
        const Particle& p = runtime_.particles[i];
        // Runs from 0 at birth towards 1 at death. A size going from 1 to 0 is 0.75 at an age of
        // 0.25.
        const float age = 1.0f - p.remaining / p.lifetime;
        float size = p.size;
        if (sizeOverLifetime_.enabled)
            size *= sizeOverLifetime_.start + (sizeOverLifetime_.end - sizeOverLifetime_.start) * age;
        Color col = p.color;
        if (colorOverLifetime_.enabled)
            col = col * Color::LerpUnclamped(colorOverLifetime_.start, colorOverLifetime_.end, age);
        const float half = size * 0.5f;
        const int32_t base = int32_t(v.size());
        // Starts the box at the first particle, so it doesn't stretch to include the origin.
        if (i == 0) lo = hi = p.position;
        if (stretch) {
            // A two-point ribbon from the tail up to the particle (see GeometryKind::Ribbon).
            const float speed = p.velocity.Magnitude();
            const Vector3 dir = speed > 1e-6f ? p.velocity / speed : Vector3::Forward();
            // With size 0.1, lengthScale 2, speed 10 and velocityScale 0.05 the streak is 0.2 +
            // 0.5 = 0.7 long.
            const Vector3 tail = p.position - dir * (size * renderer_.lengthScale + speed * renderer_.velocityScale);
            const Vector3 ends[2] = {tail, p.position};
            for (int e = 0; e < 2; ++e)
                for (float side : {-1.0f, 1.0f}) {
                    v.push_back(ends[e]);
                    // The normal carries the streak's direction with half its width as length, and
                    // the second UV value tells the two sides apart, because both vertices of an
                    // end share one position.
                    n.push_back(dir * half);
                    uv.push_back({float(e), side});
                    c.push_back(col);
                }
            // Vertices 0 and 1 are the tail and 2 and 3 the head, in pairs by side. The order
            // therefore differs from the billboard's, whose corners run around the quad.
            tris.insert(tris.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
            lo = Vector3::Min(lo, tail);
            hi = Vector3::Max(hi, tail);
            maxHalf = std::max(maxHalf, half);
        } else {
            for (int k = 0; k < 4; ++k) {
                v.push_back(p.position);
                // All four vertices sit at the particle's centre. The normal holds the corner's
                // offset in x and y and the rotation in radians in z, so it isn't a surface
                // direction.
                n.push_back({kCorner[k][0] * half, kCorner[k][1] * half, p.rotation * Mathf::Deg2Rad});
                uv.push_back({kUV[k][0], kUV[k][1]});
                c.push_back(col);
            }
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // A turned square reaches half its side times the square root of 2 from its centre.
            // The factor is rounded up, so the box holds at any rotation.
            maxHalf = std::max(maxHalf, half * 1.4143f);
        }
        lo = Vector3::Min(lo, p.position);
        hi = Vector3::Max(hi, p.position);
    }
    Bounds b;
    // The positions alone leave out the width, so the box grows on every side by the widest
    // particle's reach.
    b.SetMinMax(lo - Vector3::One() * maxHalf, hi + Vector3::One() * maxHalf);
    m.SetBounds(b);
    m.MarkChanged();
    runtime_.mesh.SetBuilt();
}

Bounds ParticleSystem::WorldBounds() const {
    if (runtime_.mesh->VertexCount() == 0) return Bounds(GetTransform()->Position(), Vector3::Zero());
    // World-space particles already have world positions in the mesh. Applying the object's matrix
    // would move them twice, and CollectDraws passes the identity for the same reason.
    if (main_.simulationSpace == ParticleSimulationSpace::World) return runtime_.mesh->GetBounds();
    return TransformBounds(runtime_.mesh->GetBounds(), GetTransform()->LocalToWorldMatrix());
}

void ParticleSystem::CollectDraws(DrawSink& sink) const {
    if (runtime_.mesh->VertexCount() == 0) return;
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    const Matrix4x4 m = world ? Matrix4x4::Identity() : GetTransform()->LocalToWorldMatrix();
    // The kind must match the layout RebuildMesh wrote, since the two modes store different things
    // in the normals and UVs.
    const GeometryKind kind =
        renderer_.renderMode == ParticleRenderMode::Stretch ? GeometryKind::Ribbon : GeometryKind::Billboard;
    sink.Add(&runtime_.mesh.Get(), 0, MaterialAt(0), m, kind);
}

}  // namespace engine
