/*
 * Keeps the sprite, tint and flips together with a mesh derived from them. Setters only mark the
 * mesh stale, so several changes in one frame cost a single rebuild in PrepareFrame.
 */
#pragma once
// Draws a sprite as a quad in the object's XY plane (facing -Z), tinted by a colour.
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RuntimeMesh.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public RendererComponent {
public:
    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer& o) = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    // A null sprite is allowed: the next rebuild leaves the mesh empty and nothing is drawn.
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); dirty_ = true; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; dirty_ = true; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; dirty_ = true; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; dirty_ = true; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    void PrepareFrame(float dt) override;
    bool PreparesFrames() const override { return true; }
    // Shows the state at the last PrepareFrame, not setter calls made since.
    const Mesh& BuiltMesh() const { return mesh_.Get(); }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    // Starts true so the first PrepareFrame builds the mesh. A new property that affects the quad
    // must set it too.
    bool dirty_ = true;
    RuntimeMesh mesh_;
};

}  // namespace engine
