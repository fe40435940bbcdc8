#pragma once
// Clips what lies under it to its rectangle (its screen bounds: the ImGui back end clips by
// rectangles); the mask's own graphic is drawn only when showMaskGraphic is on.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Mask final : public UIBehaviour {
public:
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool v) { showMaskGraphic_ = v; }

    void AddToNode(UINode& node) override;

private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
