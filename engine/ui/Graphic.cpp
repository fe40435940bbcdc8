/*
 * Holds an element's own colour and a separate fade tint, and multiplies the two for drawing.
 * CrossFadeColor records a fade from the current tint and registers it with the UI module, after
 * which AdvanceFade moves the tint until it returns false. Setting the tint or its alpha directly
 * ends a running fade, so the fade cannot overwrite the new value.
 */
#include "engine/ui/Graphic.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UINode.h"

namespace engine {

void Graphic::AddToNode(UINode& node) { UINode::Claim(node.graphic, this); }

void Graphic::SetCanvasRendererColor(const engine::Color& c) {
    tint_ = c;
    tween_.active = false;
}

void Graphic::SetAlpha(float a) {
    tint_.a = a;
    tween_.active = false;
}

void Graphic::CrossFadeColor(const engine::Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
    if (!useRGB && !useAlpha) return;
    const engine::Color current = tint_;
    // Only the channels being faded are compared. A target that already matches them stops a
    // running fade and leaves the tint where it is.
    const bool same = (!useRGB || (current.r == target.r && current.g == target.g && current.b == target.b)) &&
                      (!useAlpha || current.a == target.a);
    if (same) {
        tween_.active = false;
        return;
    }
    tween_ = Fade{true, ignoreTimeScale, useAlpha, useRGB, duration, 0.0f, current, target};
    // An inactive graphic has nothing to animate it: it jumps to the end.
    if (duration <= 0.0f || !IsActiveAndEnabled()) {
        ApplyFade(1.0f);
        tween_.active = false;
        return;
    }
    if (UIModule* m = UIModule::Get()) m->RegisterFade(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The black RGB is a filler: with useRGB false it never reaches the tint.
    CrossFadeColor(engine::Color(0.0f, 0.0f, 0.0f, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::ApplyFade(float t) {
    // Interpolates between the stored end colours, not from the current tint, so repeated calls do
    // not compound.
    const engine::Color c = engine::Color::Lerp(tween_.from, tween_.to, t);
    if (tween_.useRGB) {
        tint_.r = c.r;
        tint_.g = c.g;
        tint_.b = c.b;
    }
    if (tween_.useAlpha) tint_.a = c.a;
}

bool Graphic::AdvanceFade(float deltaTime, float unscaledDeltaTime) {
    if (!tween_.active) return false;
    if (!IsActiveAndEnabled()) {
        ApplyFade(1.0f);
        tween_.active = false;
        return false;
    }
    tween_.elapsed += tween_.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    // Half a second into a two-second fade gives 0.25; clamping keeps a long frame from
    // overshooting the target.
    const float t = tween_.duration > 0.0f ? Mathf::Clamp01(tween_.elapsed / tween_.duration) : 1.0f;
    ApplyFade(t);
    if (t >= 1.0f) tween_.active = false;
    return tween_.active;
}

engine::Canvas* Graphic::GetCanvas() const {
    for (const Transform* t = GetTransform(); t; t = t->Parent()) {
        // Ancestors without a RectTransform or a canvas are passed over, and the search goes on
        // upwards.
        const RectTransform* rt = RectTransform::Find(t->GetGameObject());
        if (rt && rt->Node().canvas) return rt->Node().canvas;
    }
    return nullptr;
}

bool Graphic::Raycast(const Vector2&) const { return true; }

void Graphic::Draw(UIPainter&, float) {}

engine::Color Graphic::DrawColor(float inheritedAlpha) const {
    engine::Color c = color_ * tint_;
    c.a *= inheritedAlpha;
    return c;
}

}  // namespace engine
