#pragma once
// One line of GUI text into an ImGui draw list. A line drawn bigger than kLargeFrom takes its
// glyph shapes from the ImGui layer's large bake when that holds all of them, so titles stay
// sharp instead of magnifying the small bake; its spacing still comes from the small bake, so
// the line takes the width TextGenerator measured whichever bake draws it.
#include <string_view>

#include <imgui.h>

namespace engine::GuiText {

// Sizes above this (in pixels drawn) draw with the large bake.
inline constexpr float kLargeFrom = 32.0f;

// True when every glyph of the text is in the font (line breaks need none).
bool Holds(const ImFont& font, std::string_view text);
// The bake a line of this size draws with: the large one when the size is above kLargeFrom
// and it holds every glyph, else the small one.
const ImFont* Choose(const ImFont& small, const ImFont* large, float size, std::string_view text);
// Draws the line with its top-left corner at pos (GUI space). A big line with glyphs missing
// from the large bake asks for them and draws with the small bake until they are baked.
void Draw(ImDrawList& list, const ImFont& small, float size, ImVec2 pos, ImU32 color, std::string_view text);

}  // namespace engine::GuiText
