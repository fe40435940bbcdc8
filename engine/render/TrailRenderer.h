/*
 * Holds the settings and point history of a trail and declares the per-frame hooks that turn them
 * into a mesh. Setters only store values. The next PrepareFrame reads them, so a changed width,
 * colour or lifetime also applies to points already laid down.
 */
#pragma once
// A camera-facing strip behind a moving object; points fade over Time() seconds.
// Deactivation clears it.
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RuntimeMesh.h"

namespace engine {

class TrailRenderer final : public RendererComponent {
public:
    TrailRenderer();
    TrailRenderer(const TrailRenderer& o) = default;

    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& EndColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool e) { emitting_ = e; }
    bool Autodestruct() const { return autodestruct_; }
    void SetAutodestruct(bool v) { autodestruct_ = v; }

    void Clear();
    // Counts the moving head too: a trail that has just started reports 2 points at the same
    // place.
    int32_t PositionCount() const { return int32_t(points_.size()); }
    // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
    // throws as well.
    Vector3 GetPosition(int32_t i) const { return points_.at(size_t(i)).position; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    void PrepareFrame(float dt) override;
    bool PreparesFrames() const override { return true; }
    void OnDisable() override { Clear(); }
    const Mesh& BuiltMesh() const { return mesh_.Get(); }

private:
    struct Point {
        Vector3 position;
        // The clock_ value when the point was laid down, not an age.
        float birth;
    };
    std::vector<Point> points_;  // oldest first
    // Positions copied from points_ in the same order, so one index serves both while the ribbon
    // is built. A member so that its storage is reused between frames.
    std::vector<Vector3> scratch_;
    // Sum of the dt values given to PrepareFrame. Clear leaves it running, which is harmless
    // because births are only compared with it.
    float clock_ = 0.0f;
    float time_ = 5.0f;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1.0f, endWidth_ = 0.0f;
    Color startColor_ = Color::White(), endColor_ = Color(1, 1, 1, 0);
    bool emitting_ = true;
    bool autodestruct_ = false;
    RuntimeMesh mesh_;
};

}  // namespace engine
