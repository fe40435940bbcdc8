/*
 * Gathers the clips of the four themed sets into one list and hands them to the engine's library,
 * reusing the same clip objects on each registration.
 */
#include "content/animation/HumanoidClips.h"

#include "content/animation/ActionClips.h"
#include "content/animation/CombatClips.h"
#include "content/animation/LocomotionClips.h"
#include "content/animation/VehicleClips.h"
#include "engine/animation/AnimationClipLibrary.h"

namespace Content {

std::vector<std::shared_ptr<engine::AnimationClip>> HumanoidClips::Build() {
    std::vector<std::shared_ptr<engine::AnimationClip>> all;
    // Elements of a braced list are const, so the pointers are copied; both copies share one clip.
    for (auto&& set : {LocomotionClips::Build(), ActionClips::Build(), CombatClips::Build(), VehicleClips::Build()})
        all.insert(all.end(), set.begin(), set.end());
    return all;
}

void HumanoidClips::Register() {
    // Built once per process; registering again (after the library was cleared) is cheap.
    static const std::vector<std::shared_ptr<engine::AnimationClip>> clips = Build();
    for (const auto& c : clips) engine::AnimationClipLibrary::Register(c);
}

}  // namespace Content
