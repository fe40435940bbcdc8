#pragma once
// Clips what lies under it to its rectangle, inset by a padding (left, bottom, right, top).
#include "engine/math/Vector4.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D final : public UIBehaviour {
public:
    const Vector4& Padding() const { return padding_; }
    void SetPadding(const Vector4& p) { padding_ = p; }

    void AddToNode(UINode& node) override;

private:
    Vector4 padding_;
};

}  // namespace engine
