/*
 * Draws immediate-mode widgets through ImGui and hands values back to the caller, who keeps them
 * between frames. A widget call opens a Scope, which readies the frame and a window clipped to the
 * current group, turns its rectangle into absolute pixels, hashes an id, lets ImGui handle the
 * pointer, then paints. Groups, scroll views and windows push an entry on one stack that gives
 * later calls their offset, clip and id seed, so begins and ends must pair up within a frame.
 * Tint, enabled and changed flags, skin and stack sit in one shared State.
 */
#include "engine/ui/GUI.h"

#include <array>
#include <cstring>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "engine/math/Color32.h"
#include "engine/platform/Log.h"
#include "engine/render/GuiText.h"
#include "engine/render/GuiTextures.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

constexpr const char* kWindowName = "##engine.gui";
// Counts the screen in entry 0, so up to 31 groups, scroll views and windows can be nested
// together.
constexpr int kMaxGroups = 32;
constexpr int kMaxWindows = 8;
constexpr float kScrollbar = 12.0f;
constexpr float kThumb = 12.0f;

// One level of the nesting stack. Offset and clip are absolute pixels, already combined with the
// levels above, so only the top entry has to be read.
struct Group {
    Vector2 offset;
    ImVec2 clipMin, clipMax;
    // Mixed into the ids of the widgets inside, so the same call site and rectangle give different
    // ids in differently seeded groups.
    ImGuiID seed = 0;
};

// Bookkeeping for a Window call that is still running its function; DragWindow finds it at
// windowDepth - 1.
struct WindowFrame {
    int32_t id = 0;
    Rect rect;  // in the parent group
    // Drag distance added up during one Window call; it starts at zero each time.
    Vector2 moved;
    float titleHeight = 0.0f;
};

// Lives across frames and has no lock, so GUI calls have to stay on one thread. BeginCall resets
// only the stacks; colour, enabled, changed and skin stay as the caller left them.
struct State {
    engine::Color color = engine::Color::White();
    bool enabled = true;
    bool changed = false;
    GUISkin skin;
    std::array<Group, kMaxGroups> groups;
    int depth = 0;  // groups pushed above the screen
    std::array<WindowFrame, kMaxWindows> windows;
    int windowDepth = 0;
    int frame = -1;
    // Scratch for DrawText, kept here so its capacity is reused; the content lasts only until the
    // next text is drawn.
    std::vector<TextLine> lines;
    State() { lines.reserve(32); }
};

State& S() {
    static State s;
    return s;
}

// Entry 0, the screen, gets its clip from BeginCall, so a Scope has to have been opened in this
// frame before the result is used for drawing.
const Group& Top() { return S().groups[size_t(S().depth)]; }

// A new ImGui frame starts from the screen; unbalanced groups of the last one are reported.
void BeginCall() {
    State& s = S();
    const int frame = ImGui::GetFrameCount();
    // The rest runs once per ImGui frame. The starting value of -1 matches no frame count, so the
    // first call fills the screen entry too.
    if (frame == s.frame) return;
    if (s.depth != 0 || s.windowDepth != 0)
        Log::Warningf("GUI: {} group(s) were not ended last frame", s.depth);
    s.frame = frame;
    s.depth = 0;
    s.windowDepth = 0;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    s.groups[0] = Group{{0.0f, 0.0f}, ImVec2(0.0f, 0.0f), display, 0};
}

