/*
 * Rebuilds a four-vertex quad when a sprite property has changed, then submits it with the
 * sprite's texture. PrepareFrame has to run before WorldBounds and CollectDraws for them to see
 * the latest setters, as both read the built mesh.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/object/Transform.h"

namespace engine {

namespace {
// One material instance is created on first use and shared by every renderer that keeps the
// default.
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Sprites/Default");
        d->SetName("Sprites-Default");
        return d;
    }();
    return m;
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultSpriteMaterial());
    SetCastShadows(false);
}

void SpriteRenderer::PrepareFrame(float) {
    if (!dirty_ && mesh_.Built()) return;
    dirty_ = false;
    mesh_.SetBuilt();
    Mesh& m = mesh_.Get();
    auto [v, n, uv, c, t] = ClearForRebuild(m);
    if (sprite_) {
        const Vector2 size = sprite_->WorldSize();
        const Vector2 pivot = sprite_->Pivot();
        // The pivot lands on the local origin: a 2 x 1 sprite with pivot (0.5, 0.5) spans x -1 to
        // 1 and y -0.5 to 0.5.
        const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
        const float x1 = x0 + size.x, y1 = y0 + size.y;
        Vector4 r = sprite_->UV();
        // Flipping swaps texture coordinates, not corners, so the quad keeps its place and
        // winding.
        if (flipX_) std::swap(r.x, r.z);
        if (flipY_) std::swap(r.y, r.w);
        v = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
        n.assign(4, Vector3::Back());
        uv = {{r.x, r.y}, {r.x, r.w}, {r.z, r.w}, {r.z, r.y}};
        c.assign(4, color_);
        t = {0, 1, 2, 0, 2, 3};
    }
    m.RecalculateBounds();
    m.MarkChanged();
}

Bounds SpriteRenderer::WorldBounds() const {
    return TransformBounds(mesh_->GetBounds(), GetTransform()->LocalToWorldMatrix());
}

void SpriteRenderer::CollectDraws(DrawSink& sink) const {
    if (!sprite_ || mesh_->VertexCount() == 0) return;
    // The texture is set on the draw item because the material may be shared by sprites with
    // different textures.
    if (DrawItem* d = sink.Add(&mesh_.Get(), 0, MaterialAt(0), GetTransform()->LocalToWorldMatrix()))
        d->mainTexture = sprite_->GetTexture().get();
}

}  // namespace engine
