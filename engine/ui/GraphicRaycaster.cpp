/*
 * Finds the graphics of one canvas that lie under the pointer by walking the UI tree from the
 * raycaster's own object. A graphic must pass the flag, group, clip, rectangle and its own hit
 * test, in that order, before a result is appended.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIWalk.h"

namespace engine {

void GraphicRaycaster::AddToNode(UINode& node) { UINode::Claim(node.raycaster, this); }

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results,
                               int32_t canvasIndex) const {
    RectTransform* root = RectTransform::Find(GetGameObject());
    if (!root || !root->Node().canvas) return;
    const int32_t sortingOrder = root->Node().canvas->SortingOrder();
    const Vector2 p = data.Position();
    int32_t depth = 0;
    auto visit = [&](RectTransform& rt, const UINode& n, const UIWalkState& s) {
        Graphic* g = n.graphic;
        if (!g) return true;
        // Counted before the tests, so depth is the graphic's place among all graphics visited: if
        // only the third one is hit, its depth is 2.
        const int32_t d = depth++;
        if (!g->RaycastTarget() || !s.interactable || !s.blocksRaycasts) return true;
        if (s.clipped && !s.clip.Contains(p)) return true;
        if (!RectTransformUtility::RectangleContainsScreenPoint(rt, p) || !g->Raycast(p)) return true;
        RaycastResult r;
        r.gameObject = rt.GetGameObject();
        r.graphic = g;
        r.depth = d;
        r.sortingOrder = sortingOrder;
        r.canvasIndex = canvasIndex;
        r.screenPosition = p;
        r.worldPosition = {p.x, p.y, rt.GetTransform()->Position().z};
        results.push_back(r);
        return true;
    };
    WalkUI(*root, UIWalkState{}, visit);
}

}  // namespace engine