// One Begin/End of the full-screen window per widget, so a GUI call never leaves the
// window open when the frame ends.
class Scope {
public:
    Scope() {
        ImGuiLayer* layer = ImGuiLayer::Get();
        if (!layer) {
            static bool reported = false;
            if (!reported) Log::Error("GUI: no ImGui layer in this engine; GUI calls draw nothing");
            reported = true;
            return;
        }
        layer->EnsureFrame();
        // ok_ is still false on this return and the one above, so the destructor does not end a
        // window that was not begun.
        if (!layer->FrameBegun()) return;
        BeginCall();
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(display);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        // Begin with a name already used this frame appends to that window, so the many short
        // Scopes paint into it in call order.
        ImGui::Begin(kWindowName, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                         ImGuiWindowFlags_NoScrollWithMouse);
        // Begin has read both values by now; popping them here keeps them from reaching widgets
        // inside the window.
        ImGui::PopStyleVar(2);
        const Group& g = Top();
        // False replaces the window's clip instead of intersecting with it, which is enough
        // because PushGroup has already cut the group's clip to its parent's.
        ImGui::PushClipRect(g.clipMin, g.clipMax, false);
        list_ = ImGui::GetWindowDrawList();
        font_ = layer->Font();
        ok_ = true;
    }
    ~Scope() {
        if (!ok_) return;
        ImGui::PopClipRect();
        ImGui::End();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    bool Ok() const { return ok_; }
    ImDrawList* List() const { return list_; }
    ImFont* Font() const { return font_; }

private:
    bool ok_ = false;
    ImDrawList* list_ = nullptr;
    ImFont* font_ = nullptr;
};

// Group coordinates to absolute pixels: with a group offset of (100, 50), the rectangle (10, 5,
// 30, 20) becomes (110, 55) to (140, 75).
ImRect Abs(const Rect& r) {
    const Vector2 o = Top().offset;
    return ImRect(ImVec2(r.x + o.x, r.y + o.y), ImVec2(r.x + o.x + r.width, r.y + o.y + r.height));
}

// Hashes the file name's pointer, not its text, so ids are meant for one run of the program. A
// loop drawing from a single line still gets distinct ids as long as the rectangles differ.
ImGuiID IdOf(const GUI::Location& at, const Rect& r, ImGuiID seed) {
    struct Key {
        const char* file;
        uint32_t line, column;
        float x, y, w, h;
    } key;
    // The hash reads raw bytes, so any padding in the struct must be zeroed or the id could change
    // from call to call.
    std::memset(&key, 0, sizeof key);
    key.file = at.file_name();
    key.line = at.line();
    key.column = at.column();
    key.x = r.x;
    key.y = r.y;
    key.w = r.width;
    key.h = r.height;
    const ImGuiID id = ImHashData(&key, sizeof key, seed);
    // ImGui takes id 0 to mean no item.
    return id ? id : 1;
}

ImGuiID IdOf(const GUI::Location& at, const Rect& r) { return IdOf(at, r, Top().seed); }

// Colours meant for the screen go through here to pick up the global tint. While the GUI is
// disabled alpha is halved as well, so 0.8 becomes 0.4.
ImU32 Col(const engine::Color& c) {
    engine::Color t = c * S().color;
    if (!S().enabled) t.a *= 0.5f;
    const Color32 b(t);
    return IM_COL32(b.r, b.g, b.b, b.a);
}

// A style size of 0 falls back to the skin's default, which its setter keeps at 1 or more, so the
// result is above zero and can be divided by.
float FontSizeOf(const GUIStyle& style) {
    return float(style.FontSize() > 0 ? style.FontSize() : S().skin.DefaultFontSize());
}

// Picks held before hovered before on. A state whose background alpha is 0 counts as undefined and
// is passed over, so a style may set Normal alone. The text colour comes with the chosen state;
// the reference points into style.
const GUIStyleState& StateOf(const GUIStyle& style, bool hovered, bool held, bool on) {
    if (held && style.Active().backgroundColor.a > 0.0f) return style.Active();
    if (hovered && style.Hover().backgroundColor.a > 0.0f) return style.Hover();
    if (on && style.OnNormal().backgroundColor.a > 0.0f) return style.OnNormal();
    return style.Normal();
}

void Background(const Scope& s, const ImRect& bb, const GUIStyleState& st, float rounding = 3.0f) {
    if (st.backgroundColor.a > 0.0f) s.List()->AddRectFilled(bb.Min, bb.Max, Col(st.backgroundColor), rounding);
}

// Text inside bb less the style's padding, aligned and optionally wrapped, clipped to bb.
void DrawText(const Scope& s, const ImRect& bb, std::string_view text, const GUIStyle& style,
              const engine::Color& color) {
    if (text.empty() || !s.Font()) return;
    const RectOffset& pad = style.Padding();
    const ImRect inner(ImVec2(bb.Min.x + float(pad.left), bb.Min.y + float(pad.top)),
                       ImVec2(bb.Max.x - float(pad.right), bb.Max.y - float(pad.bottom)));
    const float size = FontSizeOf(style);
    auto& lines = S().lines;
    // A width of 0 is passed when the style does not wrap.
    TextGenerator::BreakLines(text, size, style.WordWrap() ? inner.GetWidth() : 0.0f, lines);
    const float total = float(lines.size()) * size;
    // Lines are stacked one font size apart. Two lines of 14 in an inner height of 40 leave 12
    // over, and a factor of 0.5 starts them 6 down. Text taller than the space makes the remainder
    // negative, so it sticks out above, below or both, and the clip cuts it.
    const float y0 = inner.Min.y + (inner.GetHeight() - total) * VerticalAlignment(style.Alignment());
    const float h = HorizontalAlignment(style.Alignment());
    // True intersects with the group's clip, so text in a half-hidden widget stays inside the
    // group as well.
    s.List()->PushClipRect(bb.Min, bb.Max, true);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        const float x = inner.Min.x + (inner.GetWidth() - l.width) * h;
        GuiText::Draw(*s.List(), *s.Font(), size, ImVec2(x, y0 + float(i) * size), Col(color),
                      text.substr(l.begin, l.end - l.begin));
    }
    s.List()->PopClipRect();
}

