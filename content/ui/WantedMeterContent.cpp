#include "content/ui/WantedMeterContent.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/npc/FactionsContent.h"
#include "content/ui/UIWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/WantedMeter.h"
#include "game/npc/FactionsManager.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;

namespace {

constexpr int32_t kStars = GlobalComponent::FactionsManager::MaxWantedStars;
constexpr float kStarSize = 40.0f;
constexpr float kStarGap = 5.0f;
constexpr int32_t kStarPixels = 64;

using Polygon = std::array<engine::Vector2, 10>;

// A five-pointed star around (0.5, 0.5), one point up, in texture units.
Polygon StarPolygon(float outer, float inner) {
    Polygon p{};
    for (int i = 0; i < 10; ++i) {
        const float a = std::numbers::pi_v<float> * (0.5f + float(i) / 5.0f);
        const float r = (i % 2 == 0) ? outer : inner;
        p[size_t(i)] = {0.5f + r * std::cos(a), 0.5f + r * std::sin(a)};
    }
    return p;
}

bool Inside(const Polygon& p, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// A white star with a dark rim on a clear ground, smoothed by 4 x 4 samples per pixel; the
// image's colour tints the white part and leaves the rim dark.
std::shared_ptr<engine::Sprite> MakeStarSprite() {
    const Polygon rim = StarPolygon(0.49f, 0.20f);
    const Polygon body = StarPolygon(0.41f, 0.167f);
    const Color dark(0.08f, 0.08f, 0.1f, 1.0f);
    std::vector<Color> pixels(size_t(kStarPixels * kStarPixels));
    for (int32_t y = 0; y < kStarPixels; ++y)
        for (int32_t x = 0; x < kStarPixels; ++x) {
            int outer = 0, inner = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float u = (float(x) + (float(sx) + 0.5f) / 4.0f) / float(kStarPixels);
                    const float v = (float(y) + (float(sy) + 0.5f) / 4.0f) / float(kStarPixels);
                    outer += Inside(rim, u, v);
                    inner += Inside(body, u, v);
                }
            const float t = outer > 0 ? float(inner) / float(outer) : 0.0f;
            Color c = Color::Lerp(dark, Color::White(), t);
            c.a = float(outer) / 16.0f;
            pixels[size_t(y * kStarPixels + x)] = c;
        }
    return W::MakeSprite("WantedStar", kStarPixels, pixels);
}

}  // namespace

engine::GameObject* AddWantedMeter(engine::GameObject* hudParent) {
    const float rowWidth = float(kStars) * kStarSize + float(kStars - 1) * kStarGap;
    // Top left, under the pause button; the top centre is the danger banner's.
    engine::GameObject* root = W::MakePanel("WantedMeter", hudParent, {0, 1}, {0, 1}, {0, 1}, {20, -92},
                                            {rowWidth + 24, kStarSize + 26}, Color(0.03f, 0.04f, 0.08f, 0.88f));
    root->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // Wired before it wakes: waking subscribes the meter to its slider.
    root->SetActive(false);
    auto* meter = root->AddComponent<WantedMeter>();
    // The panel is nearly opaque so the stars read over any building; unlit stars are grey
    // shapes on it, lit ones gold.
    meter->DimColor = Color(0.36f, 0.38f, 0.44f, 1.0f);

    const std::shared_ptr<engine::Sprite> star = MakeStarSprite();
    for (int32_t i = 0; i < kStars; ++i) {
        const float x = -rowWidth * 0.5f + kStarSize * 0.5f + float(i) * (kStarSize + kStarGap);
        engine::GameObject* go =
            W::MakeRect("Star" + std::to_string(i + 1), root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -5},
                        {kStarSize, kStarSize});
        auto* image = go->AddComponent<engine::Image>();
        image->SetSprite(star);
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        image->SetColor(meter->DimColor);
        meter->Stars.emplace_back(image);
    }

    // The star count as the factions manager writes it; drawn only through the stars.
    engine::GameObject* counter = W::MakeRect("CopRelationSlider", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* stars = counter->AddComponent<engine::Slider>();
    stars->SetInteractable(false);
    meter->StarsSlider = stars;

    // How far the police standing has gone: a thin bar under the stars.
    engine::Slider* magnitude =
        W::MakeSlider("CopRelationSubSlider", root, {0.5f, 0}, {0, 10}, {rowWidth, 12}, Color(0.9f, 0.2f, 0.15f, 1));
    magnitude->SetInteractable(false);
    if (engine::RectTransform* handle = magnitude->HandleRect()) handle->GetGameObject()->SetActive(false);
    for (engine::Image* image : magnitude->GetGameObject()->GetComponentsInChildren<engine::Image>(true))
        image->SetRaycastTarget(false);

    root->SetActive(true);
    ::Content::AddFactionsManager(stars, magnitude);
    return root;
}

}  // namespace Game::UI
