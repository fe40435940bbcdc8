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
    next = next * 1664525u + 1013904223u;
    return next;
}

std::shared_ptr<Texture2D> SoftDot() {
    const int32_t n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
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

ParticleSystem::ParticleSystem() : seed_(NextSeed()) {
    random_.InitState(seed_);
    SetSharedMaterial(DefaultMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : RendererComponent(o), main_(o.main_), emission_(o.emission_), shape_(o.shape_),
      colorOverLifetime_(o.colorOverLifetime_), sizeOverLifetime_(o.sizeOverLifetime_), seed_(NextSeed()),
      scale_(o.scale_) {
    random_.InitState(seed_);
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
    seed_ = seed;
    random_.InitState(seed);
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren || !GetGameObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetGameObject()->GetComponentsInChildren<ParticleSystem>(false)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_ && !p.stoppedEmitting_) return;
        p.playing_ = true;
        p.stoppedEmitting_ = false;
        p.time_ = 0.0f;
        p.emitDebt_ = 0.0f;
        p.nextBurst_ = 0;
        p.particles_.reserve(size_t(std::max(p.main_.maxParticles, 0)));
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p.stoppedEmitting_ = true;
        p.paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            p.particles_.clear();
            p.playing_ = false;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.particles_.clear();
        p.RebuildMesh();
    });
}

void ParticleSystem::Emit(int32_t count) {
    Spawn(count);
    RebuildMesh();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) {
            p.particles_.clear();
            p.playing_ = false;
            p.random_.InitState(p.seed_);
        }
        if (!p.playing_) p.Play(false);
        // Fixed sub-steps keep long simulations stable.
        float left = t;
        while (left > 0) {
            const float dt = std::min(left, 1.0f / 30.0f);
            p.Step(dt);
            left -= dt;
        }
        p.paused_ = true;
        p.RebuildMesh();
    });
}

void ParticleSystem::OnEnable() {
    if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    particles_.clear();
    playing_ = false;
    paused_ = false;
    stoppedEmitting_ = false;
    mesh_->Clear();
}