// Registers a widget for this frame. The item must be kept alive explicitly, or a press
// held for more than a frame is dropped.
bool AddItem(const ImRect& bb, ImGuiID id) {
    ImGui::KeepAliveID(id);
    return ImGui::ItemAdd(bb, id);
}

// To be asked before PushGroup, which writes the next entry without a bounds check. The last
// usable depth is 31.
bool Pushable() {
    if (S().depth + 1 >= kMaxGroups) {
        Log::Error("GUI: groups nested too deeply");
        return false;
    }
    return true;
}

// Takes the new level's offset, clip and seed in absolute terms. An open Scope keeps the clip it
// started with; the new entry counts from the next Scope on.
void PushGroup(const ImRect& abs, const Vector2& offset, ImGuiID seed) {
    State& s = S();
    const Group& parent = Top();
    Group g;
    g.offset = offset;
    g.clipMin = ImVec2(ImMax(abs.Min.x, parent.clipMin.x), ImMax(abs.Min.y, parent.clipMin.y));
    // The maximum is held at or above the minimum, so a group outside its parent gets an empty
    // clip, not an inverted one: a parent of 0 to 100 and a child of 120 to 150 give 120 to 120.
    g.clipMax = ImVec2(ImMax(g.clipMin.x, ImMin(abs.Max.x, parent.clipMax.x)),
                       ImMax(g.clipMin.y, ImMin(abs.Max.y, parent.clipMax.y)));
    g.seed = seed;
    s.groups[size_t(++s.depth)] = g;
}

// Lowering the depth is enough to restore the parent's offset, clip and seed. At depth 0 it only
// logs, so the screen entry stays in place.
bool PopGroup(const char* what) {
    State& s = S();
    if (s.depth == 0) {
        Log::Errorf("GUI: {} without a matching begin", what);
        return false;
    }
    --s.depth;
    return true;
}

// Shared by Button and RepeatButton, which differ only in the value returned at the end.
bool ButtonCore(const Rect& r, std::string_view text, const GUIStyle& style, const GUI::Location& at, bool repeat,
                bool on = false) {
    Scope s;
    if (!s.Ok()) return false;
    const ImRect bb = Abs(r);
    const ImGuiID id = IdOf(at, r);
    // ItemAdd reports false for an item that is clipped away; such a button takes no input and
    // paints nothing.
    if (!AddItem(bb, id)) return false;
    bool hovered = false, held = false, pressed = false;
    if (S().enabled) pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    // Held counts only while the pointer is still over the button, so sliding off it shows that
    // letting go there will not press.
    const GUIStyleState& st = StateOf(style, hovered, held && hovered, on);
    Background(s, bb, st);
    DrawText(s, bb, text, style, st.textColor);
    // ButtonBehavior reports a press on release over the button; the repeat form is true in each
    // frame it is held down with the pointer on it.
    return repeat ? held && hovered : pressed;
}

}  // namespace

const engine::Color& GUI::GetColor() { return S().color; }
void GUI::SetColor(const engine::Color& c) { S().color = c; }
bool GUI::Enabled() { return S().enabled; }
void GUI::SetEnabled(bool v) { S().enabled = v; }
bool GUI::Changed() { return S().changed; }
void GUI::SetChanged(bool v) { S().changed = v; }
GUISkin& GUI::Skin() { return S().skin; }

