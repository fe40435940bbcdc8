#include "engine/render/ImGuiLayer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb_truetype.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderModule.h"
#include "engine/resources/FileIO.h"

namespace engine {

ImGuiLayer* ImGuiLayer::current_ = nullptr;

namespace {

struct SharedFont {
    std::string path;
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* font = nullptr;
    bool cjk = false;
};

std::vector<std::unique_ptr<SharedFont>>& Atlases() {
    static std::vector<std::unique_ptr<SharedFont>> all;
    return all;
}

// Reads and checks the font file so a bad file never reaches ImGui's asserts.
std::vector<unsigned char> ReadFont(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    std::optional<std::vector<uint8_t>> bytes = FileIO::ReadAllBytes(path);
    if (!bytes || bytes->size() < 12) return {};
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, bytes->data(), offset)) return {};
    return std::move(*bytes);
}

// One atlas per font file for the whole process: baking the CJK ranges takes tens of
// milliseconds, and engines come and go in tests.
SharedFont& AtlasFor(const std::string& path) {
    for (auto& a : Atlases())
        if (a->path == path) return *a;
    auto entry = std::make_unique<SharedFont>();
    entry->path = path;
    entry->atlas = std::make_unique<ImFontAtlas>();
    std::vector<unsigned char> bytes = ReadFont(path);
    if (!bytes.empty()) {
        ImFontConfig cfg;
        cfg.FontNo = 0;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        void* data = ImGui::MemAlloc(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        cfg.FontDataOwnedByAtlas = true;
        // SimplifiedCommon covers ASCII and Latin-1 as well.
        entry->font = entry->atlas->AddFontFromMemoryTTF(data, int(bytes.size()), ImGuiLayer::kFontBakeSize, &cfg,
                                                         entry->atlas->GetGlyphRangesChineseSimplifiedCommon());
        entry->cjk = entry->font != nullptr;
    }
    if (!entry->font) {
        Log::Errorf("ImGuiLayer: font '{}' could not be loaded; using the built-in font (no CJK glyphs)", path);
        ImFontConfig cfg;
        cfg.SizePixels = ImGuiLayer::kFontBakeSize;
        entry->font = entry->atlas->AddFontDefault(&cfg);
    }
    entry->atlas->Build();
    Atlases().push_back(std::move(entry));
    return *Atlases().back();
}

}  // namespace

ImGuiLayer::ImGuiLayer(SDL_Window* window, bool glRenderer, std::string fontPath)
    : window_(window), glRenderer_(glRenderer) {
    SharedFont& shared = AtlasFor(fontPath);
    font_ = shared.font;
    cjkLoaded_ = shared.cjk;
    context_ = ImGui::CreateContext(shared.atlas.get());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the cursor belongs to engine::Cursor
    io.FontDefault = font_;
    io.DisplaySize = ImVec2(float(Screen::Width()), float(Screen::Height()));
    io.DeltaTime = 1.0f / 60.0f;
    if (window_ && !ImGui_ImplSDL2_InitForOpenGL(window_, GlContext::Context())) {
        Log::Error("ImGuiLayer: the SDL platform back end did not start");
        window_ = nullptr;
    }
    if (glRenderer_ && !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("ImGuiLayer: the OpenGL3 back end did not start; the GUI is not drawn");
        glRenderer_ = false;
    }
    current_ = this;
}

ImGuiLayer::~ImGuiLayer() {
    ImGui::SetCurrentContext(context_);
    if (frameBegun_) ImGui::EndFrame();
    if (glRenderer_) ImGui_ImplOpenGL3_Shutdown();
    if (window_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    if (current_ == this) current_ = nullptr;
}

ImGuiLayer* ImGuiLayer::Get() { return current_; }

void ImGuiLayer::EnsureFrame() {
    if (frameBegun_) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    if (glRenderer_) ImGui_ImplOpenGL3_NewFrame();
    if (window_) ImGui_ImplSDL2_NewFrame();
    // Size, time and pointer come from the engine in both modes, so runs repeat.
    const float w = float(Screen::Width()), h = float(Screen::Height());
    io.DisplaySize = ImVec2(w, h);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    const float dt = Time::UnscaledDeltaTime();
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    // The mouse, or the first finger while the mouse button is up (phones, injected touches).
    Vector2 pointer = Vector2(Input::MousePosition());
    bool down = Input::GetMouseButton(0);
    if (!down && Input::TouchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        pointer = t.position;
        down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    io.MousePos = ImVec2(pointer.x, h - pointer.y);  // GUI space: origin top-left, y down
    io.MouseDown[0] = down;
    io.MouseDown[1] = Input::GetMouseButton(1);
    io.MouseDown[2] = Input::GetMouseButton(2);
    io.MouseWheel = Input::MouseScrollDelta().y;
    io.MouseWheelH = Input::MouseScrollDelta().x;
    if (!window_ && !Input::InputString().empty()) io.AddInputCharactersUTF8(Input::InputString().c_str());
    ImGui::NewFrame();
    frameBegun_ = true;
}

void ImGuiLayer::EndFrame() {
    if (!frameBegun_) return;
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    frameBegun_ = false;
    hasDrawData_ = true;
    if (glRenderer_) {
        if (RenderModule* m = RenderModule::Current()) {
            if (m->GetRenderer().IsNull()) return;
            m->GetRenderer().BindScreenTarget();
        }
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
}

ImDrawData* ImGuiLayer::LastDrawData() const {
    if (!hasDrawData_) return nullptr;
    ImGui::SetCurrentContext(context_);
    return ImGui::GetDrawData();
}

void ImGuiLayer::RenderLastDrawData(float scale) {
    ImDrawData* dd = LastDrawData();
    if (!dd || !glRenderer_) return;
    const ImVec2 old = dd->FramebufferScale;
    dd->FramebufferScale = ImVec2(scale, scale);
    if (RenderModule* m = RenderModule::Current()) m->GetRenderer().BindScreenTarget();
    ImGui_ImplOpenGL3_RenderDrawData(dd);
    dd->FramebufferScale = old;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (!window_) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::OnPhase(FramePhase phase) {
    if (phase == FramePhase::BeforeGUI) EnsureFrame();
    else if (phase == FramePhase::AfterGUI) EndFrame();
}

}  // namespace engine
