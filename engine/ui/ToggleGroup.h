#pragma once
// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
#include <vector>

#include "engine/object/Handle.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup final : public UIBehaviour {
public:
    ToggleGroup() = default;
    // Toggles register themselves again with a copy when they come into play.
    ToggleGroup(const ToggleGroup&) = default;

    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the other toggles off (each raising its own change when sendCallback).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    bool AnyTogglesOnExcept(const Toggle* except) const;
    // Toggles that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    bool allowSwitchOff_ = false;
    struct Runtime {
        std::vector<Handle<Toggle>> toggles;  // the members that registered themselves
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
