/*
 * Holds one process-wide city seed in a function-local static and parses seed text strictly, so a
 * bad value falls back to the default.
 */
#include "content/city/CitySeed.h"

#include <charconv>
#include <string>

#include "engine/platform/Log.h"

namespace Content {
namespace {

uint32_t& Current() {
    static uint32_t seed = CitySeed::kDefault;
    return seed;
}

}  // namespace

uint32_t CitySeed::Get() { return Current(); }

void CitySeed::Set(uint32_t seed) { Current() = seed; }

uint32_t CitySeed::Parse(std::string_view text) {
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first foreign character, so ptr != end rejects "12ab"; a minus sign
    // or an overflow sets ec.
    if (text.empty() || ec != std::errc() || ptr != end) {
        engine::Log::Errorf("City seed \"{}\" is not a whole number from 0 to 4294967295; using {}", std::string(text),
                            kDefault);
        return kDefault;
    }
    return value;
}

}  // namespace Content
