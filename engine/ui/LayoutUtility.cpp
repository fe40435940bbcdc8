/*
 * Resolves one size of a node by scanning its registered elements in GetLayoutProperty; the min,
 * preferred and flexible lookups only choose which getter to read. Nothing is calculated here, so
 * the elements must have run their layout input step first or they may answer with old values.
 */
#include "engine/ui/LayoutUtility.h"

#include <climits>

#include "engine/object/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UINode.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, Property property, float defaultValue) {
    const UINode& n = rect.Node();
    float value = defaultValue;
    // Starting at the lowest priority lets a reported value replace the default even when it is
    // smaller than the default.
    int32_t maxPriority = INT32_MIN;
    for (int i = 0; i < n.layoutElementCount; ++i) {
        const ILayoutElement& e = *n.layoutElements[size_t(i)];
        const int32_t priority = e.LayoutPriority();
        if (priority < maxPriority) continue;
        const float v = property(e);
        // A negative value leaves maxPriority alone, so a lower priority can still answer. With an
        // Image reporting 64 at priority 0 and a LayoutElement at priority 1, a LayoutElement
        // value of -1 gives 64 and a value of 40 gives 40, in whichever order they are registered.
        if (v < 0.0f) continue;
        if (priority > maxPriority) {
            value = v;
            maxPriority = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform& r, int axis) {
    return axis == 0 ? GetLayoutProperty(r, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
                     : GetLayoutProperty(r, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

// Never below the min size: a min of 100 with a preferred size of 60 gives 100.
float LayoutUtility::GetPreferredSize(const RectTransform& r, int axis) {
    if (axis == 0)
        return Mathf::Max(GetMinSize(r, 0),
                          GetLayoutProperty(r, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f));
    return Mathf::Max(GetMinSize(r, 1),
                      GetLayoutProperty(r, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& r, int axis) {
    return axis == 0 ? GetLayoutProperty(r, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(r, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rect) {
    if (!rect.GetGameObject()->ActiveInHierarchy()) return false;
    const LayoutElement* e = rect.Node().layoutElement;
    return !(e && e->IgnoreLayout());
}

}  // namespace engine
