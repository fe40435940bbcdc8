/*
 * Puts the mask in its node's mask slot; it reports no layout sizes.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/UINode.h"

namespace engine {

void Mask::AddToNode(UINode& node) { UINode::Claim(node.mask, this); }

}  // namespace engine
