#pragma once
// A rectangle of a texture with a pivot, drawn by sprite renderers and screen-UI images.
#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
public:
    // rect in texture pixels; pivot normalised within the rect (0.5, 0.5 is the centre).
    // border (left, bottom, right, top) in pixels for sliced drawing.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const Vector4& border = Vector4::Zero());
    // The whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    const Rect& GetRect() const { return rect_; }
    const Vector2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& Border() const { return border_; }
    // Normalised texture coordinates of the rect (xMin, yMin, xMax, yMax).
    Vector4 UV() const;
    // Size in world units.
    Vector2 WorldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
    std::string name_;
};

}  // namespace engine
