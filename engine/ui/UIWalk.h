#pragma once
// Depth-first walk of a canvas subtree (parents before children, siblings in order, so a
// later element lies on top), carrying canvas-group state and mask clipping downwards.
#include <array>

#include "engine/math/Rect.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"

namespace engine {

struct UIWalkState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // screen pixels, valid when clipped
};

// Screen-space bounds of a rectangle (overlay canvases: world x, y are screen pixels).
inline Rect ScreenBounds(const RectTransform& rt) {
    std::array<Vector3, 4> c;
    rt.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = Mathf::Min(x0, p.x);
        x1 = Mathf::Max(x1, p.x);
        y0 = Mathf::Min(y0, p.y);
        y1 = Mathf::Max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

inline void ApplyCanvasGroup(UIWalkState& s, const CanvasGroup& g) {
    if (g.IgnoreParentGroups()) {
        s.alpha = g.Alpha();
        s.interactable = g.Interactable();
        s.blocksRaycasts = g.BlocksRaycasts();
    } else {
        s.alpha *= g.Alpha();
        s.interactable = s.interactable && g.Interactable();
        s.blocksRaycasts = s.blocksRaycasts && g.BlocksRaycasts();
    }
}

inline void ApplyClip(UIWalkState& s, const Rect& r) {
    if (!s.clipped) {
        s.clipped = true;
        s.clip = r;
        return;
    }
    const float x0 = Mathf::Max(s.clip.XMin(), r.XMin()), x1 = Mathf::Min(s.clip.XMax(), r.XMax());
    const float y0 = Mathf::Max(s.clip.YMin(), r.YMin()), y1 = Mathf::Min(s.clip.YMax(), r.YMax());
    s.clip = Rect::MinMaxRect(x0, y0, Mathf::Max(x0, x1), Mathf::Max(y0, y1));
}

// visit(RectTransform&, const UINode&, const UIWalkState&) returns false to skip the subtree.
template <typename F>
void WalkUI(RectTransform& rt, const UIWalkState& inherited, F& visit) {
    const UINode& n = rt.Node();
    UIWalkState s = inherited;
    if (n.canvasGroup) ApplyCanvasGroup(s, *n.canvasGroup);
    if (!visit(rt, n, s)) return;
    if (n.mask || n.rectMask) {
        Rect r = ScreenBounds(rt);
        if (n.rectMask) {
            // Padding is in the mask's units; the canvas scale turns it into pixels.
            const Vector4 p = n.rectMask->Padding();
            const float k = rt.GetTransform()->LossyScale().x;
            r = Rect::MinMaxRect(r.XMin() + p.x * k, r.YMin() + p.y * k, r.XMax() - p.z * k, r.YMax() - p.w * k);
        }
        ApplyClip(s, r);
    }
    const auto& children = rt.GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* go = children[i]->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        if (RectTransform* child = RectTransform::Find(go)) WalkUI(*child, s, visit);
    }
}

}  // namespace engine
