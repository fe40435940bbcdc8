#pragma once
// The immediate-mode GUI for OnGUI code: rectangles in GUI space (pixels, origin top-left,
// y down), drawn into one full-screen ImGui window. A widget's id comes from its call site
// and its rectangle (and the enclosing group or window), so a widget keeps its press state
// across frames as long as it stays where it is. Widgets read the frame's device state (the
// mouse, or touch 0): a button returns true in the frame the pointer is released over it.
// Text of any size is drawn with the CJK font, scaled per label from its small bake, or from
// its large bake for big labels (GuiText).
#include <cstdint>
#include <functional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/ScaleMode.h"

namespace engine {

class Texture2D;

class GUI {
public:
    using Location = std::source_location;
    using WindowFunction = std::function<void(int32_t id)>;

    // Multiplies every colour the GUI draws.
    static const engine::Color& GetColor();
    static void SetColor(const engine::Color& c);
    // Disabled widgets draw dimmed and take no input.
    static bool Enabled();
    static void SetEnabled(bool v);
    // Set when a widget changed its value since it was last cleared.
    static bool Changed();
    static void SetChanged(bool v);
    static GUISkin& Skin();

    static void Box(const Rect& r, std::string_view text);
    static void Box(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static bool Button(const Rect& r, std::string_view text, Location at = Location::current());
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style, Location at = Location::current());
    // Pressed this frame and every frame while held.
    static bool RepeatButton(const Rect& r, std::string_view text, Location at = Location::current());
    static bool Toggle(const Rect& r, bool value, std::string_view text, Location at = Location::current());
    static bool Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style,
                       Location at = Location::current());
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue,
                                  Location at = Location::current());
    static std::string TextField(const Rect& r, std::string_view text, int32_t maxLength = -1,
                                 Location at = Location::current());
    static void DrawTexture(const Rect& r, const Texture2D* texture, ScaleMode mode = ScaleMode::StretchToFill,
                            bool alphaBlend = true, float imageAspect = 0.0f);
    static int32_t SelectionGrid(const Rect& r, int32_t selected, std::span<const std::string> texts, int32_t xCount,
                                 Location at = Location::current());

    // Later rectangles are relative to the group's corner and clipped to it.
    static void BeginGroup(const Rect& r, Location at = Location::current());
    static void EndGroup();
    // A framed panel with a title; func draws its contents in coordinates relative to the
    // window. Returns the rectangle, moved when DragWindow was dragged inside func.
    static Rect Window(int32_t id, const Rect& r, const WindowFunction& func, std::string_view title);
    // Inside a window function: dragging this part (window coordinates; the title bar by
    // default) moves the window.
    static void DragWindow();
    static void DragWindow(const Rect& r);
    // Content of viewRect size seen through position; returns the new scroll position.
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                                   bool alwaysShowHorizontal = false, bool alwaysShowVertical = false,
                                   Location at = Location::current());
    static void EndScrollView();

    // Screen rectangle of a GUI-space rectangle in the current group (y flipped).
    static Rect GUIToScreenRect(const Rect& r);
};

}  // namespace engine
