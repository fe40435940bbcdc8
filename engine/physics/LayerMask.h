#pragma once
// A set of the 32 layers as a bit mask, and the process-wide table of layer names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }

    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kAllLayers = -1;
    static constexpr int32_t kIgnoreRaycastLayer = 1 << 2;
    static constexpr int32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;

    // -1 for an unknown or empty name.
    static int32_t NameToLayer(std::string_view name);
    // Empty for an unnamed layer; an out-of-range layer logs an error.
    static const std::string& LayerToName(int32_t layer);
    // Mask of the named layers; unknown names are skipped.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int32_t GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    // The name table is project data: the game sets it up at start-up.
    static void SetLayerName(int32_t layer, std::string name);
    static void ResetLayerNames();
};

}  // namespace engine
