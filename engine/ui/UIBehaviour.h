#pragma once
// Base of the screen-UI components: each one lives on an object with a RectTransform and
// registers itself in that object's UINode while it is in play.
#include "engine/object/Behaviour.h"

namespace engine {

class RectTransform;
struct UINode;

class UIBehaviour : public Behaviour {
public:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour&) = default;

    bool IsActive() const { return IsActiveAndEnabled(); }
    // The object's RectTransform, added when missing.
    RectTransform* GetRectTransform() const;

    // Called by the UI module when the node of this object is rebuilt.
    virtual void AddToNode(UINode&) {}
};

}  // namespace engine
