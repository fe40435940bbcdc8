/*
 * Carries what the concrete groups share: a filtered walk over the children, stored totals and
 * placement helpers. A group can sum its children with ForEachChild, store the result through
 * SetLayoutInputForAxis, and later place them from GetStartOffset with SetChildAlongAxis. The
 * stored totals are what the ILayoutElement getters return, so a parent group sees this one as an
 * ordinary element.
 */
#pragma once
// Base of the layout groups: padding, child alignment, the sizes the group reports to its
// own parent, and placement of a child along an axis (children are anchored top-left).
#include <array>

#include "engine/object/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& Padding() const { return padding_; }
    void SetPadding(const RectOffset& p) { padding_ = p; }
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

    float MinWidth() const override { return totalMin_[0]; }
    float PreferredWidth() const override { return totalPreferred_[0]; }
    float FlexibleWidth() const override { return totalFlexible_[0]; }
    float MinHeight() const override { return totalMin_[1]; }
    float PreferredHeight() const override { return totalPreferred_[1]; }
    float FlexibleHeight() const override { return totalFlexible_[1]; }
    // Equal to Image's priority, so with both on one object the larger value counts, while a
    // LayoutElement at its default of 1 overrides both.
    int32_t LayoutPriority() const override { return 0; }

    void AddToNode(UINode& node) override;

protected:
    // The children the group arranges: active, with a RectTransform, not ignoring layout.
    template <typename F>
    void ForEachChild(F&& f) const {
        // Direct children only, in the order the Transform lists them; deeper levels are left to
        // their own parents.
        const auto& children = GetTransform()->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            RectTransform* rt = RectTransform::Find(children[i]->GetGameObject());
            if (rt && LayoutUtility::TakesPartInLayout(*rt)) f(*rt);
        }
    }
    int32_t ChildCount() const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float TotalMinSize(int axis) const { return totalMin_[size_t(axis)]; }
    float TotalPreferredSize(int axis) const { return totalPreferred_[size_t(axis)]; }
    float TotalFlexibleSize(int axis) const { return totalFlexible_[size_t(axis)]; }
    // Adds the padding itself, so passing a sum that already contains it would count it twice.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    float PaddingOnAxis(int axis) const { return float(axis == 0 ? padding_.Horizontal() : padding_.Vertical()); }
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

private:
    // Indexed by axis. They start at 0, which counts as a reported size and not as unset, since
    // only negative values are skipped.
    std::array<float, 2> totalMin_{}, totalPreferred_{}, totalFlexible_{};
};

}  // namespace engine
