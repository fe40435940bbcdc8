/*
 * Holds plain numbers that LayoutUtility reads through ILayoutElement when it resolves an object's
 * min, preferred and flexible sizes. A negative value is skipped there, so one size can be
 * overridden alone while the others still come from the node's other elements. The ignore flag
 * takes a separate path: TakesPartInLayout reads it from the node's layoutElement slot.
 */
#pragma once
// Overrides the sizes an object reports to its layout group, or takes it out of layout.
// Unset values are -1.
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement final : public UIBehaviour, public ILayoutElement {
public:
    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
    float MinWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { minWidth_ = v; }
    float MinHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { minHeight_ = v; }
    float PreferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; }
    float PreferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { flexibleWidth_ = v; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { flexibleHeight_ = v; }
    int32_t LayoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int32_t v) { layoutPriority_ = v; }

    void AddToNode(UINode& node) override;

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f, minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f, preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f, flexibleHeight_ = -1.0f;
    // Above the 0 that Image and LayoutGroup report, so a size set here wins over theirs even when
    // it is smaller.
    int32_t layoutPriority_ = 1;
};

}  // namespace engine
