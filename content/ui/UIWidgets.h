#pragma once
// Small builders of screen-space widgets for the generated screens.
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/render/TextAnchor.h"

namespace Game::Content::UIWidgets {

// A named sprite over a square texture of the given pixels (rows from the bottom).
std::shared_ptr<engine::Sprite> MakeSprite(std::string_view name, int32_t size, std::span<const engine::Color> pixels);
// An overlay canvas scaled from a 1280 x 720 reference.
engine::GameObject* MakeCanvas(std::string_view name, int32_t sortingOrder);
// A rectangle under parent: anchors, pivot, position and size as in RectTransform::Set.
engine::GameObject* MakeRect(std::string_view name, engine::GameObject* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                             engine::Vector2 size);
// The same with a coloured image.
engine::GameObject* MakePanel(std::string_view name, engine::GameObject* parent, engine::Vector2 anchorMin,
                              engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                              engine::Vector2 size, const engine::Color& color);
// A text filling parent (or sized when size is non-zero).
engine::Text* MakeText(std::string_view name, engine::GameObject* parent, std::string_view text, int32_t fontSize,
                       const engine::Color& color, engine::TextAnchor alignment);
// A coloured button with a centred label.
engine::Button* MakeButton(std::string_view name, engine::GameObject* parent, std::string_view label,
                           engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                           const engine::Color& color, std::function<void()> onClick);
// A horizontal slider with a background, fill and handle.
engine::Slider* MakeSlider(std::string_view name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& fill);
// A square on/off box whose check mark shows while on.
engine::Toggle* MakeToggle(std::string_view name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& mark);

}  // namespace Game::Content::UIWidgets
