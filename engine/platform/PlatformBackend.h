#pragma once
// The platform back end drives the frame loop: the desktop window or headless. The engine
// core runs frames through this interface; the desktop implementation lives in engine/backend.
#include "engine/object/Time.h"

namespace engine {

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual const char* BackendName() const = 0;
    virtual bool IsHeadless() const = 0;
    // Feeds device events into the input queue; false when the window was closed.
    virtual bool PumpEvents() = 0;
    // Real time of the frame that follows.
    virtual double FrameDeltaSeconds() = 0;
    virtual void Present() {}
};

// A fixed frame time, so that headless runs repeat exactly.
class HeadlessBackend final : public PlatformBackend {
public:
    explicit HeadlessBackend(double frameSeconds = kFixedFrameSeconds) : frame_(frameSeconds) {}
    const char* BackendName() const override { return "headless"; }
    bool IsHeadless() const override { return true; }
    bool PumpEvents() override { return true; }
    double FrameDeltaSeconds() override { return frame_; }

private:
    double frame_;
};

}  // namespace engine
