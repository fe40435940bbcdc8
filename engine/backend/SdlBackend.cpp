/*
 * Opens the process's single SDL window with its GL context, and serves the engine's event, clock
 * and presentation calls. Create publishes the context through GlContext and current_, and the
 * destructor withdraws both. In a windowed run, events go to the application callbacks, the GUI
 * and the input translator, while FrameDeltaSeconds stamps the frame start that Present later uses
 * for pacing. Offscreen runs share the setup but step by a fixed time, drop device events and
 * present nothing.
 */
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/input/Cursor.h"
#include "engine/input/Screen.h"
#include "engine/object/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlContext.h"
#include "engine/render/ImGuiLayer.h"

namespace engine {

SdlBackend* SdlBackend::current_ = nullptr;

namespace {
// SDL's video subsystem starts once and stays up for the process: shutting it down unloads
// the GL driver, and each new window would pay for loading it again.
bool StartVideo(bool offscreen) {
    // Set only on success, so a failed start is tried again by the next Create. Once video is up,
    // the driver chosen then serves later windows too, whatever their offscreen option.
    static bool started = false;
    if (started) return true;
    // Without a display, SDL's EGL offscreen driver still gives a GL context.
    if (offscreen && !SdlBackend::DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL picks its video driver in this call, so the hint has to be set before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Errorf("SdlBackend: SDL video did not start: {}", SDL_GetError());
        return false;
    }
    started = true;
    return true;
}
}  // namespace

// The GL driver and the session bus keep a few allocations until the process ends; they
// are not the engine's, so sanitizer runs do not report them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:libgallium\nleak:swrast_dri.so\nleak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\nleak:libglapi.so\nleak:libX11.so\n";
}

bool SdlBackend::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

SdlBackend* SdlBackend::Current() { return current_; }

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options) {
    if (current_) {
        Log::Error("SdlBackend: a window back end is already open");
        return nullptr;
    }
    if (!StartVideo(options.offscreen)) return nullptr;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const int32_t w = options.width > 0 ? options.width : Screen::kDefaultWidth;
    const int32_t h = options.height > 0 ? options.height : Screen::kDefaultHeight;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    // The hidden window stays at 64x64 whatever size was asked for; Screen receives the requested
    // size further down.
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.offscreen ? 64 : w, options.offscreen ? 64 : h, flags);
    if (!window) {
        Log::Errorf("SdlBackend: no window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Errorf("SdlBackend: no OpenGL 3.3 core context: {}", SDL_GetError());
        // No SdlBackend owns the window yet, so this path has to destroy it by hand.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->window_ = window;
    b->context_ = context;
    b->offscreen_ = options.offscreen;
    b->fixedFrame_ = options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds : kFixedFrameSeconds;
    // Records whether the swap interval was accepted, not just requested. When it is false, a
    // windowed Present limits the rate by sleeping.
    b->vsync_ = !options.offscreen && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.offscreen) {
        SDL_GL_SetSwapInterval(0);
        Screen::SetSize(w, h);  // the screen is an offscreen target of this size
    } else {
        b->SyncScreenSize();
        SDL_StartTextInput();
    }
    // The clock starts after the slow window and context setup, so the first frame time does not
    // include it.
    b->lastCounter_ = SDL_GetPerformanceCounter();
    b->frameStart_ = b->lastCounter_;
    GlContext::Set(window, context, options.offscreen);
    current_ = b.get();
    Log::Info(fmt::format("SdlBackend: {} ({} driver), {}x{}", options.offscreen ? "offscreen" : "window",
                          SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", Screen::Width(),
                          Screen::Height()));
    return b;
}

SdlBackend::~SdlBackend() {
    if (!offscreen_) SDL_StopTextInput();
    // GlContext is cleared before the context is deleted, so it never hands out a dead one. The
    // window goes last because the context was made for it.
    GlContext::Clear();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (current_ == this) current_ = nullptr;
}

void SdlBackend::SyncScreenSize() {
    // pw and ph are in window units, w and h in drawable pixels. On a high-DPI display a 1280x720
    // window may have a 2560x1440 drawable, and the DPI is scaled by the same ratio, so 96 becomes
    // 192.
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Keeping the last good size spares the rest of the engine a zero-sized screen.
    if (w < 1 || h < 1) return;  // minimised
    Screen::SetSize(w, h);
    translator_.SetWindowSize(pw, ph, w, h);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * (pw > 0 ? float(w) / float(pw) : 1.0f));
}

void SdlBackend::ApplyCursor() {
    // The last applied states start at -1, which matches neither 0 nor 1, so the first call
    // applies both. After that SDL is called only on a change.
    const int32_t lock = Cursor::LockState() == CursorLockMode::Locked ? 1 : 0;
    if (lock != lastLock_) {
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        translator_.SetRelativeMouse(lock != 0);
        lastLock_ = lock;
    }
    // A locked cursor is hidden even when Cursor::Visible() is true.
    const int32_t visible = Cursor::Visible() && !lock ? 1 : 0;
    if (visible != lastVisible_) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        lastVisible_ = visible;
    }
    SDL_SetWindowGrab(window_, Cursor::LockState() == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
}

bool SdlBackend::PumpEvents() {
    if (!offscreen_) ApplyCursor();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        // Quit is handled before the offscreen check, so offscreen runs can still be ended. The
        // loop goes on to drain the queue rather than leave events for the next frame.
        if (e.type == SDL_QUIT) {
            Platform::Quit();
            open = false;
            continue;
        }
        if (offscreen_) continue;  // no device input in offscreen runs
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Platform::Quit();
                    open = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: SyncScreenSize(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (Engine* en = Engine::Current()) en->ApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (Engine* en = Engine::Current()) en->ApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (Engine* en = Engine::Current()) en->ApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (Engine* en = Engine::Current()) en->ApplicationPause(false);
                    break;
                default: break;
            }
            continue;
        }
        // The GUI sees the event first but does not consume it here; the translator receives it as
        // well.
        if (ImGuiLayer* gui = ImGuiLayer::Get()) gui->ProcessEvent(e);
        translator_.Translate(e);
    }
    return open;
}

double SdlBackend::FrameDeltaSeconds() {
    if (offscreen_) return fixedFrame_;
    // Measures from the previous call, so any sleep in Present counts towards the next frame time.
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    frameStart_ = now;
    return dt;
}

void SdlBackend::Present() {
    if (offscreen_) return;
    SDL_GL_SwapWindow(window_);
    // Without vsync (virtual displays), keep to the target rate rather than spin.
    if (!vsync_) {
        // A target of zero or less falls back to 60. That gives a frame of 16.67 ms, so after 10
        // ms of work the 6.67 ms left is cut to a 6 ms delay.
        const int32_t target = Platform::TargetFrameRate() > 0 ? Platform::TargetFrameRate() : 60;
        const double frame = 1.0 / double(target);
        const double spent = double(SDL_GetPerformanceCounter() - frameStart_) / double(SDL_GetPerformanceFrequency());
        if (spent < frame) SDL_Delay(Uint32((frame - spent) * 1000.0));
    }
}

}  // namespace engine
