/*
 * Turns the screen's size and density into one scale factor and hands it to the canvas. Handle
 * gets the factor from ComputeScaleFactor, where the mode picks the formula. The canvas divides
 * the screen size by it, so a larger factor means fewer canvas units across the screen.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UINode.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h, float dpi) const {
    switch (mode_) {
        case ScaleMode::ConstantPixelSize: return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
        case ScaleMode::ScaleWithScreenSize: {
            if (!(referenceResolution_.x > 0.0f) || !(referenceResolution_.y > 0.0f) || !(w > 0.0f) || !(h > 0.0f))
                return 1.0f;
            const float sx = w / referenceResolution_.x;
            const float sy = h / referenceResolution_.y;
            switch (matchMode_) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space keeps the factor symmetric between widening and narrowing.
                    const float lw = std::log2(sx), lh = std::log2(sy);
                    // A 1600x300 screen against 800x600 gives ratios 2 and 0.5, logs 1 and -1; a
                    // match of 0.5 yields factor 1, where a plain average would give 1.25.
                    return std::exp2(Mathf::LerpUnclamped(lw, lh, Mathf::Clamp01(match_)));
                }
                // On a 1600x600 screen against 800x600 the ratios are 2 and 1. Expand takes 1, for
                // a canvas of 1600x600 units; Shrink takes 2, for 800x300.
                case ScreenMatchMode::Expand: return Mathf::Min(sx, sy);
                case ScreenMatchMode::Shrink: return Mathf::Max(sx, sy);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize: {
            const float d = dpi > 0.0f ? dpi : fallbackDpi_;
            float perInch = 72.0f;
            switch (unit_) {
                case Unit::Centimeters: perInch = 2.54f; break;
                case Unit::Millimeters: perInch = 25.4f; break;
                case Unit::Inches: perInch = 1.0f; break;
                case Unit::Points: perInch = 72.0f; break;
                case Unit::Picas: perInch = 6.0f; break;
            }
            // Pixels per unit: 96 dots per inch in points is 96 / 72, about 1.33.
            return d / perInch;
        }
    }
    return 1.0f;
}

void CanvasScaler::AddToNode(UINode& node) { UINode::Claim(node.scaler, this); }

void CanvasScaler::Handle(Canvas& canvas, float w, float h, float dpi) const {
    const float s = ComputeScaleFactor(w, h, dpi);
    // An unchanged factor is not set again, and one that is not positive leaves the canvas as it
    // was.
    if (s > 0.0f && s != canvas.ScaleFactor()) canvas.SetScaleFactor(s);
    canvas.SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

}  // namespace engine
