#pragma once
// The result stars of a win panel: all hidden at first, then the first n shown.
#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

class WinnerStarsController : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> Stars;

    // Shows the first starsCount stars (at most all) and hides the others.
    void SetStarts(int32_t starsCount);

    void Awake() override;

private:
    // Stars set before the panel first opened survive its creation step.
    bool starsSet_ = false;
};
