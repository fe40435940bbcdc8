/*
 * Computes body poses as plain values, with no state kept between calls. Gait poses come from
 * sines of the cycle phase, still poses from fixed angles, and a sequence eases between finished
 * poses. The arm holds and the guard edit a pose the caller already has, so apply them after the
 * base pose.
 */
#include "content/animation/HumanoidPoses.h"

#include <algorithm>

namespace Content {

using B = BipedBone;
using namespace Curve;

std::string HumanoidPoses::ClipName(std::string_view shortName) { return "Humanoid/" + std::string(shortName); }

HumanoidPose HumanoidPoses::GaitPose(float p, const Gait& g) {
    HumanoidPose pose;
    for (int side = 0; side < 2; ++side) {
        // The right leg runs half a cycle behind the left; phases past 1 are fine because the
        // sines repeat.
        const float q = p + (side == 0 ? 0.f : 0.5f);
        const float swing = std::max(0.f, -Sin(q));  // this leg travels forward
        // With the walk gait the left thigh is at -25 (forward) at phase 0 and +25 (back) at 0.5.
        const float thigh = -g.stride * Cos(q) - g.crouchThigh;
        const float knee = g.stanceKnee + g.knee * swing + g.crouchKnee;
        // Pushes off late in the stance, peaking at q = 0.4, and grows with the stride.
        const float toeOff = 12.f * std::max(0.f, Sin(q - 0.15f)) * (g.stride / 25.f);
        // Undoes three quarters of the leg's pitch: thigh -25 and knee 6 give a foot angle of
        // 14.25.
        const float foot = -(thigh + knee) * 0.75f + toeOff;
        const float arm = g.arm * Cos(q);  // opposite to the leg of the same side
        const float s = side == 0 ? -1.f : 1.f;
        pose[side == 0 ? B::LThigh : B::RThigh] = {thigh, 0, s * 2};
        pose[side == 0 ? B::LCalf : B::RCalf] = {knee, 0, 0};
        pose[side == 0 ? B::LFoot : B::RFoot] = {foot, 0, 0};
        pose[side == 0 ? B::LUpperArm : B::RUpperArm] = {arm, 0, s * 5};
        // The elbow bends further as the arm comes forward: -15 at q = 0 and -22.2 at q = 0.5 when
        // walking.
        pose[side == 0 ? B::LForearm : B::RForearm] = {-g.elbow - 0.4f * g.arm * (0.5f - 0.5f * Cos(q)), 0, 0};
    }
    pose[B::Pelvis] = {0, g.twist * Cos(p), 2 * Sin(p)};
    // The two spine turns add up to 1.1 times the pelvis twist, reversed, so the chest counters
    // the hips.
    pose[B::Spine] = {g.lean * 0.6f, -g.twist * 0.5f * Cos(p), 0};
    pose[B::Spine1] = {g.lean * 0.4f, -g.twist * 0.6f * Cos(p), 0};
    pose[B::Neck] = {-g.lean * 0.5f, 0, 0};
    pose[B::Head] = {-g.lean * 0.3f, 0, 0};
    // The bob runs twice per cycle, once per step: lowest at phases 0 and 0.5, highest at 0.25 and
    // 0.75.
    pose.rootOffset = {0.015f * Sin(p), -g.drop - g.bob * (0.5f + 0.5f * Cos(p, 2)), 0};
    return pose;
}

// Arm angles are replaced but the chest and neck turns are added, so a second call on the same
// pose would twist it further.
void HumanoidPoses::AimArms(HumanoidPose& pose, float recoil) {
    pose[B::Spine1].y += 12;
    pose[B::Neck].y -= 10;
    // Shouldered: the left shoulder drawn forward so the left hand reaches the fore-end; the
    // elbow bent hard and the wrist cocked, so the hand is 0.16 m ahead of the shoulder, the
    // stock's butt in its pocket and the barrel along the aim.
    pose[B::LClavicle] = {0, 39, 0};
    pose[B::RUpperArm] = {-33 - recoil, 0, -14};
    pose[B::RForearm] = {-140 - recoil * 0.5f, 0, -25};
    pose[B::RHand] = {85, 0, 10};
    pose[B::LUpperArm] = {-70 - recoil, 0, 40};
    pose[B::LForearm] = {-40, 0, 0};
    pose[B::LHand] = {0, 0, 0};
}

// Leaves the spine and hands as they were. A recoil of 10 takes the right upper arm from -88 to
// -98.
void HumanoidPoses::PistolArms(HumanoidPose& pose, float recoil) {
    // The gun arm straight out at shoulder height.
    pose[B::RUpperArm] = {-88 - recoil, 0, -2};
    pose[B::RForearm] = {-2 - recoil * 0.6f, 0, 0};
    pose[B::LUpperArm] = {-70 - recoil * 0.5f, 0, 28};
    pose[B::LForearm] = {-30, 0, 0};
}

// Sets the arms and legs outright, but adds to the chest turn and lowers the existing root offset.
void HumanoidPoses::Guard(HumanoidPose& pose) {
    pose[B::LUpperArm] = {-35, 0, -12};
    pose[B::RUpperArm] = {-30, 0, 12};
    pose[B::LForearm] = {-120, 0, 0};
    pose[B::RForearm] = {-115, 0, 0};
    pose[B::Spine1].y += 8;
    pose[B::LThigh] = {-12, 0, -5};
    pose[B::RThigh] = {8, 0, 5};
    pose[B::LCalf] = {14, 0, 0};
    pose[B::RCalf] = {16, 0, 0};
    // Cancels the thigh and calf (-12 + 14), keeping the sole level.
    pose[B::LFoot] = {-2, 0, 0};
    pose[B::RFoot] = {-18, 0, 0};
    pose.rootOffset.y -= 0.04f;
}

// Keys must be in rising phase order. Before the first key its pose is held, after the last key
// that one is, and no keys give a default pose.
HumanoidPose HumanoidPoses::Sequence(float p, std::initializer_list<std::pair<float, HumanoidPose>> keys) {
    const std::pair<float, HumanoidPose>* prev = nullptr;
    for (const auto& k : keys) {
        if (p <= k.first) {
            if (!prev) return k.second;
            const float span = k.first - prev->first;
            // Between keys at 0.4 and 0.8, phase 0.5 is a quarter of the way before easing.
            return HumanoidPose::Lerp(prev->second, k.second, span > 0 ? Smooth((p - prev->first) / span) : 1.f);
        }
        prev = &k;
    }
    return prev ? prev->second : HumanoidPose{};
}

HumanoidPose HumanoidPoses::Stand() {
    HumanoidPose pose;
    pose[B::LUpperArm] = {0, 0, -6};
    pose[B::RUpperArm] = {0, 0, 6};
    pose[B::LForearm] = {-10, 0, 0};
    pose[B::RForearm] = {-10, 0, 0};
    pose.rootOffset = {0, -0.01f, 0};
    return pose;
}

HumanoidPose HumanoidPoses::Sitting() {
    HumanoidPose pose;
    pose[B::LThigh] = {-88, 0, -4};
    pose[B::RThigh] = {-88, 0, 4};
    // Nearly cancels the thigh's -88, so the shins hang almost upright.
    pose[B::LCalf] = {85, 0, 0};
    pose[B::RCalf] = {85, 0, 0};
    pose[B::Spine] = {-6, 0, 0};
    pose[B::LUpperArm] = {-30, 0, -8};
    pose[B::RUpperArm] = {-30, 0, 8};
    pose[B::LForearm] = {-50, 0, 0};
    pose[B::RForearm] = {-50, 0, 0};
    pose.rootOffset = {0, -0.46f, -0.12f};
    return pose;
}

HumanoidPose HumanoidPoses::LyingOnBack() {
    HumanoidPose pose;
    // The root turn lays the body down; the limb angles stay relative to it.
    pose[B::Root] = {-90, 0, 0};
    pose[B::LUpperArm] = {0, 0, -40};
    pose[B::RUpperArm] = {0, 0, 40};
    pose[B::LForearm] = {-20, 0, 0};
    pose[B::RForearm] = {-20, 0, 0};
    pose[B::LThigh] = {-10, 0, -8};
    pose[B::RThigh] = {-5, 0, 8};
    pose[B::LCalf] = {20, 0, 0};
    pose[B::RCalf] = {10, 0, 0};
    pose[B::LFoot] = {30, 0, 0};
    pose[B::RFoot] = {30, 0, 0};
    pose.rootOffset = {0, -0.88f, -0.1f};
    return pose;
}

HumanoidPose HumanoidPoses::LyingOnChest() {
    HumanoidPose pose;
    // Opposite sign to lying on the back, so the body goes face down.
    pose[B::Root] = {90, 0, 0};
    pose[B::Neck] = {-40, 25, 0};
    pose[B::LUpperArm] = {-160, 0, -30};
    pose[B::RUpperArm] = {-20, 0, 30};
    pose[B::LForearm] = {-40, 0, 0};
    pose[B::RForearm] = {-30, 0, 0};
    pose[B::LThigh] = {5, 0, -8};
    pose[B::RThigh] = {-20, 0, 10};
    pose[B::RCalf] = {40, 0, 0};
    pose[B::LFoot] = {50, 0, 0};
    pose[B::RFoot] = {50, 0, 0};
    pose.rootOffset = {0, -0.86f, 0.1f};
    return pose;
}

}  // namespace Content
