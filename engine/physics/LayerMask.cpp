/*
 * Keeps the process-wide table of layer names and translates between names, indices and masks. The
 * table is filled with the defaults on first use. LayerToName returns a reference into it, so
 * renaming a layer changes what earlier callers see.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Layer 3 and layers 6 to 31 stay empty, which marks them as unnamed.
std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
    std::array<std::string, LayerMask::kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
    return names;
}
}  // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer. When two layers share a
    // name, the lower index wins.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int32_t i = 0; i < kLayerCount; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int32_t layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) {
        Log::Errorf("Layer index out of bounds: {} (layers are 0..31)", layer);
        return empty;
    }
    return Names()[size_t(layer)];
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int32_t layer = NameToLayer(n);
        // "Default" and "Water" give bits 0 and 4, so 17. The shift is unsigned because layer 31
        // uses the top bit.
        if (layer >= 0) mask |= 1u << layer;
    }
    return int32_t(mask);
}

void LayerMask::SetLayerName(int32_t layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Errorf("Cannot name layer {}: layers are 0..31", layer);
        return;
    }
    Names()[size_t(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = DefaultNames(); }

}  // namespace engine
