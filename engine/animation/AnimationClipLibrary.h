#pragma once
// Clips by name, registered by the content that generates them; controllers and clip
// players look them up here.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

class AnimationClipLibrary {
public:
    // Replaces a clip of the same name.
    static void Register(std::shared_ptr<const AnimationClip> clip);
    static void Unregister(std::string_view name);
    static void Clear();
    // Empty when unknown (quiet: callers report with their own context).
    static std::shared_ptr<const AnimationClip> Find(std::string_view name);
    static bool Contains(std::string_view name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
};

}  // namespace engine