void GUI::Box(const Rect& r, std::string_view text) { Box(r, text, Skin().Box()); }

void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) {
    Scope s;
    if (!s.Ok()) return;
    const ImRect bb = Abs(r);
    Background(s, bb, style.Normal());
    DrawText(s, bb, text, style, style.Normal().textColor);
}

void GUI::Label(const Rect& r, std::string_view text) { Label(r, text, Skin().Label()); }

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    Scope s;
    if (!s.Ok()) return;
    const ImRect bb = Abs(r);
    Background(s, bb, style.Normal(), 0.0f);
    DrawText(s, bb, text, style, style.Normal().textColor);
}

bool GUI::Button(const Rect& r, std::string_view text, Location at) {
    return ButtonCore(r, text, Skin().Button(), at, false);
}

bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style, Location at) {
    return ButtonCore(r, text, style, at, false);
}

bool GUI::RepeatButton(const Rect& r, std::string_view text, Location at) {
    return ButtonCore(r, text, Skin().Button(), at, true);
}

bool GUI::Toggle(const Rect& r, bool value, std::string_view text, Location at) {
    return Toggle(r, value, text, Skin().Toggle(), at);
}

// Returns the new value and stores nothing, so the caller must pass the result back next frame.
// The whole rectangle, text included, takes the click.
bool GUI::Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style, Location at) {
    Scope s;
    if (!s.Ok()) return value;
    const ImRect bb = Abs(r);
    const ImGuiID id = IdOf(at, r);
    if (!AddItem(bb, id)) return value;
    bool hovered = false, held = false;
    if (S().enabled && ImGui::ButtonBehavior(bb, id, &hovered, &held)) {
        value = !value;
        S().changed = true;
    }
    // The box is a square centred vertically at the left edge. At font size 14 in a rectangle 30
    // high it is 18 wide and starts 6 down.
    const float box = ImMin(bb.GetHeight(), FontSizeOf(style) + 4.0f);
    const ImVec2 b0(bb.Min.x, bb.Min.y + (bb.GetHeight() - box) * 0.5f), b1(b0.x + box, b0.y + box);
    // On is passed as false because the inner mark below already shows a set value.
    const GUIStyleState& st = StateOf(style, hovered, held && hovered, false);
    Background(s, ImRect(b0, b1), st);
    if (value) {
        const float inset = box * 0.22f;
        s.List()->AddRectFilled(ImVec2(b0.x + inset, b0.y + inset), ImVec2(b1.x - inset, b1.y - inset),
                                Col(style.OnNormal().backgroundColor), 2.0f);
    }
    DrawText(s, ImRect(ImVec2(b1.x + 2.0f, bb.Min.y), bb.Max), text, style, st.textColor);
    return value;
}

// Left may be greater than right, which makes the slider run backwards: from 10 to 0, a quarter of
// the way along gives 7.5.
float GUI::HorizontalSlider(const Rect& r, float value, float left, float right, Location at) {
    Scope s;
    if (!s.Ok()) return value;
    const ImRect bb = Abs(r);
    const ImGuiID id = IdOf(at, r);
    if (!AddItem(bb, id)) return value;
    bool hovered = false, held = false;
    if (S().enabled) ImGui::ButtonBehavior(bb, id, &hovered, &held);
    // The thumb's left edge moves over the width less the thumb. The floor of 1 avoids dividing by
    // zero in a narrow rectangle.
    const float travel = ImMax(1.0f, bb.GetWidth() - kThumb);
    if (held) {
        // Half a thumb is taken off so that the thumb centres on the pointer: in a slider 112
        // wide, travel is 100 and a pointer 56 in gives (56 - 6) / 100 = 0.5.
        const float t = ImClamp((ImGui::GetIO().MousePos.x - bb.Min.x - kThumb * 0.5f) / travel, 0.0f, 1.0f);
        const float v = left + (right - left) * t;
        if (v != value) S().changed = true;
        value = v;
    }
    // Only the drawn thumb is clamped. A value outside the range is returned as it came until the
    // user drags.
    const float lo = ImMin(left, right), hi = ImMax(left, right);
    const float clamped = ImClamp(value, lo, hi);
    // Equal ends would divide by zero, so the thumb rests at the left.
    const float t = right != left ? (clamped - left) / (right - left) : 0.0f;
    const GUIStyle& track = Skin().HorizontalSlider();
    const GUIStyle& thumb = Skin().HorizontalSliderThumb();
    const float cy = (bb.Min.y + bb.Max.y) * 0.5f;
    Background(s, ImRect(ImVec2(bb.Min.x, cy - 3.0f), ImVec2(bb.Max.x, cy + 3.0f)), track.Normal());
    const float tx = bb.Min.x + travel * t;
    Background(s, ImRect(ImVec2(tx, bb.Min.y), ImVec2(tx + kThumb, bb.Max.y)), StateOf(thumb, hovered, held, false));
    return value;
}

