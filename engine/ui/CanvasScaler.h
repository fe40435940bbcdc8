#pragma once
// Sets its canvas's scale factor from the screen: a constant factor, a reference resolution
// matched by width, height or a blend of both, or a physical size from the screen density.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

class CanvasScaler final : public UIBehaviour {
public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit : int32_t { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode UiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode m) { mode_ = m; }
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s) { scaleFactor_ = s; }
    const Vector2& ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& r) { referenceResolution_ = r; }
    ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
    // 0 matches the width, 1 the height (logarithmic blend in between).
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    Unit PhysicalUnit() const { return unit_; }
    void SetPhysicalUnit(Unit u) { unit_ = u; }
    float FallbackScreenDPI() const { return fallbackDpi_; }
    void SetFallbackScreenDPI(float v) { fallbackDpi_ = v; }
    float DefaultSpriteDPI() const { return spriteDpi_; }
    void SetDefaultSpriteDPI(float v) { spriteDpi_ = v; }

    // The factor for a screen of this size and density.
    float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;
    // Applies the factor to the canvas on this object (UI module, each frame).
    void Handle(Canvas& canvas, float screenWidth, float screenHeight, float dpi) const;

    void AddToNode(UINode& node) override;

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    Vector2 referenceResolution_{800.0f, 600.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float referencePixelsPerUnit_ = 100.0f;
    Unit unit_ = Unit::Points;
    float fallbackDpi_ = 96.0f;
    float spriteDpi_ = 96.0f;
};

}  // namespace engine
