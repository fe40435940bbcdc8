#pragma once
// Draws a sprite (or a flat colour without one): stretched, nine-sliced by the sprite's
// border, tiled, or filled part-way (horizontal, vertical or radial) by a fill amount.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal : int32_t { Left = 0, Right = 1 };
    enum class OriginVertical : int32_t { Bottom = 0, Top = 1 };
    enum class Origin90 : int32_t { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 : int32_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 : int32_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Image() = default;
    Image(const Image& o) = default;

    // A sprite from an image resource; a missing one logs an error and shows the checker.
    static std::shared_ptr<engine::Sprite> LoadSprite(std::string_view resourceName);

    const std::shared_ptr<engine::Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<engine::Sprite> s) { sprite_ = std::move(s); }
    // Shown instead of the sprite while set (state swaps).
    const std::shared_ptr<engine::Sprite>& OverrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void SetOverrideSprite(std::shared_ptr<engine::Sprite> s) { overrideSprite_ = std::move(s); }
    Type GetType() const { return type_; }
    void SetType(Type t) { type_ = t; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    // One of the Origin enumerations of the fill method, as an integer.
    int32_t FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int32_t o) { fillOrigin_ = o; }
    float PixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v) { ppuMultiplier_ = v > 0.01f ? v : 0.01f; }
    // Points where the sprite's alpha is below this do not take hits (0: the whole rectangle).
    float AlphaHitTestMinimumThreshold() const { return alphaHitThreshold_; }
    void SetAlphaHitTestMinimumThreshold(float v) { alphaHitThreshold_ = v; }
    bool HasBorder() const;

    void SetNativeSize() override;
    bool Raycast(const Vector2& screenPoint) const override;
    void Draw(UIPainter& painter, float inheritedAlpha) override;

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override { return PreferredSize(0); }
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override { return PreferredSize(1); }
    float FlexibleHeight() const override { return -1.0f; }
    int32_t LayoutPriority() const override { return 0; }

    void AddToNode(UINode& node) override;

private:
    float PreferredSize(int axis) const;
    // Sprite pixels per rectangle unit.
    float PixelsPerUnit() const;
    Rect DrawRect() const;
    void DrawSimple(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const;
    void DrawSliced(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const;
    void DrawTiled(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const;
    void DrawFilled(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const;
    void DrawRadial(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const;

    std::shared_ptr<engine::Sprite> sprite_;
    std::shared_ptr<engine::Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int32_t fillOrigin_ = 0;
    float ppuMultiplier_ = 1.0f;
    float alphaHitThreshold_ = 0.0f;
};

}  // namespace engine
