/*
 * Builds a synthetic UI scene in code and returns its event system, so a caller can drive input
 * against a chosen number of widgets. Labels hang under buttons, buttons under the grid and the
 * grid under the canvas, while the event system stands apart.
 */
#pragma once
// A canvas with a grid of buttons, each an image with a text: two widgets per button.
#include <string>

#include "engine/object/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace benchscene {

// The result points to a component of a scene object, so the caller must not delete it. A count of
// 0 gives an empty grid.
inline engine::EventSystem* BuildButtonGrid(int buttons) {
    using namespace engine;
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* grid = GameObject::Create("Grid");
    grid->GetTransform()->SetParent(canvas->GetTransform(), false);
    RectTransform::Of(grid)->Set({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    // With the spacing below, neighbouring cells start 120 apart across and 68 apart down.
    layout->SetCellSize({110, 60});
    layout->SetSpacing({10, 8});
    for (int i = 0; i < buttons; ++i) {
        GameObject* b = GameObject::Create("Button" + std::to_string(i));
        b->GetTransform()->SetParent(grid->GetTransform(), false);
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        GameObject* label = GameObject::Create("Label");
        label->GetTransform()->SetParent(b->GetTransform(), false);
        RectTransform::Of(label)->Set({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        auto* text = label->AddComponent<Text>();
        text->SetText("按钮 " + std::to_string(i));
        text->SetAlignment(TextAnchor::MiddleCenter);
        // The label lies over its button, so as a raycast target it would be one more candidate
        // for each hit; this leaves the image to take it.
        text->SetRaycastTarget(false);
    }
    return events;
}

}  // namespace benchscene
