/*
 * Reduces pointer, selection and interactivity changes to one visual state and shows it on the
 * target graphic. Event handlers set flags in runtime_ and ask for a transition;
 * CurrentSelectionState ranks the flags, and DoStateTransition applies the matching colour or
 * sprite and records what it showed. RefreshTransition compares that record with the present state
 * to catch changes that arrive without an event. The EventSystem decides what is selected;
 * hasSelection only mirrors it.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"

namespace engine {

void Selectable::AddToNode(UINode& node) { UINode::Claim(node.selectable, this); }

void Selectable::Awake() {
    // A graphic assigned before Awake is kept; only an empty reference falls back to this object's
    // own.
    if (!targetGraphic_) SetTargetGraphic(GetComponent<Graphic>());
}

void Selectable::SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

// Null when the target is unset or is another kind of graphic, so callers test the result.
Image* Selectable::GetImage() const { return dynamic_cast<Image*>(targetGraphic_.Get()); }

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    if (!v) {
        EventSystem* es = EventSystem::Current();
        // interactable_ is already false here, so a deselect event handled during this call shows
        // nothing; the transition below then shows the final state.
        if (es && es->CurrentSelectedGameObject() == GetGameObject()) es->SetSelectedGameObject(nullptr);
    }
    if (IsActive()) {
        // Goes straight to DoStateTransition because EvaluateAndTransitionToSelectionState returns
        // early for a control that is not interactable, and Disabled would not be shown.
        DoStateTransition(CurrentSelectionState(), false);
    }
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    // The state is the same as before, but it must be applied again for the new colours to appear.
    if (IsActive()) DoStateTransition(CurrentSelectionState(), false);
}

// Walks from this object up to the root, so a group on the object itself counts as well. Objects
// without a group are skipped, and the first group that is not interactable settles the answer.
bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (const Transform* t = GetTransform(); t; t = t->Parent()) {
        const RectTransform* rt = RectTransform::Find(t->GetGameObject());
        const CanvasGroup* g = rt ? rt->Node().canvasGroup : nullptr;
        if (!g) continue;
        if (!g->Interactable()) return false;
        // Tested after the group's own flag: a group that ignores its parents can still switch the
        // control off, but a disabled group above it no longer matters.
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

// The order of the tests is the priority. A control that is held down, selected and hovered is
// Pressed; after release it is Selected, and Highlighted needs the selection to be gone.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (runtime_.isPointerDown) return SelectionState::Pressed;
    if (runtime_.hasSelection) return SelectionState::Selected;
    if (runtime_.isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    // Leaves a selection change that is already running undisturbed.
    if (!es || es->AlreadySelecting()) return;
    es->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    EventSystem* es = EventSystem::Current();
    if (IsInteractable() && es) es->SetSelectedGameObject(GetGameObject(), e);
    // Set even when the control is not interactable. If it becomes interactable while the button
    // is held, the state is then Pressed.
    runtime_.isPointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    runtime_.isPointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    runtime_.isPointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    runtime_.isPointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    runtime_.hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    runtime_.hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::Current();
    // OnDisable cleared the flag, and the object may already be the selected one, so the flag is
    // read back from the EventSystem.
    runtime_.hasSelection = es && es->CurrentSelectedGameObject() == GetGameObject();
    DoStateTransition(CurrentSelectionState(), true);
}

void Selectable::OnDisable() {
    // Without this, a control disabled in the middle of a press would come back looking pressed.
    runtime_.isPointerInside = runtime_.isPointerDown = runtime_.hasSelection = false;
    InstantClearState();
}

void Selectable::InstantClearState() {
    // Keeps RefreshTransition idle until a state is shown again, which OnEnable does.
    runtime_.shownValid = false;
    switch (transition_) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic_.Get()) g->CrossFadeColor(Color::White(), 0.0f, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = GetImage()) img->SetOverrideSprite(nullptr);
            break;
        default: break;
    }
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(CurrentSelectionState(), false);
}

void Selectable::RefreshTransition() {
    // Nothing has been shown since the last clear, so there is no state to compare with.
    if (!runtime_.shownValid) return;
    const SelectionState s = CurrentSelectionState();
    if (s != runtime_.shown) DoStateTransition(s, false);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Returns before recording anything, so shown describes only states applied while the object
    // was active.
    if (!GetGameObject()->ActiveInHierarchy()) return;
    runtime_.shown = state;
    runtime_.shownValid = true;
    Color tint = colors_.normalColor;
    // Stays null for Normal, and SpriteSwap then clears the override.
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor;
            sprite = spriteState_.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor;
            sprite = spriteState_.pressedSprite;
            break;
        case SelectionState::Selected:
            tint = colors_.selectedColor;
            sprite = spriteState_.selectedSprite;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor;
            sprite = spriteState_.disabledSprite;
            break;
    }
    switch (transition_) {
        case Transition::ColorTint:
            // A null target is skipped. With the default block, Pressed fades to 200/255 grey
            // times a multiplier of 1 over 0.1 seconds, or at once when instant is set.
            if (Graphic* g = targetGraphic_.Get())
                g->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = GetImage()) img->SetOverrideSprite(std::move(sprite));
            break;
        default: break;
    }
}

Graphic* Selectable::TargetGraphic() const { return targetGraphic_.Get(); }

}  // namespace engine
