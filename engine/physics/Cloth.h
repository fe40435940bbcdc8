#pragma once
// Cloth is not simulated; the component keeps its enabled flag for game code.
#include "engine/object/Component.h"

namespace engine {

class Cloth : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

}  // namespace engine
