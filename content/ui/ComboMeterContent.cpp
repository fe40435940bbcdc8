/*
 * Builds the combo panel from a text over a slider, then a separate ComboManager object that gets
 * links to panel, text and slider. The panel is hidden last, while the manager's own object stays
 * active.
 */
#include "content/ui/ComboMeterContent.h"

#include "content/ui/UIWidgets.h"
#include "engine/math/Color.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/ComboManager.h"

namespace Game::UI {

namespace W = Game::Content::UIWidgets;
using engine::Color;

Weapons::ComboManager* AddComboMeter(engine::GameObject* hudParent) {
    engine::GameObject* panel =
        W::MakePanel("ComboPanel", hudParent, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {380, 72}, Color(0, 0, 0, 0.35f));
    // Taps pass through to the controls and the view below.
    panel->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // Anchored along the panel's top edge: 16 narrower than the 380 panel gives 364, and taking 40
    // of the 72 height leaves the bottom for the bar.
    engine::GameObject* textRect = W::MakeRect("ComboTextRect", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-16, 40});
    // Warm gold over the street: a combo is a reward.
    engine::Text* text = W::MakeText("ComboText", textRect, "", 30, Color(1.0f, 0.82f, 0.2f, 1),
                                     engine::TextAnchor::MiddleCenter);
    engine::Slider* slider =
        W::MakeSlider("ComboSlider", panel, {0.5f, 0}, {0, 14}, {340, 14}, Color(1.0f, 0.55f, 0.1f, 1));
    // The bar is a gauge: it takes no input, and its handle is hidden when the slider has one.
    slider->SetInteractable(false);
    if (engine::RectTransform* handle = slider->HandleRect()) handle->GetGameObject()->SetActive(false);

    auto* manager = engine::GameObject::Create("ComboManager")->AddComponent<Weapons::ComboManager>();
    manager->ComboPanel = panel->GetComponent<engine::RectTransform>();
    manager->ComboMeterText = text;
    manager->ComboMeterSlider = slider;
    panel->SetActive(false);
    return manager;
}

}  // namespace Game::UI
