/*
 * Collects a pose function, an optional root path and events through chained setters, then samples
 * them into a clip in Build. Poses are asked for by phase from 0 to 1, while root path and turn
 * are asked for in seconds. Build is const and makes a new clip on each call, so one builder can
 * be used again.
 */
#include "content/animation/ClipBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace Content {

using engine::Quaternion;
using engine::Vector3;

// A zero or negative length becomes one second, since key times and event times are scaled by it.
ClipBuilder::ClipBuilder(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0 ? length : 1.f), loop_(loop) {}

ClipBuilder& ClipBuilder::Pose(PoseFunction f) {
    pose_ = std::move(f);
    return *this;
}

ClipBuilder& ClipBuilder::Root(RootPath path, RootTurn turn) {
    path_ = std::move(path);
    turn_ = std::move(turn);
    return *this;
}

ClipBuilder& ClipBuilder::Velocity(const Vector3& v, float degreesPerSecond) {
    path_ = [v](float t) { return v * t; };
    // A zero rate leaves a turn set earlier by Root in place; the path is replaced either way.
    if (degreesPerSecond != 0) turn_ = [degreesPerSecond](float t) { return degreesPerSecond * t; };
    return *this;
}

ClipBuilder& ClipBuilder::Event(float normalizedTime, std::string function, engine::MessageArg argument) {
    // Turned into seconds here: 0.5 in a clip of 1.1 s is stored as 0.55.
    events_.push_back({normalizedTime * length_, std::move(function), std::move(argument)});
    return *this;
}

ClipBuilder& ClipBuilder::UpperBodyOnly() {
    upperBodyOnly_ = true;
    return *this;
}

namespace {
// Root, pelvis, the lower Spine bone and the legs fall to the default, leaving them to the layer
// beneath.
bool IsUpperBody(BipedBone b) {
    switch (b) {
        case BipedBone::Spine1:
        case BipedBone::Neck:
        case BipedBone::Head:
        case BipedBone::LClavicle:
        case BipedBone::LUpperArm:
        case BipedBone::LForearm:
        case BipedBone::LHand:
        case BipedBone::RClavicle:
        case BipedBone::RUpperArm:
        case BipedBone::RForearm:
        case BipedBone::RHand: return true;
        default: return false;
    }
}
}  // namespace

std::shared_ptr<engine::AnimationClip> ClipBuilder::Build() const {
    auto clip = std::make_shared<engine::AnimationClip>(name_);
    clip->SetWrapMode(loop_ ? engine::WrapMode::Loop : engine::WrapMode::Once);
    clip->SetFrameRate(kFps);
    // Short clips still get eight steps: 0.2 s at 30 frames would give only 6.
    const int32_t n = std::max(8, int32_t(std::ceil(length_ * kFps)));
    for (int32_t k = 0; k <= n; ++k) {
        // A loop's last key repeats its first so the cycle closes exactly.
        const float phase = float(k) / float(n);
        const float t = length_ * phase;
        const HumanoidPose pose = pose_ ? pose_(loop_ && k == n ? 0.f : phase) : HumanoidPose{};
        for (int32_t b = 0; b < kBipedBoneCount; ++b) {
            const BipedBone bone = BipedBone(b);
            if (upperBodyOnly_ && !IsUpperBody(bone)) continue;
            clip->AddRotationKey(HumanoidSkeleton::Path(bone), t, Quaternion::Euler(pose[bone]));
        }
        if (!upperBodyOnly_)
            clip->AddPositionKey(HumanoidSkeleton::Path(BipedBone::Root), t,
                                 HumanoidSkeleton::RestPosition(BipedBone::Root) + pose.rootOffset);
        // Unlike the pose, this is not wrapped in a loop: the last key holds the whole distance
        // covered in one pass.
        if (path_ || turn_) {
            const Vector3 p = path_ ? path_(t) : Vector3::Zero();
            const float yaw = turn_ ? turn_(t) : 0.f;
            clip->AddRootMotionKey(t, p, Quaternion::Euler(0, yaw, 0));
        }
    }
    clip->SetLength(length_);
    for (const auto& e : events_) clip->AddEvent(e);
    return clip;
}

}  // namespace Content