// Editing is done by ImGui's InputText on a copy of the text, and the caller keeps the returned
// string. maxLength counts bytes, not characters; a negative value means no limit.
std::string GUI::TextField(const Rect& r, std::string_view text, int32_t maxLength, Location at) {
    std::string buffer(text);
    Scope s;
    if (!s.Ok()) return buffer;
    const ImRect bb = Abs(r);
    const ImGuiID id = IdOf(at, r);
    const GUIStyle& style = Skin().TextField();
    const float size = FontSizeOf(style);
    const float scale = s.Font() && s.Font()->FontSize > 0.0f ? size / s.Font()->FontSize : 1.0f;
    ImGui::SetCursorScreenPos(bb.Min);
    ImGui::PushID(int(id));
    // Scales the window's font to the style's size. The window is shared with later widgets, so
    // the scale is set back to 1 below.
    ImGui::SetWindowFontScale(scale);
    // Vertical padding centres the line: a height of 24 with font size 14 gives 5 above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(float(style.Padding().left), ImMax(0.0f, (bb.GetHeight() - size) * 0.5f)));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, Col(style.Normal().backgroundColor));
    ImGui::PushStyleColor(ImGuiCol_Text, Col(style.Normal().textColor));
    ImGui::SetNextItemWidth(bb.GetWidth());
    if (!S().enabled) ImGui::BeginDisabled();
    if (ImGui::InputText("##text", &buffer)) S().changed = true;
    if (!S().enabled) ImGui::EndDisabled();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopID();
    // Backs up over UTF-8 continuation bytes: with a limit of 4, three ASCII letters and a
    // two-byte character would be split at byte 4, so n drops to 3 and the letters remain. Index n
    // is valid because the buffer is longer than the limit.
    if (maxLength >= 0 && buffer.size() > size_t(maxLength)) {
        // Cut on a character boundary.
        size_t n = size_t(maxLength);
        while (n > 0 && (uint8_t(buffer[n]) & 0xC0) == 0x80) --n;
        buffer.resize(n);
    }
    return buffer;
}

void GUI::DrawTexture(const Rect& r, const Texture2D* texture, ScaleMode mode, bool, float imageAspect) {
    Scope s;
    if (!s.Ok()) return;
    ImRect bb = Abs(r);
    if (!texture) {
        static bool reported = false;
        if (!reported) Log::Error("GUI.DrawTexture: no texture; drawing a placeholder");
        reported = true;
        s.List()->AddRectFilled(bb.Min, bb.Max, Col(engine::Color::Magenta()));
        return;
    }
    // A positive imageAspect overrides the texture's own proportions.
    const float aspect = imageAspect > 0.0f ? imageAspect
                         : texture->Height() > 0 ? float(texture->Width()) / float(texture->Height())
                                                 : 1.0f;
    const float rectAspect = bb.GetHeight() > 0.0f ? bb.GetWidth() / bb.GetHeight() : aspect;
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    if (mode == ScaleMode::ScaleToFit) {
        // Fit shrinks the rectangle and leaves bars: aspect 2 in a 100 by 100 rectangle gives a
        // height of 50 with 25 free above and below.
        if (aspect > rectAspect) {
            const float h = bb.GetWidth() / aspect, pad = (bb.GetHeight() - h) * 0.5f;
            bb = ImRect(ImVec2(bb.Min.x, bb.Min.y + pad), ImVec2(bb.Max.x, bb.Max.y - pad));
        } else {
            const float w = bb.GetHeight() * aspect, pad = (bb.GetWidth() - w) * 0.5f;
            bb = ImRect(ImVec2(bb.Min.x + pad, bb.Min.y), ImVec2(bb.Max.x - pad, bb.Max.y));
        }
    } else if (mode == ScaleMode::ScaleAndCrop) {
        // Crop keeps the rectangle and narrows the texture range: aspect 2 in a square gives f =
        // 0.5, so u runs from 0.25 to 0.75.
        if (aspect > rectAspect) {
            const float f = rectAspect / aspect;
            u0 = (1.0f - f) * 0.5f;
            u1 = 1.0f - u0;
        } else {
            const float f = aspect / rectAspect;
            v0 = (1.0f - f) * 0.5f;
            v1 = 1.0f - v0;
        }
    }
    void* id = GuiTextures::Resolve(*texture);
    if (!id) {
        // No renderer to sample the texture: a flat stand-in of its size.
        s.List()->AddRectFilled(bb.Min, bb.Max, Col(engine::Color(0.5f, 0.5f, 0.5f, 1.0f)));
        return;
    }
    // GUI space runs down; the texture's rows run up from v = 0.
    s.List()->AddImage(id, bb.Min, bb.Max, ImVec2(u0, v1), ImVec2(u1, v0), Col(engine::Color::White()));
}

