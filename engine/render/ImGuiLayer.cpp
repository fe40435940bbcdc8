#include "engine/render/ImGuiLayer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Utf8.h"
#include "engine/render/GlContext.h"
#include "engine/render/GuiTextures.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/FileIO.h"

namespace engine {

ImGuiLayer* ImGuiLayer::current_ = nullptr;

// One per font file for the whole process: baking the CJK ranges takes tens of milliseconds,
// and engines come and go in tests.
struct ImGuiFontSet {
    std::string path;
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* font = nullptr;
    bool cjk = false;
    // The large bake, its glyph ranges (the atlas keeps a pointer to them) and the request
    // generation it holds.
    std::unique_ptr<ImFontAtlas> largeAtlas;
    ImFont* large = nullptr;
    std::vector<ImWchar> largeRanges;
    uint64_t largeGeneration = 0;
    std::shared_ptr<Texture2D> largeTexture;
};

namespace {

constexpr uint32_t kAsciiFirst = 0x20, kAsciiLast = 0x7E;

// The glyphs big labels asked for, for the whole process: a bit per BMP code point, so that
// asking again for known glyphs costs a look-up and no allocation.
struct GlyphRequests {
    std::array<uint64_t, 0x10000 / 64> seen{};
    std::vector<ImWchar> glyphs;
    uint64_t generation = 1;
    GlyphRequests() {
        for (uint32_t c = kAsciiFirst; c <= kAsciiLast; ++c) seen[c / 64] |= uint64_t(1) << (c % 64);
    }
};

GlyphRequests& Requests() {
    static GlyphRequests r;
    return r;
}

std::vector<std::unique_ptr<ImGuiFontSet>>& Atlases() {
    static std::vector<std::unique_ptr<ImGuiFontSet>> all;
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

ImGuiFontSet& AtlasFor(const std::string& path) {
    for (auto& a : Atlases())
        if (a->path == path) return *a;
    auto entry = std::make_unique<ImGuiFontSet>();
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

// ASCII and the requested glyphs as ImGui ranges: pairs of first and last, then 0.
void LargeRanges(const GlyphRequests& r, std::vector<ImWchar>& out) {
    std::vector<ImWchar> glyphs = r.glyphs;
    std::sort(glyphs.begin(), glyphs.end());
    out.assign({ImWchar(kAsciiFirst), ImWchar(kAsciiLast)});
    for (ImWchar c : glyphs) {
        if (out.back() + 1 == c) out.back() = c;
        else out.insert(out.end(), {c, c});
    }
    out.push_back(0);
}

// Bakes the large font again from the file data the small bake keeps, and copies its pixels
// into the texture the GUI draws it with.
void BakeLarge(ImGuiFontSet& f) {
    const GlyphRequests& r = Requests();
    f.largeGeneration = r.generation;
    f.large = nullptr;
    LargeRanges(r, f.largeRanges);
    const ImFontConfig& source = f.atlas->ConfigData[0];
    f.largeAtlas = std::make_unique<ImFontAtlas>();
    // Room around each glyph for bilinear reads at the first mipmap level.
    f.largeAtlas->TexGlyphPadding = 3;
    ImFontConfig cfg;
    cfg.FontNo = source.FontNo;
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    ImFont* font = f.largeAtlas->AddFontFromMemoryTTF(source.FontData, source.FontDataSize,
                                                      ImGuiLayer::kLargeFontBakeSize, &cfg, f.largeRanges.data());
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (font && f.largeAtlas->Build()) f.largeAtlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels || w <= 0 || h <= 0) {
        Log::Error("ImGuiLayer: the large font could not be baked; big labels scale the small one");
        f.largeAtlas.reset();
        return;
    }
    if (!f.largeTexture) {
        f.largeTexture = std::make_shared<Texture2D>(w, h);
        f.largeTexture->SetWrapMode(TextureWrapMode::Clamp);
        f.largeTexture->SetName("Large Font Texture");
    } else if (f.largeTexture->Width() != w || f.largeTexture->Height() != h) {
        f.largeTexture->Resize(w, h);
    }
    static_assert(sizeof(Color32) == 4);
    std::vector<Color32> rgba(size_t(w) * size_t(h));
    std::memcpy(rgba.data(), pixels, rgba.size() * sizeof(Color32));
    f.largeTexture->SetPixels32(rgba);
    f.largeTexture->Apply();
    f.largeAtlas->ClearTexData();
    f.large = font;
}

}  // namespace

ImFont* ImGuiLayer::LargeFont() const { return fonts_ && GuiTextures::GetResolver() ? fonts_->large : nullptr; }

const Texture2D* ImGuiLayer::LargeFontTexture() const { return LargeFont() ? fonts_->largeTexture.get() : nullptr; }

void ImGuiLayer::RequestLargeGlyphs(std::string_view utf8) {
    GlyphRequests& r = Requests();
    size_t i = 0;
    while (i < utf8.size()) {
        const uint32_t c = Utf8::Decode(utf8, i);
        if (c < kAsciiFirst || c > 0xFFFF) continue;  // control characters draw nothing; ImGui's glyphs are 16-bit
        uint64_t& word = r.seen[c / 64];
        const uint64_t bit = uint64_t(1) << (c % 64);
        if (word & bit) continue;
        word |= bit;
        r.glyphs.push_back(ImWchar(c));
        ++r.generation;
    }
}

// Bakes between frames only: draw lists of the frame in progress, and the last one kept for
// captures, hold the coordinates of the bake they were made with.
void ImGuiLayer::RefreshLargeFont() {
    if (!fonts_ || !fonts_->cjk || !GuiTextures::GetResolver()) return;
    if (fonts_->largeGeneration != Requests().generation) BakeLarge(*fonts_);
}

ImGuiLayer::ImGuiLayer(SDL_Window* window, bool glRenderer, std::string fontPath)
    : window_(window), glRenderer_(glRenderer) {
    fonts_ = &AtlasFor(fontPath);
    font_ = fonts_->font;
    cjkLoaded_ = fonts_->cjk;
    context_ = ImGui::CreateContext(fonts_->atlas.get());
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
    RefreshLargeFont();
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
