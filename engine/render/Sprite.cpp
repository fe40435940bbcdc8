/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates. Both factories end in Create, which guarantees a non-null texture and a positive
 * pixel density, so UV and WorldSize need no checks of their own.
 */
#include "engine/render/Sprite.h"

#include "engine/platform/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    auto s = std::make_shared<Sprite>();
    if (!texture) {
        Log::Error("Sprite::Create: no texture; using the placeholder");
        texture = Texture2D::Placeholder();
    }
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // WorldSize divides by this value, so zero, negative and NaN inputs fall back to 100.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    s->name_ = s->texture_->Name();
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    // The size must be read before the texture is moved into Create.
    const Rect r = texture ? Rect(0, 0, float(texture->Width()), float(texture->Height())) : Rect(0, 0, 64, 64);
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

Vector4 Sprite::UV() const {
    const float w = float(texture_->Width()), h = float(texture_->Height());
    // A rect at x 32, width 32 on a texture 128 wide spans u from 0.25 to 0.5.
    return {rect_.x / w, rect_.y / h, rect_.XMax() / w, rect_.YMax() / h};
}

}  // namespace engine