float ParticleSystem::EffectiveScale() const {
    const Vector3 s = GetTransform()->LossyScale();
    return scale_ * (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}

void ParticleSystem::Spawn(int32_t count) {
    const Transform* t = GetTransform();
    const float scale = EffectiveScale();
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    for (int32_t i = 0; i < count && int32_t(particles_.size()) < main_.maxParticles; ++i) {
        Vector3 pos = Vector3::Zero(), dir = Vector3::Forward();
        if (shape_.enabled) {
            switch (shape_.shape) {
                case ParticleShape::Point: dir = random_.OnUnitSphere(); break;
                case ParticleShape::Sphere:
                    pos = random_.InsideUnitSphere() * shape_.radius;
                    dir = pos.Normalized();
                    if (dir == Vector3::Zero()) dir = random_.OnUnitSphere();
                    break;
                case ParticleShape::Hemisphere: {
                    pos = random_.InsideUnitSphere() * shape_.radius;
                    pos.z = std::fabs(pos.z);
                    dir = pos.Normalized();
                    if (dir == Vector3::Zero()) dir = Vector3::Forward();
                    break;
                }
                case ParticleShape::Cone: {
                    const Vector2 c = random_.InsideUnitCircle();
                    pos = Vector3(c.x, c.y, 0) * shape_.radius;
                    const float spread = std::tan(std::clamp(shape_.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                    dir = Vector3(c.x * spread, c.y * spread, 1.0f).Normalized();
                    break;
                }
                case ParticleShape::Box:
                    pos = Vector3(random_.Range(-0.5f, 0.5f) * shape_.boxSize.x,
                                  random_.Range(-0.5f, 0.5f) * shape_.boxSize.y,
                                  random_.Range(-0.5f, 0.5f) * shape_.boxSize.z);
                    break;
                case ParticleShape::Circle: {
                    const float a = random_.Range(0.0f, 2 * Mathf::PI);
                    const float r = std::sqrt(random_.Value()) * shape_.radius;
                    pos = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
                    dir = Vector3(std::cos(a), std::sin(a), 0);
                    break;
                }
            }
            if (shape_.randomDirection) dir = random_.OnUnitSphere();
        }
        Particle p;
        // Local particles are drawn through the object's matrix, which already scales positions.
        const float moveScale = world ? scale : scale_;
        const float speed = main_.startSpeed.Sample(random_) * moveScale;
        pos = pos * moveScale;
        if (world) {
            p.position = t->Position() + t->Rotation() * pos;
            p.velocity = t->TransformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.lifetime = p.remaining = std::max(main_.startLifetime.Sample(random_), 1e-3f);
        p.size = main_.startSize.Sample(random_) * scale;
        p.rotation = main_.startRotation.Sample(random_);
        p.angularVelocity = main_.angularVelocity.Sample(random_);
        p.color = Color::LerpUnclamped(main_.startColorMin, main_.startColorMax, random_.Value());
        particles_.push_back(p);
    }
}

void ParticleSystem::Step(float dt) {
    dt *= main_.simulationSpeed;
    if (dt <= 0) return;
    // Age and move.
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    Vector3 gravity = Vector3(0, -9.81f, 0) * main_.gravityModifier;
    if (!world) gravity = GetTransform()->InverseTransformDirection(gravity);
    const float damp = std::max(0.0f, 1.0f - main_.drag * dt);
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.remaining -= dt;
        if (p.remaining <= 0) continue;
        p.velocity = (p.velocity + gravity * dt) * damp;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (!playing_ || stoppedEmitting_) {
        if (playing_ && stoppedEmitting_ && particles_.empty()) playing_ = false;
        return;
    }
    // Emission over the system's clock, after its start delay.
    const float before = time_;
    time_ += dt;
    const float start = main_.startDelay;
    if (time_ < start) return;
    const float from = std::max(before, start) - start, to = time_ - start;
    if (emission_.enabled) {
        emitDebt_ += emission_.rateOverTime * QualitySettings::Current().particleBudget * (to - from);
        const int32_t whole = int32_t(emitDebt_);
        emitDebt_ -= float(whole);
        Spawn(whole);
        while (nextBurst_ < int32_t(emission_.bursts.size()) && emission_.bursts[size_t(nextBurst_)].time <= to) {
            Spawn(emission_.bursts[size_t(nextBurst_)].count);
            ++nextBurst_;
        }
    }
    if (to >= main_.duration) {
        if (main_.loop) {
            time_ = start + std::fmod(to, std::max(main_.duration, 1e-3f));
            nextBurst_ = 0;
            while (nextBurst_ < int32_t(emission_.bursts.size()) &&
                   emission_.bursts[size_t(nextBurst_)].time <= time_ - start)
                ++nextBurst_;
        } else {
            stoppedEmitting_ = true;
        }
    }
}

void ParticleSystem::PrepareFrame(float dt) {
    if (paused_) return;
    if (!playing_ && particles_.empty()) {
        if (mesh_->VertexCount() != 0) RebuildMesh();
        return;
    }
    Step(dt);
    RebuildMesh();
}

void ParticleSystem::RebuildMesh() {
    Mesh& m = mesh_.Get();
    auto& v = m.EditVertices();
    auto& n = m.EditNormals();
    auto& uv = m.EditUV();
    auto& c = m.EditColors();
    auto& tris = m.EditTriangles(0);
    v.clear(); n.clear(); uv.clear(); c.clear(); tris.clear();
    Vector3 lo = Vector3::Zero(), hi = Vector3::Zero();
    float maxHalf = 0.0f;
    static constexpr float kCorner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static constexpr float kUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float age = 1.0f - p.remaining / p.lifetime;
        float size = p.size;
        if (sizeOverLifetime_.enabled)
            size *= sizeOverLifetime_.start + (sizeOverLifetime_.end - sizeOverLifetime_.start) * age;
        Color col = p.color;
        if (colorOverLifetime_.enabled)
            col = col * Color::LerpUnclamped(colorOverLifetime_.start, colorOverLifetime_.end, age);
        const float half = size * 0.5f;
        const int32_t base = int32_t(v.size());
        for (int k = 0; k < 4; ++k) {
            v.push_back(p.position);
            n.push_back({kCorner[k][0] * half, kCorner[k][1] * half, p.rotation * Mathf::Deg2Rad});
            uv.push_back({kUV[k][0], kUV[k][1]});
            c.push_back(col);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        if (i == 0) lo = hi = p.position;
        lo = Vector3::Min(lo, p.position);
        hi = Vector3::Max(hi, p.position);
        maxHalf = std::max(maxHalf, half * 1.4143f);
    }
    Bounds b;
    b.SetMinMax(lo - Vector3::One() * maxHalf, hi + Vector3::One() * maxHalf);
    m.SetBounds(b);
    m.MarkChanged();
    mesh_.SetBuilt();
}

Bounds ParticleSystem::WorldBounds() const {
    if (mesh_->VertexCount() == 0) return Bounds(GetTransform()->Position(), Vector3::Zero());
    if (main_.simulationSpace == ParticleSimulationSpace::World) return mesh_->GetBounds();
    return TransformBounds(mesh_->GetBounds(), GetTransform()->LocalToWorldMatrix());
}

void ParticleSystem::CollectDraws(DrawSink& sink) const {
    if (mesh_->VertexCount() == 0) return;
    const bool world = main_.simulationSpace == ParticleSimulationSpace::World;
    const Matrix4x4 m = world ? Matrix4x4::Identity() : GetTransform()->LocalToWorldMatrix();
    sink.Add(&mesh_.Get(), 0, MaterialAt(0), m, GeometryKind::Billboard);
}

}  // namespace engine
