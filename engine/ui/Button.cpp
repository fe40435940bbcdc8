/*
 * Left clicks funnel into Press, which invokes onClick_ only while active and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    Press();
}

}  // namespace engine
