#include "content/weapons/WeaponIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace

std::shared_ptr<engine::Sprite> WeaponIcons::Silhouette(std::string_view name, std::initializer_list<Stroke> strokes) {
    std::vector<engine::Color> pixels(size_t(kSize * kSize), engine::Color(1, 1, 1, 0));
    const float pixel = 1.f / float(kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const Vector2 p((float(x) + 0.5f) * pixel, (float(y) + 0.5f) * pixel);
            // Painted in order: the last stroke over a pixel decides its shade, so each stroke
            // keeps a darker rim over the ones before it; a pixel-wide soft outer edge.
            float alpha = 0, shade = 0.95f;
            for (const Stroke& s : strokes) {
                const float d = Outside(s, p);
                const float cover = std::clamp(0.5f - d / pixel, 0.f, 1.f);
                if (cover <= 0) continue;
                alpha = std::max(alpha, cover);
                shade = d > -1.5f * pixel ? 0.5f : 0.95f;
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
