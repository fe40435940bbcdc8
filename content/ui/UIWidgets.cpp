/*
 * Factory functions for interface objects, layered on each other. MakeRect creates and places an
 * object, MakePanel adds a coloured image to it, and buttons, sliders and toggles start from a
 * panel and add their own component and children. Callers give anchors, pivot, position and size
 * in the units of the canvas's 1280 by 720 reference resolution. The interactive makers return the
 * component rather than the object, so callers can attach listeners or change settings directly.
 */
#include "content/ui/UIWidgets.h"

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Game::Content::UIWidgets {

// The texture is square, so pixels should hold size * size colours: 256 for a size of 16.
std::shared_ptr<engine::Sprite> MakeSprite(std::string_view name, int32_t size, std::span<const engine::Color> pixels) {
    auto texture = std::make_shared<engine::Texture2D>(size, size);
    texture->SetPixels(pixels);
    // Pixel edits reach the graphics side through Apply, so it follows SetPixels.
    texture->Apply();
    auto sprite = engine::Sprite::FromTexture(texture);
    sprite->SetName(std::string(name));
    return sprite;
}

engine::GameObject* MakeCanvas(std::string_view name, int32_t sortingOrder) {
    engine::GameObject* go = engine::GameObject::Create(std::string(name));
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1280, 720});
    // Halfway between matching width and height, so a screen of another shape is scaled by a
    // balance of both.
    scaler->SetMatchWidthOrHeight(0.5f);
    // Without a raycaster the widgets on this canvas would get no pointer events.
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

engine::GameObject* MakeRect(std::string_view name, engine::GameObject* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                             engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(std::string(name));
    if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
    // With equal anchors size is the rect's own size. With anchors apart it is added to the
    // stretched span, so 0 fills the parent and a negative value leaves a margin.
    engine::RectTransform::Of(go)->Set(anchorMin, anchorMax, pivot, position, size);
    return go;
}

engine::GameObject* MakePanel(std::string_view name, engine::GameObject* parent, engine::Vector2 anchorMin,
                              engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                              engine::Vector2 size, const engine::Color& color) {
    engine::GameObject* go = MakeRect(name, parent, anchorMin, anchorMax, pivot, position, size);
    go->AddComponent<engine::Image>()->SetColor(color);
    return go;
}

engine::Text* MakeText(std::string_view name, engine::GameObject* parent, std::string_view text, int32_t fontSize,
                       const engine::Color& color, engine::TextAnchor alignment) {
    // The text's rect fills its parent, so the parent decides where the text goes and alignment
    // works within that area.
    engine::GameObject* go = MakeRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(alignment);
    // Text lets clicks through; a button's label would otherwise cover the button's own image.
    t->SetRaycastTarget(false);
    // A line too long for the rect runs past its edge instead of wrapping.
    t->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    return t;
}

engine::Button* MakeButton(std::string_view name, engine::GameObject* parent, std::string_view label,
                           engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                           const engine::Color& color, std::function<void()> onClick) {
    // One anchor serves as both minimum and maximum, so the button keeps its size whatever the
    // parent's. The panel's image is also the surface that catches clicks.
    engine::GameObject* go = MakePanel(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size, color);
    auto* b = go->AddComponent<engine::Button>();
    // An empty function is not added, so callers can pass nullptr and attach a listener to the
    // returned button.
    if (onClick) b->OnClick().AddListener(std::move(onClick));
    MakeText(std::string(name) + "Label", go, label, 30, engine::Color::White(), engine::TextAnchor::MiddleCenter);
    return b;
}

engine::Slider* MakeSlider(std::string_view name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& fill) {
    engine::GameObject* go =
        MakePanel(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size, engine::Color(0.1f, 0.1f, 0.12f, 0.8f));
    auto* slider = go->AddComponent<engine::Slider>();
    // Leaves a margin of 4 units on each side of the fill: a 760 by 34 bar has a 752 by 26 fill
    // area.
    engine::GameObject* area = MakeRect("Fill Area", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    // Both anchors start at the left edge, giving zero width; the slider sets the extent through
    // the rect it is given next.
    engine::GameObject* f = MakePanel("Fill", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, fill);
    slider->SetFillRect(engine::RectTransform::Find(f));
    // Narrower than the bar by 20, the handle's width. The handle's centre therefore stops 10
    // units short of either end, and the handle stays within the bar.
    engine::GameObject* harea = MakeRect("Handle Slide Area", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    // The height of 8 is added to the stretched span, so the handle stands 4 units above and below
    // the bar.
    engine::GameObject* h = MakePanel("Handle", harea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 8},
                                      engine::Color(0.95f, 0.95f, 0.95f, 1));
    slider->SetHandleRect(engine::RectTransform::Find(h));
    return slider;
}

engine::Toggle* MakeToggle(std::string_view name, engine::GameObject* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& mark) {
    engine::GameObject* go =
        MakePanel(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size, engine::Color(0.1f, 0.1f, 0.12f, 0.85f));
    auto* toggle = go->AddComponent<engine::Toggle>();
    // The mark is inset by 7 units on each side, leaving the dark background visible as a frame.
    engine::GameObject* check = MakePanel("Checkmark", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14}, mark);
    auto* image = check->GetComponent<engine::Image>();
    // Clicks on the mark pass through to the toggle's background.
    image->SetRaycastTarget(false);
    // Hands the mark to the toggle as the graphic that shows its on or off state.
    toggle->SetGraphic(image);
    return toggle;
}

}  // namespace Game::Content::UIWidgets
