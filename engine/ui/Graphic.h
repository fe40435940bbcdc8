#pragma once
// Base of everything the UI draws: colour, raycast target flag and the cross-fade tint
// (the colour the selectable transitions and CrossFadeAlpha animate, multiplied into the
// drawn colour).
#include <array>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
class UIPainter;

class Graphic : public UIBehaviour {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    const engine::Color& GetColor() const { return color_; }
    void SetColor(const engine::Color& c) { color_ = c; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // The cross-fade tint (white and opaque unless faded).
    const engine::Color& CanvasRendererColor() const { return tint_; }
    void SetCanvasRendererColor(const engine::Color& c);
    float GetAlpha() const { return tint_.a; }
    void SetAlpha(float a);
    void CrossFadeColor(const engine::Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool IsFading() const { return tween_.active; }
    // Advances a running fade (UI module, once per frame). False once it has finished.
    bool AdvanceFade(float deltaTime, float unscaledDeltaTime);

    // The nearest canvas at or above this object.
    engine::Canvas* GetCanvas() const;
    // Sizes the rectangle to the content's natural size (sprites); nothing by default.
    virtual void SetNativeSize() {}
    // Extra hit test after the rectangle test (screen point).
    virtual bool Raycast(const Vector2& screenPoint) const;
    // Draws with the alpha inherited from canvas groups.
    virtual void Draw(UIPainter& painter, float inheritedAlpha);

    // Drawing and layout run every frame, so these only exist for game code that calls them.
    void SetAllDirty() {}
    void SetVerticesDirty() {}
    void SetLayoutDirty() {}

    void AddToNode(UINode& node) override;

protected:
    engine::Color DrawColor(float inheritedAlpha) const;
    // Screen point of a local point of this element.
    static Vector2 ToScreen(const Matrix4x4& localToWorld, float x, float y) {
        const Vector3 w = localToWorld.MultiplyPoint3x4({x, y, 0.0f});
        return {w.x, w.y};
    }

private:
    struct Fade {
        bool active = false;
        bool ignoreTimeScale = false;
        bool useAlpha = true;
        bool useRGB = true;
        float duration = 0.0f;
        float elapsed = 0.0f;
        engine::Color from, to;
    };
    void ApplyFade(float t);

    engine::Color color_ = engine::Color::White();
    engine::Color tint_ = engine::Color::White();
    bool raycastTarget_ = true;
    NotCopied<Fade> tween_;  // a fade belongs to the live object, not to its copies
};

}  // namespace engine
