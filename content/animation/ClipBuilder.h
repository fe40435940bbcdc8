#pragma once
// Samples a pose function and a root path into an animation clip of the biped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/animation/HumanoidPose.h"
#include "engine/animation/AnimationClip.h"

namespace Content {

class ClipBuilder {
public:
    using PoseFunction = std::function<HumanoidPose(float phase)>;
    // Root displacement (character space) and turn (degrees of yaw) after t seconds.
    using RootPath = std::function<engine::Vector3(float seconds)>;
    using RootTurn = std::function<float(float seconds)>;

    ClipBuilder(std::string name, float length, bool loop);

    ClipBuilder& Pose(PoseFunction f);
    ClipBuilder& Root(RootPath path, RootTurn turn = {});
    // A straight root path at constant speed (and turn rate, degrees per second).
    ClipBuilder& Velocity(const engine::Vector3& unitsPerSecond, float degreesPerSecond = 0);
    // At a normalised time of the clip.
    ClipBuilder& Event(float normalizedTime, std::string function, engine::MessageArg argument = {});
    // Keys only the spine above the hips, the head and the arms, so the clip can play on
    // an upper-body layer over the legs of another.
    ClipBuilder& UpperBodyOnly();

    std::shared_ptr<engine::AnimationClip> Build() const;

private:
    std::string name_;
    float length_;
    bool loop_;
    static constexpr float kFps = 30.f;
    bool upperBodyOnly_ = false;
    PoseFunction pose_;
    RootPath path_;
    RootTurn turn_;
    std::vector<engine::AnimationEvent> events_;
};

}  // namespace Content
