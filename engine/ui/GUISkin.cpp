/*
 * Fills in the default look: alignment, wrapping and background colours for the styles that GUI
 * falls back on. States not set here keep the defaults of GUIStyleState, and GUI then falls
 * through to a state that has a background.
 */
#include "engine/ui/GUISkin.h"

namespace engine {

GUISkin::GUISkin() {
    const Color panel{0.1f, 0.1f, 0.1f, 0.75f};
    box_.SetAlignment(TextAnchor::UpperCenter);
    box_.Normal().backgroundColor = panel;
    label_.SetWordWrap(true);
    button_.SetAlignment(TextAnchor::MiddleCenter);
    button_.Normal().backgroundColor = {0.28f, 0.28f, 0.30f, 0.95f};
    button_.Hover().backgroundColor = {0.36f, 0.36f, 0.40f, 0.95f};
    button_.Active().backgroundColor = {0.18f, 0.18f, 0.20f, 0.95f};
    // Shows the selected cell of a SelectionGrid.
    button_.OnNormal().backgroundColor = {0.22f, 0.40f, 0.62f, 0.95f};
    toggle_.SetAlignment(TextAnchor::MiddleLeft);
    toggle_.Normal().backgroundColor = {0.28f, 0.28f, 0.30f, 0.95f};
    // Colours the inner mark of a toggle that is on, not its box.
    toggle_.OnNormal().backgroundColor = {0.30f, 0.65f, 0.95f, 1.0f};
    textField_.SetAlignment(TextAnchor::MiddleLeft);
    textField_.Normal().backgroundColor = {0.05f, 0.05f, 0.05f, 0.9f};
    window_.SetAlignment(TextAnchor::UpperCenter);
    window_.Normal().backgroundColor = {0.12f, 0.12f, 0.14f, 0.9f};
    window_.Active().backgroundColor = {0.22f, 0.22f, 0.26f, 1.0f};  // title bar
    slider_.Normal().backgroundColor = {0.2f, 0.2f, 0.2f, 0.9f};
    thumb_.Normal().backgroundColor = {0.7f, 0.7f, 0.75f, 1.0f};
    thumb_.Active().backgroundColor = {0.9f, 0.9f, 0.95f, 1.0f};
    scrollView_.Normal().backgroundColor = Color::Clear();
    // BeginScrollView paints the track with Normal and the thumb with Active, for the horizontal
    // bar too.
    scrollbar_.Normal().backgroundColor = {0.15f, 0.15f, 0.15f, 0.8f};
    scrollbar_.Active().backgroundColor = {0.6f, 0.6f, 0.65f, 1.0f};
}

}  // namespace engine
