/*
 * Registers the mask in its object's UI node through UINode::Claim.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/UINode.h"

namespace engine {

void RectMask2D::AddToNode(UINode& node) { UINode::Claim(node.rectMask, this); }

}  // namespace engine
