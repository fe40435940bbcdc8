#pragma once
// An on/off control; its checkmark graphic shows the state. In a group, turning one on
// turns the others off. Changing isOn from code raises onValueChanged exactly when the
// stored state changes; SetIsOnWithoutNotify changes it silently.
#include <cstdint>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition : int32_t { None = 0, Fade = 1 };
    using ToggleEvent = UIEvent<bool>;

    Toggle() = default;
    Toggle(const Toggle&) = default;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);
    // The checkmark shown while on.
    Graphic* GetGraphic() const;
    void SetGraphic(Graphic* g);
    ToggleTransition GetToggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition t) { toggleTransition_ = t; }
    ToggleEvent& OnValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& eventData) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool value, bool sendCallback);
    void PlayEffect(bool instant);

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    ToggleEvent onValueChanged_;
};

}  // namespace engine
