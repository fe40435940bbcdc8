#pragma once
// UTF-8 decoding shared by text layout in the screen UI and in the world.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::Utf8 {

// Decodes the code point at byte i and moves i past it (invalid bytes read as U+FFFD).
uint32_t Decode(std::string_view text, size_t& i);

}  // namespace engine::Utf8
