/*
 * Holds one process-wide record of window, context and offscreen flag, which Set replaces whole
 * and Clear empties.
 */
#include "engine/render/GlContext.h"

namespace engine {

namespace {
struct State {
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool offscreen = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void GlContext::Set(SDL_Window* window, void* context, bool offscreen) { S() = State{window, context, offscreen}; }
void GlContext::Clear() { S() = State{}; }
bool GlContext::Available() { return S().context != nullptr; }
bool GlContext::IsOffscreen() { return S().offscreen; }
// An offscreen run may still have stored a window; callers get nullptr for it.
SDL_Window* GlContext::Window() { return S().offscreen ? nullptr : S().window; }
void* GlContext::Context() { return S().context; }

}  // namespace engine
