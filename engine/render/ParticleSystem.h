#pragma once
// CPU particles drawn as camera-facing quads. Each system draws from its own seeded
// random stream (never the global one), so effects repeat. Deactivation stops and clears;
// activation replays when PlayOnAwake is set.
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RuntimeMesh.h"

namespace engine {

struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    float Sample(RandomStream& r) const { return min == max ? min : r.Range(min, max); }
};

struct ParticleBurst {
    float time = 0.0f;
    int32_t count = 10;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmittingAndClear, StopEmitting };
// Billboard: a camera-facing quad. Stretch: a camera-facing streak from the particle back
// along its velocity (sparks, rain), startSize wide.
enum class ParticleRenderMode { Billboard, Stretch };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float lifetime = 1.0f;
    float remaining = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
    Color color = Color::White();
};

class ParticleSystem final : public RendererComponent {
public:
    struct MainSettings {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxFloat startLifetime{5.0f};
        MinMaxFloat startSpeed{5.0f};
        MinMaxFloat startSize{1.0f};
        MinMaxFloat startRotation{0.0f};
        MinMaxFloat angularVelocity{0.0f};
        Color startColorMin = Color::White();  // each particle picks between the two
        Color startColorMax = Color::White();
        float gravityModifier = 0.0f;
        float drag = 0.0f;  // fraction of speed lost per second
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        bool playOnAwake = true;
        int32_t maxParticles = 1000;
        float simulationSpeed = 1.0f;
    };
    struct EmissionSettings {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeSettings {
        bool enabled = true;
        ParticleShape shape = ParticleShape::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone half-angle, degrees
        Vector3 boxSize = Vector3::One();
        bool randomDirection = false;
    };
    struct ColorOverLifetime {
        bool enabled = false;
        Color start = Color::White();
        Color end = Color::White();
    };
    struct SizeOverLifetime {
        bool enabled = false;
        float start = 1.0f;
        float end = 1.0f;
    };
    struct RendererSettings {
        ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
        // A streak's length: its size times lengthScale plus its speed times velocityScale.
        float lengthScale = 2.0f;
        float velocityScale = 0.0f;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem&) = default;

    MainSettings& Main() { return main_; }
    EmissionSettings& Emission() { return emission_; }
    ShapeSettings& Shape() { return shape_; }
    ColorOverLifetime& ColorOverLifetimeModule() { return colorOverLifetime_; }
    SizeOverLifetime& SizeOverLifetimeModule() { return sizeOverLifetime_; }
    RendererSettings& Renderer() { return renderer_; }
    const RendererSettings& Renderer() const { return renderer_; }
    const MainSettings& Main() const { return main_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Spawns particles now, playing or not.
    void Emit(int32_t count);
    // Advances by t seconds (restart first when asked), without drawing.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool IsPlaying() const { return runtime_.playing && !runtime_.paused; }
    bool IsPaused() const { return runtime_.paused; }
    bool IsEmitting() const { return runtime_.playing && !runtime_.paused && !runtime_.stoppedEmitting; }
    bool IsStopped() const { return !runtime_.playing && runtime_.particles.empty(); }
    bool IsAlive() const { return IsEmitting() || !runtime_.particles.empty(); }
    int32_t ParticleCount() const { return int32_t(runtime_.particles.size()); }
    std::span<const Particle> Particles() const { return runtime_.particles; }
    float Time() const { return runtime_.time; }

    // Multiplies the emitter's shape and the start velocities per axis of the system's own
    // space, and sizes by the mean of the axes (all on top of the object's scale).
    const Vector3& Scale() const { return scale_; }
    void SetScale(const Vector3& s) { scale_ = s; }
    void SetScale(float s) { scale_ = Vector3(s, s, s); }
    uint32_t RandomSeed() const { return runtime_.seed; }
    void SetRandomSeed(uint32_t seed);

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    void PrepareFrame(float dt) override;
    bool PreparesFrames() const override { return true; }
    void OnEnable() override;
    void OnDisable() override;
    const Mesh& BuiltMesh() const { return runtime_.mesh.Get(); }

    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    void Step(float dt);
    // With `from`, a world-space system spreads the particles along its path from there to
    // where it stands now, so a moving emitter leaves a trail rather than a clump per frame.
    void Spawn(int32_t count, const Vector3* from = nullptr);
    // Room for maxParticles in the particle list and the mesh, so a playing system never grows
    // them frame by frame.
    void ReserveForMax();
    void RebuildMesh();
    // The scale of emitted positions and velocities in the simulation space, and of sizes.
    Vector3 EmitScale() const;
    float SizeScale() const;
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    MainSettings main_;
    EmissionSettings emission_;
    ShapeSettings shape_;
    ColorOverLifetime colorOverLifetime_;
    SizeOverLifetime sizeOverLifetime_;
    RendererSettings renderer_;
    Vector3 scale_ = Vector3::One();
    // Playback; every system, a copy included, draws its own seed.
    struct Runtime {
        Runtime();
        std::vector<Particle> particles;
        RandomStream random;
        uint32_t seed;
        float time = 0.0f;
        float emitDebt = 0.0f;
        int32_t nextBurst = 0;
        Vector3 lastEmitterPosition;
        bool hasEmitterPosition = false;
        bool playing = false;
        bool paused = false;
        bool stoppedEmitting = false;
        RuntimeMesh mesh;
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
