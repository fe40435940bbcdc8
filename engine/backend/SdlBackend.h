#pragma once
// The desktop back end: an SDL2 window with an OpenGL 3.3 core context, the real frame
// clock and the device event pump. Offscreen, it makes a hidden window (or uses SDL's
// offscreen driver when there is no display) for headless runs that still draw: the frame
// time is then fixed and no device input is read. The engine (and so every GL user) must be
// destroyed before the back end that owns the context.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/SdlInputTranslator.h"
#include "engine/platform/PlatformBackend.h"

struct SDL_Window;

namespace engine {

struct SdlBackendOptions {
    std::string title = "hero";
    int32_t width = 1280;
    int32_t height = 720;
    bool offscreen = false;
    double fixedFrameSeconds = kFixedFrameSeconds;  // offscreen only
    bool vsync = true;
};

class SdlBackend final : public PlatformBackend {
public:
    // nullptr (with the reason logged) when no window or GL 3.3 context can be made.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // True when an X11 or Wayland display is named in the environment.
    static bool DisplayAvailable();
    static SdlBackend* Current();

    const char* BackendName() const override { return offscreen_ ? "sdl-offscreen" : "sdl"; }
    bool IsHeadless() const override { return offscreen_; }
    bool PumpEvents() override;
    double FrameDeltaSeconds() override;
    void Present() override;

    SDL_Window* Window() const { return window_; }
    void* Context() const { return context_; }
    bool Offscreen() const { return offscreen_; }
    SdlInputTranslator& Translator() { return translator_; }

private:
    SdlBackend() = default;
    void SyncScreenSize();
    void ApplyCursor();

    static SdlBackend* current_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool vsync_ = false;
    double fixedFrame_ = kFixedFrameSeconds;
    uint64_t lastCounter_ = 0;
    uint64_t frameStart_ = 0;
    int32_t lastLock_ = -1;
    int32_t lastVisible_ = -1;
    SdlInputTranslator translator_;
};

}  // namespace engine
