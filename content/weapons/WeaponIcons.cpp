#include "content/weapons/WeaponIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/MeshBuilder.h"
#include "content/ui/UIWidgets.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

namespace Content {

using engine::Vector2;

namespace {

// Distance outside a stroke (negative inside).
float Outside(const WeaponIcons::Stroke& s, Vector2 p) {
    const Vector2 ab = s.b - s.a;
    const float len2 = Vector2::Dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(Vector2::Dot(p - s.a, ab) / len2, 0.f, 1.f) : 0.f;
    const Vector2 d = p - (s.a + ab * t);
    return std::sqrt(Vector2::Dot(d, d)) - (s.ra + (s.rb - s.ra) * t);
}

// Shade of an icon pixel: light inside, darker on the rim.
constexpr float kInside = 0.95f, kRim = 0.5f;

}  // namespace

std::shared_ptr<engine::Sprite> WeaponIcons::Profile(std::string_view name, const MeshBuilder& mesh) {
    std::vector<engine::Color> pixels(size_t(kSize * kSize), engine::Color(1, 1, 1, 0));
    const std::vector<engine::Vector3>& v = mesh.Vertices();
    if (v.empty()) return Game::Content::UIWidgets::MakeSprite(name, kSize, pixels);
    // The side view: z across, y up. A long thin outline lies corner to corner, as the bat
    // does, so it is drawn larger; the longer extent fills most of the square.
    float minZ = v[0].z, maxZ = v[0].z, minY = v[0].y, maxY = v[0].y;
    for (const engine::Vector3& p : v) {
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const float tilt = maxZ - minZ > 2.5f * (maxY - minY) ? 0.7f : 0.f;  // radians
    const float c = std::cos(tilt), sn = std::sin(tilt);
    auto turned = [&](const engine::Vector3& p) { return Vector2(p.z * c - p.y * sn, p.z * sn + p.y * c); };
    Vector2 lo = turned(v[0]), hi = lo;
    for (const engine::Vector3& p : v) {
        const Vector2 q = turned(p);
        lo = Vector2(std::min(lo.x, q.x), std::min(lo.y, q.y));
        hi = Vector2(std::max(hi.x, q.x), std::max(hi.y, q.y));
    }
    constexpr int32_t kSub = 4, kGrid = kSize * kSub;
    constexpr float kFill = 0.88f;
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    const float scale = kFill * float(kGrid) / extent;
    const Vector2 offset(0.5f * float(kGrid) - 0.5f * (lo.x + hi.x) * scale, 0.5f * float(kGrid) - 0.5f * (lo.y + hi.y) * scale);
    auto at = [&](const engine::Vector3& p) { return turned(p) * scale + offset; };
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    // Coverage on a finer grid, the triangles filled whichever way they wind.
    std::vector<uint8_t> covered(size_t(kGrid * kGrid), 0);
    for (int32_t sm = 0; sm < mesh.SubmeshCount(); ++sm) {
        const std::vector<int32_t>& idx = mesh.Indices(sm);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vector2 a = at(v[size_t(idx[i])]), b = at(v[size_t(idx[i + 1])]), c = at(v[size_t(idx[i + 2])]);
            const float area = cross(a, b, c);
            if (std::fabs(area) < 1e-6f) continue;  // seen edge on
            const int32_t x0 = std::max(0, int32_t(std::floor(std::min({a.x, b.x, c.x}))));
            const int32_t x1 = std::min(kGrid - 1, int32_t(std::ceil(std::max({a.x, b.x, c.x}))));
            const int32_t y0 = std::max(0, int32_t(std::floor(std::min({a.y, b.y, c.y}))));
            const int32_t y1 = std::min(kGrid - 1, int32_t(std::ceil(std::max({a.y, b.y, c.y}))));
            const float sign = area > 0 ? 1.f : -1.f;
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
                    if (sign * cross(a, b, p) >= 0 && sign * cross(b, c, p) >= 0 && sign * cross(c, a, p) >= 0)
                        covered[size_t(y * kGrid + x)] = 1;
                }
        }
    }
    std::vector<float> alpha(size_t(kSize * kSize), 0.f);
    for (int32_t y = 0; y < kGrid; ++y)
        for (int32_t x = 0; x < kGrid; ++x)
            if (covered[size_t(y * kGrid + x)]) alpha[size_t((y / kSub) * kSize + x / kSub)] += 1.f / float(kSub * kSub);
    auto solid = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && alpha[size_t(y * kSize + x)] >= 0.5f; };
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const float a = alpha[size_t(y * kSize + x)];
            if (a <= 0) continue;
            bool rim = false;
            for (int32_t dy = -1; dy <= 1 && !rim; ++dy)
                for (int32_t dx = -1; dx <= 1 && !rim; ++dx) rim = !solid(x + dx, y + dy);
            const float shade = rim ? kRim : kInside;
            pixels[size_t(y * kSize + x)] = engine::Color(shade, shade, shade, std::min(a, 1.f));
        }
    return Game::Content::UIWidgets::MakeSprite(name, kSize, pixels);
}