// Returns the index of the chosen cell, or selected unchanged when nothing new was clicked.
// Clicking the cell already selected does not set the changed flag.
int32_t GUI::SelectionGrid(const Rect& r, int32_t selected, std::span<const std::string> texts, int32_t xCount,
                           Location at) {
    if (texts.empty()) return selected;
    if (xCount < 1) xCount = 1;
    const int32_t n = int32_t(texts.size());
    // Rounds up so a part-filled last row gets its space: 5 texts in 2 columns make 3 rows.
    const int32_t rows = (n + xCount - 1) / xCount;
    constexpr float gap = 4.0f;
    const float w = (r.width - gap * float(xCount - 1)) / float(xCount);
    const float h = (r.height - gap * float(rows - 1)) / float(rows);
    // Hashed once from the whole grid; the cells then differ by index alone.
    const ImGuiID seed = IdOf(at, r);
    const GUIStyle& style = Skin().Button();
    for (int32_t i = 0; i < n; ++i) {
        const Rect cell(r.x + float(i % xCount) * (w + gap), r.y + float(i / xCount) * (h + gap), w, h);
        Scope s;
        if (!s.Ok()) return selected;
        const ImRect bb = Abs(cell);
        const ImGuiID id = ImHashData(&i, sizeof i, seed);
        if (!AddItem(bb, id)) continue;
        bool hovered = false, held = false;
        if (S().enabled && ImGui::ButtonBehavior(bb, id, &hovered, &held) && selected != i) {
            selected = i;
            S().changed = true;
        }
        const GUIStyleState& st = StateOf(style, hovered, held && hovered, i == selected);
        Background(s, bb, st);
        DrawText(s, bb, texts[size_t(i)], style, st.textColor);
    }
    return selected;
}

void GUI::BeginGroup(const Rect& r, Location at) {
    Scope s;
    if (!s.Ok() || !Pushable()) return;
    const ImRect bb = Abs(r);
    // The seed includes the rectangle, so moving a group changes the ids of the widgets in it and
    // drops a press in progress.
    PushGroup(bb, {bb.Min.x, bb.Min.y}, IdOf(at, r));
}

void GUI::EndGroup() {
    // Without a layer BeginGroup pushed nothing, so PopGroup would report a missing begin.
    if (!ImGuiLayer::Get()) return;
    PopGroup("EndGroup");
}

