/*
 * Measures and places children in one line, using the same code for rows and columns.
 * CalcAlongAxis stores the group's minimum, preferred and flexible totals, and
 * SetChildrenAlongAxis reads them back, so measuring has to come first on each axis. Both get
 * their per-child figures from GetChildSizes, which keeps the totals consistent with the sizes
 * handed out.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    // A child whose size is not controlled counts with its current size as both minimum and
    // preferred, so it is neither squeezed nor stretched.
    if (!controlSize_[size_t(axis)]) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the share to at least 1; a child that asks for more keeps its larger share.
    if (forceExpand_[size_t(axis)]) flexible = Mathf::Max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding = PaddingOnAxis(axis);
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True for the axis across the line: the width of a column or the height of a row.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    int32_t count = 0;
    ForEachChild([&](RectTransform& child) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the line children do not add up, so the largest one with padding decides.
            totalMin = Mathf::Max(min + padding, totalMin);
            totalPreferred = Mathf::Max(preferred + padding, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
        ++count;
    });
    if (!alongOtherAxis && count > 0) {
        // Every child added a spacing after itself, and the last one has no neighbour to be spaced
        // from.
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = GetRectTransform()->GetRect().Size()[axis];
    const bool controlSize = controlSize_[size_t(axis)];
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    if (alongOtherAxis) {
        const float inner = size - PaddingOnAxis(axis);
        ForEachChild([&](RectTransform& child) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            // With 200 inside, a minimum of 50 and a preferred size of 120, a child gets 120, or
            // the full 200 if it is flexible.
            const float required = Mathf::Clamp(inner, min, flexible > 0.0f ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size and is aligned in its slot: 80 in a slot of 120 at
                // alignment 0.5 moves by 20.
                const float offsetInCell = (required - child.SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        });
        return;
    }
    float pos = float(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0.0f;
    const float totalMin = TotalMinSize(axis), totalPreferred = TotalPreferredSize(axis),
                totalFlexible = TotalFlexibleSize(axis);
    const float surplus = size - totalPreferred;
    // Without flexible children the whole line is aligned as a block. Otherwise they share the
    // surplus: 90 spare over shares of 1 and 2 gives 30 and 60.
    if (surplus > 0.0f) {
        if (totalFlexible == 0.0f) pos = GetStartOffset(axis, totalPreferred - PaddingOnAxis(axis));
        else if (totalFlexible > 0.0f) flexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0.0f;
    // Tells how far all children grow from minimum towards preferred: totals of 100 and 300 in a
    // size of 200 give 0.5. Equal totals are skipped to avoid dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    ForEachChild([&](RectTransform& child) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child.SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing_;
    });
}

}  // namespace engine
