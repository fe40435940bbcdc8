#pragma once
// Plugs animation into the frame: physics-mode animators inside every fixed step after
// FixedUpdate, normal and unscaled ones (and clip players) in step 4, then every enabled
// animator writes its pose to its bones before LateUpdate.
#include <cstddef>
#include <vector>

#include "engine/object/EngineModule.h"
#include "engine/object/Handle.h"

namespace engine {

class Animation;
class Animator;

class AnimationModule final : public EngineModule {
public:
    AnimationModule();
    const char* ModuleName() const override { return "Animation"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& c) override;
    void OnComponentDeactivated(Component& c) override;
    void OnComponentDestroyed(Component& c) override;

    size_t ActiveAnimatorCount() const { return animators_.size(); }
    size_t ActivePlayerCount() const { return players_.size(); }

private:
    void EvaluateAnimators(bool physicsStep);
    void EvaluatePlayers();
    void WritePoses();

    std::vector<Handle<Animator>> animators_, animatorScratch_;
    std::vector<Handle<Animation>> players_, playerScratch_;
};

}  // namespace engine
