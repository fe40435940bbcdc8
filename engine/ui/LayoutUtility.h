#pragma once
// Reads the sizes an object reports for layout: among its layout elements, the highest
// priority that has an opinion wins, and the largest value within that priority.
#include "engine/ui/RectTransform.h"

namespace engine {

class ILayoutElement;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }

    using Property = float (*)(const ILayoutElement& e);
    static float GetLayoutProperty(const RectTransform& rect, Property property, float defaultValue);
    // Active, not ignoring layout: what a layout group arranges.
    static bool TakesPartInLayout(const RectTransform& rect);
};

}  // namespace engine
