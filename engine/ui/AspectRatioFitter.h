#pragma once
// Keeps the rectangle at an aspect ratio (width / height): one side follows the other, or
// the rectangle fits inside or envelops its parent.
#include <cstdint>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class AspectRatioFitter final : public UIBehaviour {
public:
    enum class AspectMode : int32_t {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode GetAspectMode() const { return mode_; }
    void SetAspectMode(AspectMode m) { mode_ = m; }
    float AspectRatio() const { return ratio_; }
    void SetAspectRatio(float r);

    // Applies the ratio now (the layout pass calls it every frame).
    void UpdateRect();

    void AddToNode(UINode& node) override;

private:
    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.0f;
};

}  // namespace engine
