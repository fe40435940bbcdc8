/*
 * Holds a line's points, widths, colours and texture mode together with the mesh made from them.
 * Setters mark dirty_ and PrepareFrame later answers with one rebuild, so several changes between
 * frames cost a single build. Plain getters return the stored settings at once, while BuiltMesh,
 * WorldBounds and CollectDraws reflect the last build.
 */
#pragma once
// A camera-facing strip through points, in world space or the object's space.
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RuntimeMesh.h"

namespace engine {

// PrepareFrame only tests for Tile, so a value added here would behave as Stretch until that test
// is extended.
enum class LineTextureMode { Stretch, Tile };

class LineRenderer final : public RendererComponent {
public:
    LineRenderer();
    LineRenderer(const LineRenderer& o) = default;

    int32_t PositionCount() const { return int32_t(positions_.size()); }
    void SetPositionCount(int32_t n);
    Vector3 GetPosition(int32_t i) const;
    void SetPosition(int32_t i, const Vector3& p);
    void SetPositions(std::span<const Vector3> p);
    // Refers to the live storage: SetPositionCount and SetPositions can reallocate it, which
    // invalidates iterators and element pointers taken from here.
    const std::vector<Vector3>& Positions() const { return positions_; }

    bool UseWorldSpace() const { return worldSpace_; }
    // The stored points are not converted, so the same numbers are read in the other space and the
    // line moves unless the transform is identity.
    void SetUseWorldSpace(bool v) { worldSpace_ = v; dirty_ = true; }
    bool Loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; dirty_ = true; }
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; dirty_ = true; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; dirty_ = true; }
    void SetWidth(float start, float end) { startWidth_ = start; endWidth_ = end; dirty_ = true; }
    float WidthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; dirty_ = true; }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; dirty_ = true; }
    const Color& EndColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; dirty_ = true; }
    void SetColors(const Color& start, const Color& end) { startColor_ = start; endColor_ = end; dirty_ = true; }
    LineTextureMode TextureMode() const { return textureMode_; }
    void SetTextureMode(LineTextureMode m) { textureMode_ = m; dirty_ = true; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    void PrepareFrame(float dt) override;
    bool PreparesFrames() const override { return true; }
    const Mesh& BuiltMesh() const { return mesh_.Get(); }

private:
    // A new line starts with two points, zero and Vector3::Forward(), put here by the constructor.
    std::vector<Vector3> positions_;
    bool worldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 1.0f, endWidth_ = 1.0f, widthMultiplier_ = 1.0f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
    // Starts true so the first PrepareFrame builds even if no setter ran.
    bool dirty_ = true;
    RuntimeMesh mesh_;
};

}  // namespace engine
