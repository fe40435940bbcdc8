#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
    const Handle<Toggle> h(t);
    if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end()) toggles_.push_back(h);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    const Handle<Toggle> h(t);
    std::erase(toggles_, h);
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    for (size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* other = toggles_[i].Get();
        if (!other || other == t) continue;
        if (sendCallback) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return AnyTogglesOnExcept(nullptr); }

bool ToggleGroup::AnyTogglesOnExcept(const Toggle* except) const {
    for (const auto& h : toggles_)
        if (Toggle* t = h.Get(); t && t != except && t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : toggles_)
        if (Toggle* t = h.Get(); t && t->IsOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& h : toggles_)
        if (Toggle* t = h.Get(); t && t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff_;
    allowSwitchOff_ = true;
    for (size_t i = 0; i < toggles_.size(); ++i)
        if (Toggle* t = toggles_[i].Get()) {
            if (sendCallback) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff_ || AnyTogglesOn() || toggles_.empty()) return;
    if (Toggle* t = toggles_.front().Get()) t->SetIsOn(true);
}

}  // namespace engine
