/*
 * Keeps one table of shared clips for the whole process, created on first use and sorted by name.
 */
#include "engine/animation/AnimationClipLibrary.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    return clips;
}
}  // namespace

void AnimationClipLibrary::Register(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    // The move itself happens inside the assignment, after Name() has been read for the key.
    Clips()[clip->Name()] = std::move(clip);
}

// Holders of the clip keep it alive through their own shared pointers; only the lookup by name
// ends.
void AnimationClipLibrary::Unregister(std::string_view name) {
    auto it = Clips().find(name);
    if (it != Clips().end()) Clips().erase(it);
}

void AnimationClipLibrary::Clear() { Clips().clear(); }

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Find(std::string_view name) {
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : it->second;
}

std::vector<std::string> AnimationClipLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [n, c] : Clips()) out.push_back(n);
    return out;
}

}  // namespace engine
