#pragma once
// Makes the canvas on its object take pointer hits: raycast-target graphics under the
// pointer, inside their masks, under canvas groups that are interactable and block raycasts.
#include <cstdint>
#include <vector>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GraphicRaycaster final : public UIBehaviour {
public:
    // Appends the canvas's hits in drawing order (sorting is the caller's).
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results, int32_t canvasIndex) const;

    void AddToNode(UINode& node) override;
};

}  // namespace engine
