#pragma once
// The OpenGL context the window back end made, if any. Drawing picks the GL renderer only
// when one exists: a visible window, or an offscreen context asked for by a headless run.
struct SDL_Window;

namespace engine {

class GlContext {
public:
    static void Set(SDL_Window* window, void* context, bool offscreen);
    static void Clear();
    static bool Available();
    // No visible window: the screen is an offscreen target.
    static bool IsOffscreen();
    // The visible window (nullptr when offscreen or absent).
    static SDL_Window* Window();
    static void* Context();
};

}  // namespace engine
