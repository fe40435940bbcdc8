#pragma once
// The Dear ImGui context for the whole process, in both modes. Headless: a context
// without a renderer (DisplaySize from Screen, font atlas built). Window mode: the SDL2
// platform back end and the OpenGL3 renderer.
//
// Frame order: the ImGui frame begins at the first EnsureFrame() call of an engine frame
// (the screen-UI module calls it at FramePhase::RenderUI; this module calls it again at
// FramePhase::BeforeGUI, where it is a no-op if already begun), and ends with Render at
// FramePhase::AfterGUI. Anyone drawing into ImGui draw lists calls EnsureFrame() first.
// The mouse seen by ImGui comes from engine::Input (converted to GUI space: top-left,
// y down), so injected and replayed input reach ImGui the same way in both modes.
#include <string>
#include <string_view>

#include "engine/object/EngineModule.h"

struct ImFont;
struct ImGuiContext;
struct ImDrawData;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Texture2D;
struct ImGuiFontSet;

class ImGuiLayer final : public EngineModule {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // The size ImGui's own atlas is baked at; small labels scale from it.
    static constexpr float kFontBakeSize = 22.0f;
    // Big labels scale from a second bake of the same font file at this size.
    static constexpr float kLargeFontBakeSize = 64.0f;

    // window == nullptr: no platform back end. glRenderer: draw through OpenGL3 (needs a
    // current GL context on this thread).
    explicit ImGuiLayer(SDL_Window* window = nullptr, bool glRenderer = false,
                        std::string fontPath = kDefaultFontPath);
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // The live layer, or nullptr.
    static ImGuiLayer* Get();

    // The CJK font (ImGui's default font when the file could not be loaded).
    ImFont* Font() const { return font_; }
    bool CjkFontLoaded() const { return cjkLoaded_; }
    // The large bake: ASCII plus every glyph asked for through RequestLargeGlyphs, baked
    // again at the start of the first frame after new glyphs were asked for. It is made only
    // where it can be drawn (a texture resolver is installed) and needs the CJK font file:
    // null otherwise.
    ImFont* LargeFont() const;
    // Its pixels, with the atlas's first row at v = 0 as ImGui's coordinates expect; null
    // when LargeFont() is.
    const Texture2D* LargeFontTexture() const;
    // Remembers the glyphs of a big label for the large bake, for the whole process.
    // Allocation-free once every glyph of the text has been asked for.
    static void RequestLargeGlyphs(std::string_view utf8);
    ImGuiContext* Context() const { return context_; }
    bool HasRenderer() const { return glRenderer_; }

    // True between the frame's first EnsureFrame and its Render.
    bool FrameBegun() const { return frameBegun_; }
    // Begins the ImGui frame if this engine frame has not begun one yet.
    void EnsureFrame();
    // Ends the frame (ImGui::Render) and, with a renderer, draws it into the bound framebuffer.
    void EndFrame();
    // Draw data of the last ended frame (null before the first one).
    ImDrawData* LastDrawData() const;
    // Re-draws the last ended frame into the screen target at scale times its size (captures).
    void RenderLastDrawData(float scale = 1.0f);

    // Window mode: hands an SDL event to the platform back end (keyboard, text, focus).
    void ProcessEvent(const SDL_Event& event);

    const char* ModuleName() const override { return "ImGuiLayer"; }
    void OnPhase(FramePhase phase) override;

private:
    void RefreshLargeFont();

    static ImGuiLayer* current_;
    ImGuiFontSet* fonts_ = nullptr;  // shared by every layer on the same font file
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool glRenderer_ = false;
    bool cjkLoaded_ = false;
    bool frameBegun_ = false;
    bool hasDrawData_ = false;
};

}  // namespace engine
