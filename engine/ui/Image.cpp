/*
 * Draws a sprite, or a plain coloured rectangle when there is none, and reports the sizes that
 * layout needs. Draw settles the colour and rectangle, then picks a routine by image type: a
 * single quad, nine bordered pieces, repeated tiles or a partial fill. These work in local
 * coordinates, and points are transformed just before they go to the painter. Borders, tiles,
 * preferred size and native size all divide sprite pixels by PixelsPerUnit, so they share one
 * scale.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UINode.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

constexpr int32_t kMaxTiles = 1024;

Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Texture coordinates of a local point, mapping the rectangle onto the sprite's rect.
struct UvMap {
    Rect r;
    Vector2 uv0, uv1;
    Vector2 operator()(const Vector2& p) const {
        // A rectangle with no width or height maps to the first texture corner on that axis
        // instead of dividing by zero.
        const Vector2 t{r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
        return Lerp2(uv0, uv1, t);
    }
};

void QuadLocal(UIPainter& p, const Matrix4x4& m, float x0, float y0, float x1, float y1, const Vector2& uv0,
               const Vector2& uv1, const Texture2D* tex, const Color& c) {
    // Empty or inverted quads are dropped here, so callers may pass pieces of zero size, such as a
    // slice whose border is 0.
    if (x1 <= x0 || y1 <= y0) return;
    auto at = [&](float x, float y) {
        const Vector3 w = m.MultiplyPoint3x4({x, y, 0.0f});
        return Vector2{w.x, w.y};
    };
    // Positions and texture coordinates go round the quad in the same order and must stay paired.
    p.Quad({at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)},
           {Vector2{uv0.x, uv0.y}, Vector2{uv0.x, uv1.y}, Vector2{uv1.x, uv1.y}, Vector2{uv1.x, uv0.y}}, tex, c);
}

// From origin o along unit direction d to the edge of r (o inside or on r).
Vector2 ToEdge(const Rect& r, const Vector2& o, const Vector2& d) {
    constexpr float eps = 1e-6f;
    // Takes the nearest edge that the ray meets. From the centre of a 100 by 50 rectangle along
    // (0.6, 0.8), the side is 83.3 away and the top 31.25, so the ray ends on the top edge.
    // Components near zero are skipped, as they would divide by almost nothing.
    float t = Mathf::Infinity;
    if (d.x > eps) t = Mathf::Min(t, (r.XMax() - o.x) / d.x);
    if (d.x < -eps) t = Mathf::Min(t, (r.XMin() - o.x) / d.x);
    if (d.y > eps) t = Mathf::Min(t, (r.YMax() - o.y) / d.y);
    if (d.y < -eps) t = Mathf::Min(t, (r.YMin() - o.y) / d.y);
    // A ray that leaves the rectangle at once, or has no direction, ends at its origin.
    if (!(t > 0.0f) || t == Mathf::Infinity) t = 0.0f;
    return o + d * t;
}

Vector2 Rotate(const Vector2& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

std::shared_ptr<engine::Sprite> Image::LoadSprite(std::string_view resourceName) {
    auto sprite = engine::Sprite::FromTexture(Texture2D::Load(resourceName));
    sprite->SetName(std::string(resourceName));
    return sprite;
}

void Image::AddToNode(UINode& node) {
    Graphic::AddToNode(node);
    // Besides taking the node's graphic slot, the image joins its layout elements.
    node.AddLayoutElement(this);
}

void Image::SetFillMethod(FillMethod m) {
    // The origin number names a different edge or corner for each method, so it is reset when the
    // method changes and kept when the same one is set again.
    if (m != fillMethod_) fillOrigin_ = 0;
    fillMethod_ = m;
}

void Image::SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

bool Image::HasBorder() const {
    const auto& s = OverrideSprite();
    if (!s) return false;
    const Vector4 b = s->Border();
    return b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f;
}

float Image::PixelsPerUnit() const {
    const auto& s = OverrideSprite();
    float ref = 100.0f;
    if (const engine::Canvas* c = GetCanvas()) ref = c->ReferencePixelsPerUnit();
    const float spritePpu = s ? s->PixelsPerUnit() : 100.0f;
    // This is a divisor from sprite pixels to local units: a sprite at 200 on a canvas at 100,
    // with multiplier 1, gives 2, so 64 pixels become 32 units.
    return spritePpu / ref * ppuMultiplier_;
}

float Image::PreferredSize(int axis) const {
    const auto& s = OverrideSprite();
    if (!s) return 0.0f;
    const float ppu = PixelsPerUnit();
    // These types can stretch or repeat their middle, so only the borders count: 10 left and 10
    // right at a scale of 1 prefer a width of 20.
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        const Vector4 b = s->Border();
        return (axis == 0 ? b.x + b.z : b.y + b.w) / ppu;
    }
    return (axis == 0 ? s->GetRect().width : s->GetRect().height) / ppu;
}

void Image::SetNativeSize() {
    const auto& s = OverrideSprite();
    if (!s) return;
    RectTransform* rt = GetRectTransform();
    const float ppu = PixelsPerUnit();
    // Both anchors go to the same point, so the size given is the whole size and not an addition
    // to the parent's span.
    rt->Set(rt->AnchorMin(), rt->AnchorMin(), rt->Pivot(), rt->AnchoredPosition(),
            {s->GetRect().width / ppu, s->GetRect().height / ppu});
}

Rect Image::DrawRect() const {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    Rect r = rt->GetRect();
    const auto& s = OverrideSprite();
    if (!preserveAspect_ || !s || (type_ != Type::Simple && type_ != Type::Filled)) return r;
    const Vector2 size = s->GetRect().Size();
    // Sizes of zero or less would break the ratios below, so the rectangle stays as it is.
    if (size.x <= 0.0f || size.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = size.x / size.y, rectRatio = r.width / r.height;
    const Vector2 pivot = rt->Pivot();
    // Shrinks the side that is too long and splits the freed space by the pivot. A 200 by 100
    // sprite in a 100 by 100 rectangle gets height 50, and with pivot 0.5 it moves up by 25.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

bool Image::Raycast(const Vector2& screenPoint) const {
    // Without a threshold the earlier rectangle test is enough, and the texture is not read.
    if (alphaHitThreshold_ <= 0.0f) return true;
    const auto& s = OverrideSprite();
    if (!s || !s->GetTexture()) return true;
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, nullptr, local)) return false;
    const Rect r = DrawRect();
    // The margins left by a preserved aspect ratio do not count as hits.
    if (!r.Contains(local)) return false;
    const Vector4 uv = s->UV();
    const UvMap map{r, {uv.x, uv.y}, {uv.z, uv.w}};
    const Vector2 t = map(local);
    return s->GetTexture()->GetPixelBilinear(t.x, t.y).a >= alphaHitThreshold_;
}

void Image::Draw(UIPainter& p, float inheritedAlpha) {
    const engine::Color c = DrawColor(inheritedAlpha);
    if (c.a <= 0.0f) return;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    const Rect r = DrawRect();
    // The other routines read the sprite without checking it, so an image without one must leave
    // here, whatever its type.
    if (!OverrideSprite()) {
        DrawSimple(p, m, r, c);
        return;
    }
    switch (type_) {
        case Type::Simple: DrawSimple(p, m, r, c); return;
        case Type::Sliced:
            if (HasBorder()) DrawSliced(p, m, r, c);
            else DrawSimple(p, m, r, c);
            return;
        case Type::Tiled: DrawTiled(p, m, r, c); return;
        case Type::Filled: DrawFilled(p, m, r, c); return;
    }
}

void Image::DrawSimple(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const {
    const auto& s = OverrideSprite();
    // Without a sprite the quad goes out with a null texture and the full 0 to 1 range.
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    const Texture2D* tex = nullptr;
    if (s) {
        uv = s->UV();
        tex = s->GetTexture().get();
    }
    QuadLocal(p, m, r.XMin(), r.YMin(), r.XMax(), r.YMax(), {uv.x, uv.y}, {uv.z, uv.w}, tex, c);
}

void Image::DrawSliced(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const {
    const auto& s = OverrideSprite();
    const Texture2D* tex = s->GetTexture().get();
    const Vector4 outer = s->UV();
    const Vector4 b = s->Border();
    const float tw = float(tex->Width()), th = float(tex->Height());
    // Border pixels are turned into texture coordinates: 16 pixels of a 128-pixel texture lie
    // 0.125 in from the edge. These stay unscaled when the drawn borders shrink below, so the
    // whole border is still shown, only smaller.
    const Vector4 inner{outer.x + b.x / tw, outer.y + b.y / th, outer.z - b.z / tw, outer.w - b.w / th};
    const float ppu = PixelsPerUnit();
    Vector4 border{b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
    // Borders wider than the rectangle shrink in proportion.
    for (int axis = 0; axis < 2; ++axis) {
        const float combined = axis == 0 ? border.x + border.z : border.y + border.w;
        const float size = axis == 0 ? r.width : r.height;
        if (combined > 0.0f && size < combined) {
            // Borders of 30 and 10 in a width of 20 give a factor of 0.5, so they become 15 and 5
            // and the middle column has no width left.
            const float k = size / combined;
            if (axis == 0) {
                border.x *= k;
                border.z *= k;
            } else {
                border.y *= k;
                border.w *= k;
            }
        }
    }
    // Four cut lines on each axis bound three pieces. Positions and texture coordinates share an
    // index, so piece xi runs from entry xi to xi + 1 in both.
    const float xs[4] = {r.XMin(), r.XMin() + border.x, r.XMax() - border.z, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + border.y, r.YMax() - border.w, r.YMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            if (!fillCenter_ && xi == 1 && yi == 1) continue;
            QuadLocal(p, m, xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}, tex, c);
        }
}

void Image::DrawTiled(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const {
    const auto& s = OverrideSprite();
    const Texture2D* tex = s->GetTexture().get();
    const Vector4 uv = s->UV();
    const float ppu = PixelsPerUnit();
    const float tileW = s->GetRect().width / ppu, tileH = s->GetRect().height / ppu;
    if (tileW <= 0.0f || tileH <= 0.0f) return;
    // Rounds up so that a partial tile covers the remainder: a width of 250 with tiles of 100
    // needs 3.
    const int32_t nx = Mathf::CeilToInt(r.width / tileW), ny = Mathf::CeilToInt(r.height / tileH);
    // Multiplied in 64 bits, since two large counts could overflow 32 bits and slip under the
    // limit.
    if (int64_t(nx) * ny > kMaxTiles) {
        DrawSimple(p, m, r, c);  // too many tiles to be worth drawing one by one
        return;
    }
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const float x0 = r.XMin() + float(i) * tileW, y0 = r.YMin() + float(j) * tileH;
            const float x1 = Mathf::Min(x0 + tileW, r.XMax()), y1 = Mathf::Min(y0 + tileH, r.YMax());
            // A tile cut off at the far edge shows the same fraction of the sprite, so it is
            // cropped and not squeezed: 50 units of a 100-unit tile use half the texture width.
            const Vector2 uv1{uv.x + (uv.z - uv.x) * (x1 - x0) / tileW, uv.y + (uv.w - uv.y) * (y1 - y0) / tileH};
            QuadLocal(p, m, x0, y0, x1, y1, {uv.x, uv.y}, uv1, tex, c);
        }
}

void Image::DrawFilled(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const {
    if (fillAmount_ <= 0.0f) return;
    const auto& s = OverrideSprite();
    const Texture2D* tex = s->GetTexture().get();
    const Vector4 uv = s->UV();
    const float f = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            const bool right = fillOrigin_ == int32_t(OriginHorizontal::Right);
            // The rectangle and the texture range are cut by the same fraction, so the sprite is
            // uncovered and not squashed: at 0.25, a width of 200 shows 50 units and a quarter of
            // the texture.
            const float w = r.width * f, du = (uv.z - uv.x) * f;
            if (right) QuadLocal(p, m, r.XMax() - w, r.YMin(), r.XMax(), r.YMax(), {uv.z - du, uv.y}, {uv.z, uv.w}, tex, c);
            else QuadLocal(p, m, r.XMin(), r.YMin(), r.XMin() + w, r.YMax(), {uv.x, uv.y}, {uv.x + du, uv.w}, tex, c);
            return;
        }
        case FillMethod::Vertical: {
            const bool top = fillOrigin_ == int32_t(OriginVertical::Top);
            const float h = r.height * f, dv = (uv.w - uv.y) * f;
            if (top) QuadLocal(p, m, r.XMin(), r.YMax() - h, r.XMax(), r.YMax(), {uv.x, uv.w - dv}, {uv.z, uv.w}, tex, c);
            else QuadLocal(p, m, r.XMin(), r.YMin(), r.XMax(), r.YMin() + h, {uv.x, uv.y}, {uv.z, uv.y + dv}, tex, c);
            return;
        }
        default:
            // A full radial fill is the whole rectangle, so one quad does. It also keeps
            // DrawRadial below a full turn, where the first and last edges would coincide.
            if (f >= 1.0f) DrawSimple(p, m, r, c);
            else DrawRadial(p, m, r, c);
            return;
    }
}

void Image::DrawRadial(UIPainter& p, const Matrix4x4& m, const Rect& r, const engine::Color& c) const {
    const auto& s = OverrideSprite();
    const Vector4 uv = s->UV();
    const UvMap map{r, {uv.x, uv.y}, {uv.z, uv.w}};
    // Centre of the sweep and its starting direction (for a clockwise fill).
    Vector2 o, start;
    float total = 360.0f;
    const Vector2 mn = r.Min(), mx = r.Max(), ctr = r.Center();
    switch (fillMethod_) {
        case FillMethod::Radial90: {
            total = 90.0f;
            // Each start runs along the edge from which a clockwise quarter turn sweeps the
            // rectangle. At the lower left corner it points up and turns to the right.
            static const Vector2 starts[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
            const int32_t i = Mathf::Clamp(fillOrigin_, 0, 3);
            o = corners[i];
            start = starts[i];
            break;
        }
        case FillMethod::Radial180: {
            total = 180.0f;
            static const Vector2 starts[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            // A half turn is centred on the middle of an edge and starts along that edge.
            const Vector2 mids[4] = {{ctr.x, mn.y}, {mn.x, ctr.y}, {ctr.x, mx.y}, {mx.x, ctr.y}};
            const int32_t i = Mathf::Clamp(fillOrigin_, 0, 3);
            o = mids[i];
            start = starts[i];
            break;
        }
        default: {
            static const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            o = ctr;
            start = starts[Mathf::Clamp(fillOrigin_, 0, 3)];
            break;
        }
    }
    // Clockwise turns negative in a y-up frame; a counter-clockwise fill covers the same
    // wedge from its other end.
    const float sign = fillClockwise_ ? -1.0f : 1.0f;
    // For a quarter fill from the lower left corner, the start turns from up to right, and the
    // sweep then climbs back towards up.
    if (!fillClockwise_) start = Rotate(start, -total * Mathf::Deg2Rad);
    const float sweep = total * fillAmount_ * Mathf::Deg2Rad;
    // At most six points are used: the two ends of the wedge and four corners.
    Vector2 rim[8], rimUv[8];
    int32_t n = 0;
    rim[n++] = ToEdge(r, o, start);
    // Rectangle corners inside the wedge, in sweep order.
    float cornerAt[4];
    Vector2 cornerPt[4];
    int32_t nc = 0;
    const Vector2 all[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    for (const Vector2& q : all) {
        const Vector2 v = q - o;
        // A quarter fill is centred on a corner, which has no direction from itself. The fan
        // already has that point as its centre.
        if (v.SqrMagnitude() < 1e-8f) continue;
        // The cross and dot products give the signed angle from the start, and the sign makes it
        // grow in the fill direction. In a square filled clockwise from the lower left, the
        // opposite corner comes out at 45 degrees, so it is inside once the fill passes 0.5.
        float a = std::atan2(start.x * v.y - start.y * v.x, Vector2::Dot(start, v)) * sign;
        // A corner just behind the start is reached late in the sweep, so its angle wraps to just
        // under a full turn.
        if (a < 0.0f) a += 2.0f * Mathf::PI;
        // Corners lying on either end of the wedge are left out, because ToEdge already supplies
        // those points.
        if (a > 1e-5f && a < sweep - 1e-5f) {
            cornerAt[nc] = a;
            cornerPt[nc++] = q;
        }
    }
    // Corners are listed from the lower left, not from the start of the sweep. Sorting them by
    // angle keeps the rim in order, without which the fan's triangles would overlap.
    for (int32_t i = 1; i < nc; ++i)
        for (int32_t j = i; j > 0 && cornerAt[j] < cornerAt[j - 1]; --j) {
            std::swap(cornerAt[j], cornerAt[j - 1]);
            std::swap(cornerPt[j], cornerPt[j - 1]);
        }
    for (int32_t i = 0; i < nc; ++i) rim[n++] = cornerPt[i];
    rim[n++] = ToEdge(r, o, Rotate(start, sign * sweep));
    Vector2 screen[8];
    for (int32_t i = 0; i < n; ++i) {
        // Texture coordinates come from the local point, before the transform, so rotating or
        // scaling the element does not shift the sprite inside it.
        rimUv[i] = map(rim[i]);
        const Vector3 w = m.MultiplyPoint3x4({rim[i].x, rim[i].y, 0.0f});
        screen[i] = {w.x, w.y};
    }
    const Vector3 ow = m.MultiplyPoint3x4({o.x, o.y, 0.0f});
    p.Fan({ow.x, ow.y}, map(o), screen, rimUv, n, s->GetTexture().get(), c);
}

}  // namespace engine
