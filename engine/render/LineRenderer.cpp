/*
 * Turns a list of points into a ribbon mesh. Setters store values and raise dirty_; PrepareFrame
 * rebuilds the mesh when needed, and WorldBounds and CollectDraws read whatever it last built. A
 * point changed after PrepareFrame therefore reaches bounds and draws only after the next one.
 */
#include "engine/render/LineRenderer.h"

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Built on first use, then the same object for every line.
const std::shared_ptr<Material>& DefaultLineMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Sprites/Default");
        d->SetName("Default-Line");
        return d;
    }();
    return m;
}
}  // namespace

LineRenderer::LineRenderer() {
    SetSharedMaterial(DefaultLineMaterial());
    SetCastShadows(false);
    positions_ = {Vector3::Zero(), Vector3::Forward()};
}

void LineRenderer::SetPositionCount(int32_t n) {
    // A negative count becomes 0; points below the new count keep their values.
    positions_.resize(size_t(std::max(n, 0)));
    dirty_ = true;
}

Vector3 LineRenderer::GetPosition(int32_t i) const {
    if (i < 0 || i >= PositionCount()) {
        Log::Errorf("LineRenderer: position {} is out of range (count {})", i, PositionCount());
        return Vector3::Zero();
    }
    return positions_[size_t(i)];
}

void LineRenderer::SetPosition(int32_t i, const Vector3& p) {
    if (i < 0 || i >= PositionCount()) {
        Log::Errorf("LineRenderer: position {} is out of range (count {})", i, PositionCount());
        return;
    }
    positions_[size_t(i)] = p;
    dirty_ = true;
}

void LineRenderer::SetPositions(std::span<const Vector3> p) {
    positions_.assign(p.begin(), p.end());
    dirty_ = true;
}

void LineRenderer::PrepareFrame(float) {
    // Both tests matter: a copied component can arrive with dirty_ already clear, and Built()
    // still forces a build if its mesh has none.
    if (!dirty_ && mesh_.Built()) return;
    dirty_ = false;
    mesh_.SetBuilt();
    BuildRibbon(
        mesh_.Get(), positions_.data(), PositionCount(), loop_,
        [this](int32_t, float s) { return (startWidth_ + (endWidth_ - startWidth_) * s) * widthMultiplier_; },
        [this](int32_t, float s) { return Color::LerpUnclamped(startColor_, endColor_, s); },
        textureMode_ == LineTextureMode::Tile);
}

Bounds LineRenderer::WorldBounds() const {
    const Bounds& b = mesh_->GetBounds();
    // World-space points already include their placement, so applying the transform would move
    // them twice.
    return worldSpace_ ? b : TransformBounds(b, GetTransform()->LocalToWorldMatrix());
}

void LineRenderer::CollectDraws(DrawSink& sink) const {
    if (mesh_->VertexCount() == 0) return;
    const Matrix4x4 m = worldSpace_ ? Matrix4x4::Identity() : GetTransform()->LocalToWorldMatrix();
    sink.Add(&mesh_.Get(), 0, MaterialAt(0), m, GeometryKind::Ribbon);
}

}  // namespace engine
