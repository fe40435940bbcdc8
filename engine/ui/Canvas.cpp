/*
 * Fits a root canvas to the screen and answers questions about canvas nesting. UpdateRootRect
 * turns the stored scale factor into a transform scale and a rectangle size, so a factor set after
 * it has run shows at its next call. Nesting is found by walking up the parents and looking at the
 * canvas slot of their UI nodes.
 */
#include "engine/ui/Canvas.h"

#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UINode.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    // Warns once per canvas, however often the mode changes.
    if (mode != RenderMode::ScreenSpaceOverlay && !runtime_.warnedMode) {
        runtime_.warnedMode = true;
        Log::Warningf("Canvas '{}': only screen-space overlay canvases are supported; drawing it as an overlay",
                      Name());
    }
}

void Canvas::SetScaleFactor(float s) {
    // Also refuses NaN; UpdateRootRect divides by this factor.
    if (!(s > 0.0f)) {
        Log::Errorf("Canvas '{}': scale factor must be positive, got {}", Name(), s);
        return;
    }
    scaleFactor_ = s;
}

void Canvas::AddToNode(UINode& node) { UINode::Claim(node.canvas, this); }

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent()) {
        const RectTransform* rt = RectTransform::Find(t->GetGameObject());
        // Parents without a RectTransform are passed over, not treated as the end of the search.
        if (rt && rt->Node().canvas) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() const {
    // Starts at this canvas and keeps overwriting, so the last match, the outermost, wins.
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent()) {
        const RectTransform* rt = RectTransform::Find(t->GetGameObject());
        if (rt && rt->Node().canvas) root = rt->Node().canvas;
    }
    return root;
}

engine::Rect Canvas::PixelRect() const {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    if (!rt) return {0.0f, 0.0f, float(Screen::Width()), float(Screen::Height())};
    std::array<Vector3, 4> c;
    rt->GetWorldCorners(c);
    return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

void Canvas::ForceUpdateCanvases() {
    if (UIModule* m = UIModule::Get()) m->UpdateCanvases();
}

void Canvas::UpdateRootRect(int32_t screenWidth, int32_t screenHeight) {
    RectTransform* rt = GetRectTransform();
    Transform* t = GetTransform();
    const float s = scaleFactor_;
    const Vector3 scale{s, s, s};
    const Vector3 ls = t->LocalScale();
    // Transform values are written only when they differ, which avoids needless changes on the
    // frames where nothing moved.
    if (ls.x != s || ls.y != s || ls.z != s) t->SetLocalScale(scale);
    const Quaternion r = t->LocalRotation();
    if (r.x != 0.0f || r.y != 0.0f || r.z != 0.0f || r.w != 1.0f) t->SetLocalRotation(Quaternion::Identity());
    const Vector3 centre{screenWidth * 0.5f, screenHeight * 0.5f, 0.0f};
    const Vector3 p = t->Position();
    if (p.x != centre.x || p.y != centre.y || p.z != centre.z) t->SetPosition(centre);
    rt->Sync();
    const Vector2 size{screenWidth / s, screenHeight / s};
    // At 1920x1080 with factor 2 the size is 960x540, which the scale brings back to the full
    // screen. The anchored position is read after Sync and passed back, so the centre set above is
    // kept.
    rt->Set(Vector2::Zero(), Vector2::Zero(), {0.5f, 0.5f}, rt->AnchoredPosition(), size);
}

}  // namespace engine
