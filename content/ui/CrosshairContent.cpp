/*
 * Builds the aiming pieces: a crosshair sprite drawn into a pixel array, a fixed rest point, an
 * auto-aim toggle and the TargetManager that gets links to them. The manager is its own scene
 * object, outside the HUD, and its fields are filled after it is created. The toggle calls back
 * into the manager through a handle.
 */
#include "content/ui/CrosshairContent.h"

#include <memory>
#include <vector>

#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameLayers.h"
#include "game/player/TargetManager.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;

namespace {

constexpr int32_t kCrosshairPixels = 32;

// Four arms around an open centre with a dot in it, white on clear, so the image colour tints it.
std::shared_ptr<engine::Sprite> MakeCrosshairSprite() {
    // With an even size the centre falls between two pixels, so arms and dot are two pixels wide,
    // covering columns and rows 15 and 16.
    const int32_t n = kCrosshairPixels, mid = n / 2;
    std::vector<Color> pixels(size_t(n * n), Color(1, 1, 1, 0));
    auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < n && y < n) pixels[size_t(y * n + x)] = Color::White();
    };
    for (int32_t i = 0; i < n; ++i) {
        // Distance to the centre, counted from 1 on either side: i = 15 and i = 16 both give 1.
        // Keeping 5 to 14 draws the arms at 2 to 11 and 20 to 29, with a gap round the dot.
        const int32_t d = i < mid ? mid - i : i - mid + 1;
        if (d < 5 || d > 14) continue;
        put(i, mid - 1), put(i, mid);
        put(mid - 1, i), put(mid, i);
    }
    for (int32_t y = mid - 1; y <= mid; ++y)
        for (int32_t x = mid - 1; x <= mid; ++x) put(x, y);
    return W::MakeSprite("Crosshair", n, pixels);
}

}  // namespace

engine::GameObject* AddTargetManager(engine::GameObject* hud) {
    using Game::GameLayers;
    engine::GameObject* go = engine::GameObject::Create("TargetManager");
    auto* targets = go->AddComponent<Character::TargetManager>();
    // What shots and the auto-aim probe hit: solid things, not water, sensors or sound zones.
    const int32_t solid = GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Character,
                                            GameLayers::Vehicle, GameLayers::Item, GameLayers::SmallDynamic,
                                            GameLayers::BigDynamic, GameLayers::SimpleStaticObject,
                                            GameLayers::ComplexStaticObject, GameLayers::Walls, GameLayers::Floor});
    targets->ShootingLayerMask = solid;
    targets->AimingLayerMask = solid;

    // The rest point at the centre of the screen: with the camera looking over the right
    // shoulder, its ray passes beside the player's body.
    engine::GameObject* start = W::MakeRect("CrosshairStart", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {4, 4});
    engine::GameObject* cross = W::MakeRect("Crosshair", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {48, 48});
    auto* image = cross->AddComponent<engine::Image>();
    image->SetSprite(MakeCrosshairSprite());
    image->SetRaycastTarget(false);
    targets->CrosshairImage = image;
    // The rest point is an object apart from the crosshair, so it keeps its place if the crosshair
    // moves.
    targets->CrosshairStart = engine::RectTransform::Find(start);

    engine::Toggle* toggle = W::MakeToggle("AutoAimToggle", hud, {1, 0.5f}, {-60, 0}, {56, 56}, Content::UIPalette::kGold);
    W::MakeText("AutoAimLabel", W::MakeRect("AutoAimLabelRect", toggle->GetGameObject(), {0.5f, 0}, {0.5f, 0},
                                            {0.5f, 1}, {0, -4}, {140, 30}),
                "自动锁定", 22, Color::White(), engine::TextAnchor::MiddleCenter);
    // Through the handle, a change of the toggle finds null and does nothing once the manager is
    // destroyed. The toggle's new value is not passed on.
    engine::Handle<Character::TargetManager> handle(targets);
    toggle->OnValueChanged().AddListener(
        [handle](bool) {
            if (Character::TargetManager* t = handle.Get()) t->ChangeAutoAim();
        },
        targets);
    targets->AutoAimToggle = toggle;
    return go;
}

}  // namespace Game::UI
