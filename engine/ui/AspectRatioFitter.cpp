/*
 * Resizes a rectangle so that width divided by height equals the stored ratio. UpdateRect reads
 * the current size of the element or its parent and writes the result back through the
 * RectTransform.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"

namespace engine {

void AspectRatioFitter::SetAspectRatio(float r) {
    // Written as a negation so that NaN is refused too; UpdateRect divides by the ratio.
    if (!(r > 0.0f)) {
        Log::Errorf("AspectRatioFitter '{}': the ratio must be positive, got {}", Name(), r);
        return;
    }
    ratio_ = r;
}

void AspectRatioFitter::AddToNode(UINode& node) { UINode::Claim(node.aspectFitter, this); }

void AspectRatioFitter::UpdateRect() {
    RectTransform* rt = GetRectTransform();
    switch (mode_) {
        case AspectMode::None: return;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->GetRect().height * ratio_);
            return;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->GetRect().width / ratio_);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Vector2 parentSize;
            if (const RectTransform* p = rt->ParentRect()) parentSize = p->GetRect().Size();
            // Stretched over the parent, then one side shrunk (fit) or grown (envelop).
            Vector2 sd;
            // Parent 200x100, ratio 1: fitting gives sd.x = 100 - 200 = -100, a 100x100 square;
            // enveloping gives sd.y = 200 - 100 = 100, a 200x200 square.
            if ((parentSize.y * ratio_ < parentSize.x) ^ (mode_ == AspectMode::FitInParent))
                sd.y = parentSize.x / ratio_ - parentSize.y;
            else
                sd.x = parentSize.y * ratio_ - parentSize.x;
            rt->Set(Vector2::Zero(), Vector2::One(), rt->Pivot(), Vector2::Zero(), sd);
            return;
        }
    }
}

}  // namespace engine
