/*
 * Paints a red vignette into a texture pixel by pixel and shows it on a canvas of its own.
 * Distance from the centre gives the opacity, noise thickens it in patches, and that opacity also
 * picks the shade. The image is tinted to zero alpha, so it stays unseen until something raises
 * that alpha.
 */
#include "content/ui/BloodScreenContent.h"

#include <algorithm>
#include <cmath>

#include "content/ui/UIWidgets.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "game/player/HitEffects.h"

namespace Game::UI {

namespace {

// Smooth step from 0 to 1, flat at both ends so the red has no hard rim; from and to must differ,
// or this divides by zero. Ramp(0.45, 1.15, 0.8) has t = 0.5 and gives 0.25 * 2 = 0.5.
float Ramp(float from, float to, float x) {
    const float t = engine::Mathf::Clamp01((x - from) / (to - from));
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::shared_ptr<engine::Texture2D> MakeBloodVignette(int32_t width, int32_t height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    const engine::Color bright(0.72f, 0.04f, 0.03f, 1.0f), dark(0.4f, 0.0f, 0.01f, 1.0f);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / float(width) * 2.0f - 1.0f, v = (y + 0.5f) / float(height) * 2.0f - 1.0f;
            // Stretched over the screen, the ellipse follows its shape.
            const float edge = Ramp(0.45f, 1.15f, std::sqrt(u * u + v * v));
            // Smears: coarse noise thickens the red in patches.
            const float smear = Ramp(0.3f, 0.8f, engine::Mathf::PerlinNoise(x * 0.045f + 3.7f, y * 0.045f + 11.2f));
            // Multiplying keeps the middle clear, since noise cannot lift an edge of 0. The factor
            // runs from 0.75 to 1.25: an edge of 0.9 with full smear gives 1.125, clamped to 1.
            const float alpha = engine::Mathf::Clamp01(edge * (0.75f + 0.5f * smear));
            engine::Color c = engine::Color::Lerp(bright, dark, alpha);
            c.a = alpha;
            texture->SetPixel(x, y, c);
        }
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->SetName("BloodScreen");
    texture->Apply();
    return texture;
}

engine::GameObject* AddBloodScreen() {
    namespace W = Game::Content::UIWidgets;
    // Under the game screen (10): the counters and buttons stay readable over the red.
    engine::GameObject* canvas = W::MakeCanvas("BloodScreenCanvas", 5);
    engine::GameObject* go = W::MakeRect("BloodScreen", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprite::FromTexture(MakeBloodVignette(256, 144)));
    image->SetColor(engine::Color(1, 1, 1, 0));
    // Never in the way of a tap.
    image->SetRaycastTarget(false);
    go->AddComponent<Character::Extras::BloodScreenSplash>();
    return go;
}

}  // namespace Game::UI
