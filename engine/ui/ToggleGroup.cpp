/*
 * Keeps a list of handles to registered toggles and switches the others off when one turns on. The
 * switching goes through the toggles' own setters, which call back into AnyTogglesOnExcept, so the
 * list is read again while NotifyToggleOn is running.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

// Registering twice leaves one entry, so SetGroup and OnEnable can both call it.
void ToggleGroup::RegisterToggle(Toggle* t) {
    const Handle<Toggle> h(t);
    if (std::find(runtime_.toggles.begin(), runtime_.toggles.end(), h) == runtime_.toggles.end()) runtime_.toggles.push_back(h);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    const Handle<Toggle> h(t);
    std::erase(runtime_.toggles, h);
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Indexes and re-reads the size because change callbacks may add or remove toggles, which
    // would invalidate iterators.
    for (size_t i = 0; i < runtime_.toggles.size(); ++i) {
        Toggle* other = runtime_.toggles[i].Get();
        if (!other || other == t) continue;
        if (sendCallback) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return AnyTogglesOnExcept(nullptr); }

bool ToggleGroup::AnyTogglesOnExcept(const Toggle* except) const {
    for (const auto& h : runtime_.toggles)
        if (Toggle* t = h.Get(); t && t != except && t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : runtime_.toggles)
        if (Toggle* t = h.Get(); t && t->IsOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& h : runtime_.toggles)
        if (Toggle* t = h.Get(); t && t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff_;
    // Lifted during the loop, since Toggle::Set would otherwise refuse to switch off the last
    // toggle that is on.
    allowSwitchOff_ = true;
    for (size_t i = 0; i < runtime_.toggles.size(); ++i)
        if (Toggle* t = runtime_.toggles[i].Get()) {
            if (sendCallback) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    // The check for an empty list also keeps front() valid below.
    if (allowSwitchOff_ || AnyTogglesOn() || runtime_.toggles.empty()) return;
    if (Toggle* t = runtime_.toggles.front().Get()) t->SetIsOn(true);
}

}  // namespace engine
