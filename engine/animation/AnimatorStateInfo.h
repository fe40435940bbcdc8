#pragma once
// What a layer of an animator is playing: state identity, tag and time.
#include <cstdint>
#include <string_view>

namespace engine {

class AnimationClip;

// Deterministic 32-bit hash of a name (FNV-1a over the UTF-8 bytes).
constexpr int32_t AnimatorNameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return int32_t(h);
}

struct AnimatorStateInfo {
    int32_t fullPathHash = 0;   // hash of "Layer.State"
    int32_t shortNameHash = 0;  // hash of "State"
    int32_t tagHash = 0;
    float normalizedTime = 0;   // not wrapped: grows past 1 in a looping state
    float length = 0;           // seconds of one pass at speed 1
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;

    int32_t NameHash() const { return shortNameHash; }
    int32_t FullPathHash() const { return fullPathHash; }
    bool IsName(std::string_view name) const {
        const int32_t h = AnimatorNameHash(name);
        return h == shortNameHash || h == fullPathHash;
    }
    bool IsTag(std::string_view tag) const { return AnimatorNameHash(tag) == tagHash; }
};

struct AnimatorTransitionInfo {
    int32_t nameHash = 0;  // hash of "Source -> Destination"
    float normalizedTime = 0;
    float duration = 0;    // seconds
    bool anyState = false;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0;
};

}  // namespace engine