// Draws the panel, then runs func at once with a group pushed at the window's corner. The position
// is not stored here: the caller must pass the returned rectangle in again for a drag to last.
Rect GUI::Window(int32_t id, const Rect& r, const WindowFunction& func, std::string_view title) {
    const GUIStyle& style = Skin().Window();
    const float titleH = FontSizeOf(style) + 6.0f;
    {
        // This Scope closes before func runs, because the widgets in func open their own.
        Scope s;
        if (!s.Ok()) return r;
        const ImRect bb = Abs(r);
        Background(s, bb, style.Normal(), 4.0f);
        const ImRect bar(bb.Min, ImVec2(bb.Max.x, ImMin(bb.Max.y, bb.Min.y + titleH)));
        Background(s, bar, style.Active(), 4.0f);
        GUIStyle titleStyle = style;
        titleStyle.SetAlignment(TextAnchor::MiddleCenter);
        DrawText(s, bar, title, titleStyle, style.Normal().textColor);
    }
    State& st = S();
    // At either nesting limit the panel is drawn but func is not called.
    if (!Pushable() || st.windowDepth >= kMaxWindows) return r;
    const ImRect bb = Abs(r);
    WindowFrame& w = st.windows[size_t(st.windowDepth++)];
    w = WindowFrame{id, r, {}, titleH};
    // Seeded from the window id, not its rectangle, so widgets inside keep their ids while the
    // window is dragged. Windows open together need different ids.
    PushGroup(bb, {bb.Min.x, bb.Min.y}, ImHashData(&id, sizeof id, Top().seed ^ 0x57u));
    // Taken after the push, so it includes the window's own group and anything deeper was opened
    // by func.
    const int depth = st.depth;
    if (func) func(id);
    // The window function may have left groups open: close them with the window.
    if (st.depth > depth) {
        Log::Warningf("GUI: window {} left {} group(s) open", id, st.depth - depth);
        st.depth = depth;
    }
    PopGroup("Window");
    const WindowFrame done = st.windows[size_t(--st.windowDepth)];
    // A window at (100, 50) dragged by (5, -2) comes back at (105, 48).
    return Rect(r.x + done.moved.x, r.y + done.moved.y, r.width, r.height);
}

void GUI::DragWindow() {
    State& st = S();
    if (st.windowDepth == 0) {
        Log::Error("GUI.DragWindow: only inside a window function");
        return;
    }
    const WindowFrame& w = st.windows[size_t(st.windowDepth - 1)];
    // Only the width is taken from the stored rectangle, since this one is relative to the
    // window's corner.
    DragWindow(Rect(0.0f, 0.0f, w.rect.width, w.titleHeight));
}

void GUI::DragWindow(const Rect& r) {
    State& st = S();
    if (st.windowDepth == 0) {
        Log::Error("GUI.DragWindow: only inside a window function");
        return;
    }
    Scope s;
    if (!s.Ok()) return;
    WindowFrame& w = st.windows[size_t(st.windowDepth - 1)];
    // Keyed by the window alone, so the drag survives the window moving under it.
    const int32_t key[2] = {w.id, 0x44524147};
    const ImGuiID id = ImHashData(key, sizeof key, 0);
    const ImRect bb = Abs(r);
    if (!AddItem(bb, id)) return;
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (held) {
        // Adds this frame's pointer movement only; earlier movement is already in the rectangle
        // the caller passed to Window.
        const ImVec2 d = ImGui::GetIO().MouseDelta;
        w.moved += Vector2(d.x, d.y);
    }
}

