/*
 * Generates the locomotion clips in code instead of loading them. For each clip a pose function
 * maps a phase p, running from 0 to 1 over the clip, to bone angles in degrees, and ClipBuilder
 * turns it into an animation. Walking clips share HumanoidPoses::GaitPose with different Gait
 * settings, while idling, swimming, flying and climbing have pose functions of their own. Poses
 * stay in place: travel is stated separately through Velocity, so pose direction and velocity sign
 * have to be kept in step by hand.
 */
#include "content/animation/LocomotionClips.h"

#include <algorithm>

#include "content/animation/ClipBuilder.h"
#include "content/animation/HumanoidLocomotion.h"
#include "content/animation/HumanoidPoses.h"

namespace Content {

using B = BipedBone;
using engine::Vector3;
using L = HumanoidLocomotion;
using namespace Curve;

namespace {

// Makes a clip from a gait. Setting backwards only reverses the phase; the caller has to pass a
// negative velocity as well, or the feet would step one way and the body travel the other.
std::shared_ptr<engine::AnimationClip> Cycle(const char* name, float length, const Gait& g, Vector3 velocity,
                                             float turnRate = 0, bool aim = false, bool backwards = false) {
    return ClipBuilder(HumanoidPoses::ClipName(name), length, true)
        .Pose([g, aim, backwards](float p) {
            HumanoidPose pose = HumanoidPoses::GaitPose(backwards ? 1.f - p : p, g);
            // Comes after GaitPose, which returns a whole new pose and would discard aimed arms.
            if (aim) HumanoidPoses::AimArms(pose, 0);
            return pose;
        })
        .Velocity(velocity, turnRate)
        .Build();
}

// Side is -1 for left and 1 for right. It picks the leading leg, the sign of the leg angles and
// the direction of travel, so one function serves both clips.
std::shared_ptr<engine::AnimationClip> Sidestep(const char* name, float side) {
    return ClipBuilder(HumanoidPoses::ClipName(name), 0.9f, true)
        .Pose([side](float p) {
            HumanoidPose pose;
            // The leading leg opens toward the step, the other closes after it.
            const float open = 0.5f + 0.5f * Sin(p);
            // The same curve as open, shifted by half the clip, and like it kept between 0 and 1.
            const float close = 0.5f + 0.5f * Sin(p + 0.5f);
            const bool leftLeads = side < 0;
            // Both thighs take the sign of the step. Going left, the left thigh opens from 0 to
            // -14 while the right one follows inward from 0 to -6.
            pose[leftLeads ? B::LThigh : B::RThigh] = {-8, 0, (leftLeads ? -1 : 1) * 14 * open};
            pose[leftLeads ? B::RThigh : B::LThigh] = {-8, 0, (leftLeads ? -1 : 1) * 6 * close};
            // Clamping at zero lets one knee bend while the other rests: each goes from 12 to 30
            // in its own half and never below 12. At 12 the leg's angles cancel (-8 + 12 - 4 = 0)
            // and the foot is level.
            pose[B::LCalf] = {12 + 18 * std::max(0.f, Sin(p)), 0, 0};
            pose[B::RCalf] = {12 + 18 * std::max(0.f, -Sin(p)), 0, 0};
            pose[B::LFoot] = {-4, 0, 0};
            pose[B::RFoot] = {-4, 0, 0};
            pose.rootOffset = {0, -0.04f - 0.02f * (0.5f + 0.5f * Cos(p, 2)), 0};
            HumanoidPoses::AimArms(pose, 0);
            return pose;
        })
        .Velocity({side * L::kStrafeSpeed, 0, 0})
        .Build();
}

// Base pose for standing still: small sways of chest, arms and height over fixed legs. The drop
// argument lowers the whole body, and AimIdle uses it for a deeper stance.
HumanoidPose Breathing(float p, float drop = 0) {
    HumanoidPose pose;
    pose[B::Spine1] = {1.5f * Sin(p), 0, 0};
    pose[B::Neck] = {-1.f * Sin(p), 2 * Sin(p, 0.5f), 0};
    pose[B::LUpperArm] = {2 * Sin(p), 0, -6};
    pose[B::RUpperArm] = {2 * Sin(p), 0, 6};
    pose[B::LForearm] = {-10, 0, 0};
    pose[B::RForearm] = {-10, 0, 0};
    // Thigh, calf and foot pitch add up to zero (-2 + 4 - 2), which keeps the soles level. Change
    // one and the others have to follow.
    pose[B::LThigh] = {-2, 0, -3};
    pose[B::RThigh] = {-2, 0, 3};
    pose[B::LCalf] = {4, 0, 0};
    pose[B::RCalf] = {4, 0, 0};
    pose[B::LFoot] = {-2, 0, 0};
    pose[B::RFoot] = {-2, 0, 0};
    pose.rootOffset = {0, -0.01f - drop + 0.004f * Sin(p), 0};
    return pose;
}

// Both crouch clips use this, so idle and walk share the same depth and lean. Knee lift and arm
// swing scale with stride: 16 gives 19.2 and 8, and 0 stills the legs and arms.
HumanoidPose Crouched(float p, float stride) {
    Gait g = HumanoidPoses::kWalkGait;
    g.stride = stride;
    g.knee = stride * 1.2f;
    g.crouchThigh = 55;
    g.crouchKnee = 95;
    g.lean = 22;
    g.drop = 0.33f;
    g.arm = stride * 0.5f;
    g.elbow = 45;
    return HumanoidPoses::GaitPose(p, g);
}

// Body laid along the stroke; arms turn over in a crawl, legs flutter.
HumanoidPose Crawl(float p) {
    HumanoidPose pose;
    // Pitches the whole body 75 forward. Neck and head then bend back by 45 and 15, leaving 15, so
    // the face looks ahead rather than down.
    pose[B::Root] = {75, 0, 6 * Sin(p)};
    pose[B::Neck] = {-45, 0, 0};
    pose[B::Head] = {-15, 25 * Sin(p), 0};
    // A full turn over the clip, from 0 to -360, so the arm ends where it began and the loop
    // closes. The right arm runs half a turn apart.
    pose[B::LUpperArm] = {-360.f * p, 0, -10};
    pose[B::RUpperArm] = {-360.f * p - 180.f, 0, 10};
    pose[B::LForearm] = {-20 - 20 * std::max(0.f, Sin(p)), 0, 0};
    pose[B::RForearm] = {-20 - 20 * std::max(0.f, -Sin(p)), 0, 0};
    pose[B::LThigh] = {15 * Sin(p, 2), 0, -4};
    pose[B::RThigh] = {-15 * Sin(p, 2), 0, 4};
    // The swing of 10 is smaller than the base of 12, so the knees stay between 2 and 22 and never
    // bend the wrong way.
    pose[B::LCalf] = {12 + 10 * Sin(p, 2), 0, 0};
    pose[B::RCalf] = {12 - 10 * Sin(p, 2), 0, 0};
    pose[B::LFoot] = {40, 0, 0};
    pose[B::RFoot] = {40, 0, 0};
    return pose;
}

// Arms sweep out and in together, with mirrored signs, while the legs pedal in opposition.
HumanoidPose TreadWater(float p) {
    HumanoidPose pose;
    pose[B::Spine] = {8, 0, 0};
    pose[B::LUpperArm] = {-25, 0, -45 - 20 * Sin(p)};
    pose[B::RUpperArm] = {-25, 0, 45 + 20 * Sin(p)};
    pose[B::LForearm] = {-35, 0, 0};
    pose[B::RForearm] = {-35, 0, 0};
    pose[B::LThigh] = {-30 + 20 * Sin(p), 0, -6};
    pose[B::RThigh] = {-30 - 20 * Sin(p), 0, 6};
    // Cosine against the thigh's sine puts the knee a quarter cycle off, so the foot circles
    // instead of swinging to and fro.
    pose[B::LCalf] = {50 + 20 * Cos(p), 0, 0};
    pose[B::RCalf] = {50 - 20 * Cos(p), 0, 0};
    pose.rootOffset = {0, 0.03f * Sin(p, 2), 0};
    return pose;
}

// One function for all flying clips except Glide. Pitch tips the body forward, and a positive bank
// rolls it to the left.
HumanoidPose Flying(float p, float pitch, float bank, bool sprint) {
    HumanoidPose pose;
    pose[B::Root] = {pitch, 0, bank};
    // Neck and head together undo 80% of the pitch: at 70 they bend back 38.5 and 17.5, leaving
    // the gaze 14 below level.
    pose[B::Neck] = {-pitch * 0.55f, 0, 0};
    pose[B::Head] = {-pitch * 0.25f, 0, 0};
    // Has to be tested before pitch, because the sprint's 85 would also pass the check for more
    // than 30. Pitches of 30 or less, such as 0, -15 and 10, get the upright hover below.
    if (sprint) {
        pose[B::LUpperArm] = {-172, 0, 6};
        pose[B::RUpperArm] = {-172, 0, -6};
        pose[B::LThigh] = {6, 0, 2};
        pose[B::RThigh] = {6, 0, -2};
    } else if (pitch > 30) {
        pose[B::RUpperArm] = {-165, 0, -8};  // fist ahead
        pose[B::LUpperArm] = {15, 0, -10};
        pose[B::LForearm] = {-10, 0, 0};
        pose[B::LThigh] = {5 + 4 * Sin(p), 0, -3};
        pose[B::RThigh] = {12 - 4 * Sin(p), 0, 3};
        pose[B::RCalf] = {25, 0, 0};
    } else {
        pose[B::LUpperArm] = {-10 + 3 * Sin(p), 0, -18};
        pose[B::RUpperArm] = {-10 + 3 * Sin(p), 0, 18};
        pose[B::LForearm] = {-25, 0, 0};
        pose[B::RForearm] = {-25, 0, 0};
        pose[B::LThigh] = {-10 - pitch * 0.3f, 0, -4};
        pose[B::RThigh] = {-25 - pitch * 0.3f, 0, 4};
        pose[B::LCalf] = {15, 0, 0};
        pose[B::RCalf] = {55, 0, 0};
    }
    pose[B::LFoot] = {35, 0, 0};
    pose[B::RFoot] = {35, 0, 0};
    pose.rootOffset = {0, 0.04f * Sin(p), 0};
    return pose;
}

// Facing the wall: hands reach up in turn while the feet push.
HumanoidPose Climbing(float p, float amount) {
    HumanoidPose pose;
    // Amount scales the limb motion in one place: 1 climbs, 0.1 only sways the arms by 2 degrees
    // for the idle.
    const float s = Sin(p) * amount;
    pose[B::Spine] = {-8, 0, 0};
    pose[B::Neck] = {-20, 0, 0};
    // Arm and forearm work together. At s = 1 the left arm is at -165 with the elbow opened to
    // -20, reaching up, while the right is at -125 with the elbow at -70, pulling. The left leg
    // straightens as the right one draws up.
    pose[B::LUpperArm] = {-145 - 20 * s, 0, -12};
    pose[B::RUpperArm] = {-145 + 20 * s, 0, 12};
    pose[B::LForearm] = {-45 + 25 * s, 0, 0};
    pose[B::RForearm] = {-45 - 25 * s, 0, 0};
    pose[B::LThigh] = {-40 + 25 * s, 0, -10};
    pose[B::RThigh] = {-40 - 25 * s, 0, 10};
    pose[B::LCalf] = {65 - 25 * s, 0, 0};
    pose[B::RCalf] = {65 + 25 * s, 0, 0};
    pose[B::LFoot] = {-20, 0, 0};
    pose[B::RFoot] = {-20, 0, 0};
    pose.rootOffset = {0, -0.05f, 0};
    return pose;
}

HumanoidPose ClimbSideways(float p, float side) {
    HumanoidPose pose = Climbing(p, 0.3f);
    // Taken at full strength, not scaled by the 0.3 above, so the sideways reach outweighs the
    // climbing motion.
    const float s = Sin(p);
    // Adds to the spread Climbing has set, with the same sign on both sides, so the limbs swing
    // the same way. For side 1 at s = 1 the arms go from -12 and 12 to 3 and 27.
    pose[B::LUpperArm].z += side * 15 * s;
    pose[B::RUpperArm].z += side * 15 * s;
    pose[B::LThigh].z += side * 10 * s;
    pose[B::RThigh].z += side * 10 * s;
    return pose;
}

}  // namespace

// Builds a new set of clips on each call. Clips without a Velocity call state no travel of their
// own; that holds for the idles, the flying clips and Glide.
std::vector<std::shared_ptr<engine::AnimationClip>> LocomotionClips::Build() {
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    auto add = [&](std::shared_ptr<engine::AnimationClip> c) { clips.push_back(std::move(c)); };

    add(ClipBuilder(HumanoidPoses::ClipName("Idle"), 2.5f, true).Pose([](float p) { return Breathing(p); }).Build());
    add(Cycle("Walk", L::kWalkCycle, HumanoidPoses::kWalkGait, {0, 0, L::kWalkSpeed}));
    add(Cycle("Run", L::kRunCycle, HumanoidPoses::kRunGait, {0, 0, L::kRunSpeed}));
    add(Cycle("Sprint", L::kSprintCycle, HumanoidPoses::kSprintGait, {0, 0, L::kSprintSpeed}));
    // A walk cut down to small steps on the spot. Both turn clips use it and differ only in the
    // sign of the turn rate, negative for left.
    Gait shuffle = HumanoidPoses::kWalkGait;
    shuffle.stride = 6;
    shuffle.knee = 18;
    shuffle.arm = 4;
    shuffle.bob = 0.01f;
    add(Cycle("TurnLeft", 1.f, shuffle, Vector3::Zero(), -L::kTurnRate));
    add(Cycle("TurnRight", 1.f, shuffle, Vector3::Zero(), L::kTurnRate));

    add(ClipBuilder(HumanoidPoses::ClipName("CrouchIdle"), 2.f, true).Pose([](float p) { return Crouched(p, 0); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("CrouchWalk"), 1.2f, true)
            .Pose([](float p) { return Crouched(p, 16); })
            .Velocity({0, 0, L::kCrouchSpeed})
            .Build());

    add(ClipBuilder(HumanoidPoses::ClipName("AimIdle"), 2.f, true)
            .Pose([](float p) {
                HumanoidPose pose = Breathing(p, 0.03f);
                // Replaces the even legs from Breathing with one thigh forward (-6) and one back
                // (4), set wider apart.
                pose[B::LThigh] = {-6, 0, -7};
                pose[B::RThigh] = {4, 0, 7};
                HumanoidPoses::AimArms(pose, 0);
                return pose;
            })
            .Build());
    Gait aimWalk = HumanoidPoses::kWalkGait;
    aimWalk.lean = 6;
    add(Cycle("AimWalkForward", 1.f, aimWalk, {0, 0, L::kStrafeSpeed}, 0, true));
    // The two flags are aim and backwards; the negative speed goes with the reversed steps.
    add(Cycle("AimWalkBack", 1.f, aimWalk, {0, 0, -L::kStrafeSpeed}, 0, true, true));
    add(Sidestep("AimWalkLeft", -1));
    add(Sidestep("AimWalkRight", 1));

    add(ClipBuilder(HumanoidPoses::ClipName("SwimIdle"), 2.f, true).Pose(TreadWater).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("Swim"), 1.4f, true).Pose(Crawl).Velocity({0, 0, L::kSwimSpeed}).Build());

    add(ClipBuilder(HumanoidPoses::ClipName("FlyIdle"), 3.f, true).Pose([](float p) { return Flying(p, 0, 0, false); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("FlyForward"), 2.f, true).Pose([](float p) { return Flying(p, 70, 0, false); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("FlyBack"), 2.f, true).Pose([](float p) { return Flying(p, -15, 0, false); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("FlyLeft"), 2.f, true).Pose([](float p) { return Flying(p, 10, 28, false); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("FlyRight"), 2.f, true).Pose([](float p) { return Flying(p, 10, -28, false); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("FlySprint"), 1.f, true).Pose([](float p) { return Flying(p, 85, 0, true); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("Glide"), 1.6f, true)
            .Pose([](float p) {
                HumanoidPose pose;
                // Laid forward like the swimmer: neck and head give back 55 of the 65 degrees. The
                // arms are raised 76 to 84 from hanging, close to level, as wings.
                pose[B::Root] = {65, 0, 4 * Sin(p)};
                pose[B::Neck] = {-40, 0, 0};
                pose[B::Head] = {-15, 0, 0};
                pose[B::LUpperArm] = {12, 0, -80 - 4 * Sin(p)};
                pose[B::RUpperArm] = {12, 0, 80 + 4 * Sin(p)};
                pose[B::LForearm] = {-5, 0, 0};
                pose[B::RForearm] = {-5, 0, 0};
                pose[B::LThigh] = {8, 0, -12};
                pose[B::RThigh] = {8, 0, 12};
                pose[B::LCalf] = {10, 0, 0};
                pose[B::RCalf] = {10, 0, 0};
                pose[B::LFoot] = {40, 0, 0};
                pose[B::RFoot] = {40, 0, 0};
                return pose;
            })
            .Build());

    add(ClipBuilder(HumanoidPoses::ClipName("ClimbIdle"), 2.f, true).Pose([](float p) { return Climbing(p, 0.1f); }).Build());
    add(ClipBuilder(HumanoidPoses::ClipName("ClimbUp"), 1.2f, true)
            .Pose([](float p) { return Climbing(p, 1); })
            .Velocity({0, L::kClimbSpeed, 0})
            .Build());
    add(ClipBuilder(HumanoidPoses::ClipName("ClimbDown"), 1.2f, true)
            .Pose([](float p) { return Climbing(1 - p, 1); })
            .Velocity({0, -L::kClimbSpeed, 0})
            .Build());
    add(ClipBuilder(HumanoidPoses::ClipName("ClimbLeft"), 1.2f, true)
            .Pose([](float p) { return ClimbSideways(p, -1); })
            .Velocity({-L::kClimbSpeed, 0, 0})
            .Build());
    add(ClipBuilder(HumanoidPoses::ClipName("ClimbRight"), 1.2f, true)
            .Pose([](float p) { return ClimbSideways(p, 1); })
            .Velocity({L::kClimbSpeed, 0, 0})
            .Build());
    return clips;
}

}  // namespace Content
