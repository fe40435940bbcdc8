/*
 * Registers the element on its node twice: in the layoutElement slot and in the list that size
 * lookups scan.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/UINode.h"

namespace engine {

void LayoutElement::AddToNode(UINode& node) {
    UINode::Claim(node.layoutElement, this);
    node.AddLayoutElement(this);
}

}  // namespace engine
