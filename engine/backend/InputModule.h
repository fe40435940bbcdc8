#pragma once
// Device input in the frame: at FramePhase::Input the queued events take effect
// (Input::BeginFrame with the frame's unscaled time), then the desktop keyboard and mouse
// are mirrored into the virtual axes and buttons.
#include "engine/object/EngineModule.h"

namespace engine {

class InputModule final : public EngineModule {
public:
    const char* ModuleName() const override { return "Input"; }
    void OnPhase(FramePhase phase) override;
};

}  // namespace engine
