/*
 * Keeps alpha within 0 to 1 and claims the node's canvas group slot.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/math/Mathf.h"
#include "engine/ui/UINode.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

void CanvasGroup::AddToNode(UINode& node) { UINode::Claim(node.canvasGroup, this); }

}  // namespace engine
