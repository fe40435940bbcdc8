#pragma once
// A selectable that raises onClick when clicked while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    Button() = default;
    Button(const Button&) = default;

    ButtonClickedEvent& OnClick() { return onClick_; }
    const ButtonClickedEvent& OnClick() const { return onClick_; }
    // Clicks from code, as a pointer click would (nothing when not interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    ButtonClickedEvent onClick_;
};

}  // namespace engine
