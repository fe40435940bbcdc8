/*
 * Holds an on/off state and keeps it in step with a group, a graphic and listeners. Clicks and
 * both setters go through Set, which may refuse the change, then stores it, informs the group,
 * fades the graphic and raises the event, in that order.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {


// Leaves the old group before joining the new one. An inactive toggle just stores the group and
// registers in OnEnable.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    if (group && IsActive()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    PlayEffect(true);
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) g->RegisterToggle(this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    ToggleGroup* group = group_.Get();
    const bool grouped = group && group->IsActive() && IsActive();
    // The last toggle of a group that may not be empty stays on: nothing changes.
    if (grouped && !value && !group->AllowSwitchOff()) {
        if (!group->AnyTogglesOnExcept(this)) return;
    }
    // Stored before the group is told: the others, when switched off, ask whether another toggle
    // is on and must find this one, or they would refuse.
    isOn_ = value;
    if (grouped && value) group->NotifyToggleOn(this, sendCallback);
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    if (sendCallback) onValueChanged_.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.Get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

ToggleGroup* Toggle::Group() const { return group_.Get(); }

Graphic* Toggle::GetGraphic() const { return graphic_.Get(); }

}  // namespace engine
