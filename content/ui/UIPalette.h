#pragma once
// The colours the generated screens share, so the menu, the detection and the game screen
// read as one game.
#include "engine/math/Color.h"

namespace Game::Content::UIPalette {

inline constexpr engine::Color kButton(0.16f, 0.42f, 0.78f, 1.0f);  // actions
inline constexpr engine::Color kCancel(0.55f, 0.18f, 0.18f, 1.0f);  // no, exit, leave
inline constexpr engine::Color kGold(1.0f, 0.85f, 0.30f, 1.0f);     // titles, stars, highlights
inline constexpr engine::Color kBox(0.06f, 0.08f, 0.14f, 0.94f);    // dialog and panel boxes
inline constexpr engine::Color kSoft(0.85f, 0.88f, 0.95f, 1.0f);    // body text

}  // namespace Game::Content::UIPalette
