#pragma once
// The root of a screen-space overlay: its rectangle covers the screen, scaled by the canvas
// scaler when there is one, so that the world position of every element is its screen
// position (pixels, origin bottom-left, z = 0). Canvases draw in sort order; a nested canvas
// draws as part of its root canvas.
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public UIBehaviour {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    RenderMode GetRenderMode() const { return renderMode_; }
    // Only overlays are drawn; other modes are drawn as overlays (with a warning).
    void SetRenderMode(RenderMode mode);
    int32_t SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { overrideSorting_ = v; }
    // Set by the canvas scaler; settable by hand on a canvas without one.
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    bool PixelPerfect() const { return pixelPerfect_; }
    void SetPixelPerfect(bool v) { pixelPerfect_ = v; }

    bool IsRootCanvas() const;
    // The outermost canvas at or above this one.
    Canvas* RootCanvas() const;
    // The screen rectangle the canvas covers (pixels).
    engine::Rect PixelRect() const;

    // Runs scaling and layout of every canvas now (normally done by the UI module each frame).
    static void ForceUpdateCanvases();

    // Places the root rectangle over a screen of the given size (UI module).
    void UpdateRootRect(int32_t screenWidth, int32_t screenHeight);
    // Order of activation, which breaks sort-order ties (UI module).
    uint64_t ActivationOrder() const { return runtime_.activationOrder; }
    void SetActivationOrder(uint64_t v) { runtime_.activationOrder = v; }

    void AddToNode(UINode& node) override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int32_t sortingOrder_ = 0;
    bool overrideSorting_ = false;
    bool pixelPerfect_ = false;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    struct Runtime {
        bool warnedMode = false;
        uint64_t activationOrder = 0;
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