Vector2 GUI::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                             bool alwaysShowHorizontal, bool alwaysShowVertical, Location at) {
    Vector2 scroll = scrollPosition;
    Scope s;
    if (!s.Ok() || !Pushable()) return scroll;
    const ImRect bb = Abs(position);
    bool needV = alwaysShowVertical || viewRect.height > bb.GetHeight();
    // A vertical bar takes 12 pixels of width, which can be what makes the horizontal bar
    // necessary.
    bool needH = alwaysShowHorizontal || viewRect.width > bb.GetWidth() - (needV ? kScrollbar : 0.0f);
    // Checked again because the horizontal bar takes height: a 150 by 95 view in a 100 by 100
    // position needs no vertical bar at first, but only 88 remain once the horizontal one shows.
    needV = needV || viewRect.height > bb.GetHeight() - (needH ? kScrollbar : 0.0f);
    const ImRect clip(bb.Min, ImVec2(bb.Max.x - (needV ? kScrollbar : 0.0f), bb.Max.y - (needH ? kScrollbar : 0.0f)));
    const float maxX = ImMax(0.0f, viewRect.width - clip.GetWidth());
    const float maxY = ImMax(0.0f, viewRect.height - clip.GetHeight());
    const ImGuiID id = IdOf(at, position);
    const ImGuiIO& io = ImGui::GetIO();
    if (S().enabled && ImGui::IsWindowHovered() && clip.Contains(io.MousePos)) {
        // One wheel step moves three label lines, 42 pixels at size 14. Overshoot is clamped after
        // the bars have run.
        scroll.y -= io.MouseWheel * 3.0f * FontSizeOf(Skin().Label());
        scroll.x -= io.MouseWheelH * 3.0f * FontSizeOf(Skin().Label());
    }
    const GUIStyle& bar = Skin().VerticalScrollbar();
    // Handles and paints one bar, axis 1 being vertical, and writes a drag straight into the
    // scroll component passed as value.
    auto scrollbar = [&](int axis, float& value, float maxValue) {
        const ImRect track = axis == 1 ? ImRect(ImVec2(clip.Max.x, bb.Min.y), ImVec2(bb.Max.x, clip.Max.y))
                                       : ImRect(ImVec2(bb.Min.x, clip.Max.y), ImVec2(clip.Max.x, bb.Max.y));
        const float length = axis == 1 ? track.GetHeight() : track.GetWidth();
        const float content = axis == 1 ? viewRect.height : viewRect.width;
        // The thumb covers the visible share of the track: length 100 with content 400 gives 25.
        // It is kept at 16 or more so it can still be grabbed.
        const float thumb = content > 0.0f ? ImClamp(length * length / ImMax(content, length), 16.0f, length) : length;
        const ImGuiID barId = id + ImGuiID(axis + 1);
        bool hovered = false, held = false;
        if (AddItem(track, barId) && S().enabled) ImGui::ButtonBehavior(track, barId, &hovered, &held);
        // A thumb that fills the track has no room to move, and the division below would be by
        // zero.
        if (held && length > thumb) {
            const float mouse = axis == 1 ? io.MousePos.y - track.Min.y : io.MousePos.x - track.Min.x;
            // Centres the thumb on the pointer: at 50 on a track of 100 with a thumb of 25, (50 -
            // 12.5) / 75 = 0.5, so half of maxValue.
            value = ImClamp((mouse - thumb * 0.5f) / (length - thumb), 0.0f, 1.0f) * maxValue;
        }
        Background(s, track, bar.Normal(), 0.0f);
        const float t = maxValue > 0.0f ? ImClamp(value / maxValue, 0.0f, 1.0f) : 0.0f;
        const float start = (length - thumb) * t;
        const ImRect th = axis == 1 ? ImRect(ImVec2(track.Min.x + 2.0f, track.Min.y + start),
                                             ImVec2(track.Max.x - 2.0f, track.Min.y + start + thumb))
                                    : ImRect(ImVec2(track.Min.x + start, track.Min.y + 2.0f),
                                             ImVec2(track.Min.x + start + thumb, track.Max.y - 2.0f));
        Background(s, th, bar.Active());
    };
    if (needV) scrollbar(1, scroll.y, maxY);
    if (needH) scrollbar(0, scroll.x, maxX);
    // Also pulls in a position passed by the caller that is too far along, for instance after the
    // content shrank.
    scroll.x = ImClamp(scroll.x, 0.0f, maxX);
    scroll.y = ImClamp(scroll.y, 0.0f, maxY);
    // Puts the content point viewRect corner plus scroll at the clip's corner: with the clip at y
    // 20, scroll 30 and viewRect.y 0, content at y 30 lands on 20. The seed leaves scroll out, so
    // ids hold while scrolling.
    PushGroup(clip, {clip.Min.x - scroll.x - viewRect.x, clip.Min.y - scroll.y - viewRect.y}, id);
    return scroll;
}

void GUI::EndScrollView() {
    if (!ImGuiLayer::Get()) return;
    PopGroup("EndScrollView");
}

// Opens no Scope, so it also works without an ImGui context, with the display height then taken as
// 0. The returned y is the lower edge measured from the bottom: y 10, height 20 and offset 100 on
// a display 600 high give 470.
Rect GUI::GUIToScreenRect(const Rect& r) {
    const Vector2 o = S().depth > 0 ? Top().offset : Vector2{};
    const float h = ImGui::GetCurrentContext() ? ImGui::GetIO().DisplaySize.y : 0.0f;
    return Rect(r.x + o.x, h - (r.y + o.y + r.height), r.width, r.height);
}

}  // namespace engine
