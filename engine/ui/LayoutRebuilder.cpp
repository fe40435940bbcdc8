/*
 * Walks the active RectTransform tree with Gather and Place for axis 0, then again for axis 1.
 * Gather has each node's layout elements compute their inputs; Place lets a node settle its own
 * rectangle before its group arranges the children. Results pass between the steps through state
 * kept in the elements and the RectTransforms.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/object/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"

namespace engine {
namespace {

// A child that is inactive or has no RectTransform is passed over together with everything below
// it.
template <typename F>
void ForEachActiveChild(RectTransform& rt, F&& f) {
    const auto& children = rt.GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* go = children[i]->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        if (RectTransform* child = RectTransform::Find(go)) f(*child);
    }
}

void Gather(RectTransform& rt, int axis) {
    // Children go first so that a parent's elements can build on sizes already computed in this
    // pass.
    ForEachActiveChild(rt, [axis](RectTransform& c) { Gather(c, axis); });
    const UINode& n = rt.Node();
    for (int i = 0; i < n.layoutElementCount; ++i) {
        ILayoutElement* e = n.layoutElements[size_t(i)];
        if (axis == 0) e->CalculateLayoutInputHorizontal();
        else e->CalculateLayoutInputVertical();
    }
}

void Place(RectTransform& rt, int axis) {
    // The aspect fitter takes no axis and so runs in both passes; the size fitter and the group
    // act on one axis at a time.
    const UINode& n = rt.Node();
    // Self controllers first, then the group that places the children.
    if (n.aspectFitter) n.aspectFitter->UpdateRect();
    if (n.sizeFitter) {
        if (axis == 0) n.sizeFitter->SetLayoutHorizontal();
        else n.sizeFitter->SetLayoutVertical();
    }
    if (n.layoutGroup) {
        if (axis == 0) n.layoutGroup->SetLayoutHorizontal();
        else n.layoutGroup->SetLayoutVertical();
    }
    // Comes last because the children start from the rectangles this node and its group have just
    // set.
    ForEachActiveChild(rt, [axis](RectTransform& c) { Place(c, axis); });
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    if (!root.GetGameObject()->ActiveInHierarchy()) return;
    Gather(root, 0);
    Place(root, 0);
    Gather(root, 1);
    Place(root, 1);
}

}  // namespace engine
