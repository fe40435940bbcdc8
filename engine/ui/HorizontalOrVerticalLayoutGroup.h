#pragma once
// Lays children out in a row or a column: sizes between minimum and preferred as space
// allows, surplus shared by flexible sizes, spacing between children.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; }
    bool ChildForceExpandWidth() const { return forceExpand_[0]; }
    void SetChildForceExpandWidth(bool v) { forceExpand_[0] = v; }
    bool ChildForceExpandHeight() const { return forceExpand_[1]; }
    void SetChildForceExpandHeight(bool v) { forceExpand_[1] = v; }
    bool ChildControlWidth() const { return controlSize_[0]; }
    void SetChildControlWidth(bool v) { controlSize_[0] = v; }
    bool ChildControlHeight() const { return controlSize_[1]; }
    void SetChildControlHeight(bool v) { controlSize_[1] = v; }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;

    float spacing_ = 0.0f;
    std::array<bool, 2> forceExpand_{true, true};
    std::array<bool, 2> controlSize_{true, true};
};

}  // namespace engine