std::shared_ptr<engine::Sprite> WeaponIcons::Silhouette(std::string_view name, std::initializer_list<Stroke> strokes) {
    return Silhouette(name, std::span<const Stroke>(strokes.begin(), strokes.size()));
}

std::shared_ptr<engine::Sprite> WeaponIcons::Silhouette(std::string_view name, std::span<const Stroke> strokes) {
    std::vector<engine::Color> pixels(size_t(kSize * kSize), engine::Color(1, 1, 1, 0));
    const float pixel = 1.f / float(kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const Vector2 p((float(x) + 0.5f) * pixel, (float(y) + 0.5f) * pixel);
            // Painted in order: the last stroke over a pixel decides its shade, so each stroke
            // keeps a darker rim over the ones before it; a pixel-wide soft outer edge.
            float alpha = 0, shade = kInside;
            for (const Stroke& s : strokes) {
                const float d = Outside(s, p);
                const float cover = std::clamp(0.5f - d / pixel, 0.f, 1.f);
                if (cover <= 0) continue;
                alpha = std::max(alpha, cover);
                shade = d > -1.5f * pixel ? kRim : kInside;
            }
            pixels[size_t(y * kSize + x)] = engine::Color(shade, shade, shade, alpha);
        }
    return Game::Content::UIWidgets::MakeSprite(name, kSize, pixels);
}

std::shared_ptr<engine::Sprite> WeaponIcons::Fists() {
    // A clenched fist seen from the front: the wrist, the back of the hand, four curled
    // fingers side by side and the thumb folded across them.
    return Silhouette("FistsIcon", {{{0.50f, 0.15f}, {0.50f, 0.26f}, 0.1f, 0.12f},
                                    {{0.36f, 0.40f}, {0.64f, 0.40f}, 0.14f, 0.14f},
                                    {{0.27f, 0.50f}, {0.27f, 0.64f}, 0.065f, 0.065f},
                                    {{0.41f, 0.52f}, {0.41f, 0.70f}, 0.07f, 0.07f},
                                    {{0.55f, 0.52f}, {0.55f, 0.69f}, 0.07f, 0.07f},
                                    {{0.69f, 0.50f}, {0.69f, 0.63f}, 0.065f, 0.065f},
                                    {{0.24f, 0.40f}, {0.56f, 0.46f}, 0.065f, 0.055f}});
}

std::shared_ptr<engine::Sprite> WeaponIcons::Bat() {
    // Corner to corner: knob and thin handle low left, the fat barrel high right.
    return Silhouette("BatIcon", {{{0.14f, 0.14f}, {0.14f, 0.14f}, 0.05f, 0.05f},
                                  {{0.16f, 0.16f}, {0.45f, 0.45f}, 0.026f, 0.032f},
                                  {{0.45f, 0.45f}, {0.84f, 0.84f}, 0.032f, 0.075f}});
}

std::shared_ptr<engine::Sprite> WeaponIcons::PlasmaBlade() {
    // Corner to corner like the bat: the hilt low left, a cross guard, a long thin blade.
    return Silhouette("PlasmaBladeIcon", {{{0.12f, 0.12f}, {0.28f, 0.28f}, 0.04f, 0.04f},
                                          {{0.20f, 0.40f}, {0.40f, 0.20f}, 0.025f, 0.025f},
                                          {{0.32f, 0.32f}, {0.86f, 0.86f}, 0.035f, 0.02f}});
}

std::shared_ptr<engine::Sprite> WeaponIcons::EyeBeams() {
    // Two eyes up left, each with its dark pupil, throwing beams that widen down to the right.
    return Silhouette("EyeBeamsIcon", {{{0.22f, 0.72f}, {0.74f, 0.14f}, 0.015f, 0.06f},
                                       {{0.54f, 0.78f}, {0.90f, 0.34f}, 0.015f, 0.06f},
                                       {{0.12f, 0.74f}, {0.32f, 0.74f}, 0.09f, 0.09f},
                                       {{0.44f, 0.80f}, {0.64f, 0.80f}, 0.09f, 0.09f},
                                       {{0.22f, 0.74f}, {0.22f, 0.74f}, 0.025f, 0.025f},
                                       {{0.54f, 0.80f}, {0.54f, 0.80f}, 0.025f, 0.025f}});
}

std::shared_ptr<engine::Sprite> WeaponIcons::EmptySlot() {
    std::vector<engine::Color> pixels(size_t(kSize * kSize), engine::Color(1, 1, 1, 0));
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const float dx = (float(x) + 0.5f) / float(kSize) - 0.5f, dy = (float(y) + 0.5f) / float(kSize) - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (std::fabs(r - 0.36f) < 0.03f) pixels[size_t(y * kSize + x)] = engine::Color(1, 1, 1, 0.35f);
        }
    return Game::Content::UIWidgets::MakeSprite("EmptySlotIcon", kSize, pixels);
}

}  // namespace Content
