#pragma once
// One call at start-up makes the animation content available: the biped clips in the clip
// library and the humanoid and ragdoll templates.
#include <cstdint>

namespace Content {

class AnimationContent {
public:
    // Idempotent. The ragdoll's parts go on the given layer.
    static void Register(int32_t ragdollLayer = 0);
};

}  // namespace Content
