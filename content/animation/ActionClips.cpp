/*
 * Builds the action clips in code, from poses computed as functions of the clip's phase p. Small
 * helpers turn one or two numbers into a whole-body pose, usually by starting from Stand and
 * replacing chosen bones. Build then either sways one pose with Sin or passes keyed poses to
 * Sequence, whose keys run from 0 to 1 as fractions of the clip. In this code the clips built with
 * true are the held or swaying ones, and those built with false are the keyed ones.
 */
#include "content/animation/ActionClips.h"

#include <algorithm>

#include "content/animation/ClipBuilder.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidPoses.h"

namespace Content {

using B = BipedBone;
using P = HumanoidPoses;
using engine::Vector3;
using namespace Curve;

namespace {

// tuck scales the legs and spine, while armsUp only swings the upper arms. The right leg folds
// further than the left: at 0.6 the thighs get -30 and -21. Values above 1 are allowed, and
// Vaulting passes 1.3.
HumanoidPose Tucked(float tuck, float armsUp) {
    HumanoidPose pose = P::Stand();
    pose[B::LThigh] = {-35 * tuck, 0, -5};
    pose[B::RThigh] = {-50 * tuck, 0, 5};
    pose[B::LCalf] = {60 * tuck, 0, 0};
    pose[B::RCalf] = {80 * tuck, 0, 0};
    pose[B::LFoot] = {20 * tuck, 0, 0};
    pose[B::RFoot] = {25 * tuck, 0, 0};
    pose[B::LUpperArm] = {-armsUp, 0, -25};
    pose[B::RUpperArm] = {-armsUp, 0, 25};
    pose[B::LForearm] = {-30, 0, 0};
    pose[B::RForearm] = {-30, 0, 0};
    pose[B::Spine] = {6 * tuck, 0, 0};
    return pose;
}

// Thigh, calf and foot pitches cancel at any depth (-60 + 105 - 45 = 0), which keeps the soles
// level; change one and the others must follow. The root drops to match the bent legs, by 0.39 at
// depth 1 and 0.314 at 0.8.
HumanoidPose Squat(float depth) {
    HumanoidPose pose = P::Stand();
    pose[B::LThigh] = {-60 * depth, 0, -8};
    pose[B::RThigh] = {-60 * depth, 0, 8};
    pose[B::LCalf] = {105 * depth, 0, 0};
    pose[B::RCalf] = {105 * depth, 0, 0};
    pose[B::LFoot] = {-45 * depth, 0, 0};
    pose[B::RFoot] = {-45 * depth, 0, 0};
    pose[B::Spine] = {25 * depth, 0, 0};
    pose[B::Spine1] = {10 * depth, 0, 0};
    pose[B::Neck] = {-20 * depth, 0, 0};
    pose[B::LUpperArm] = {-30 * depth, 0, -20 * depth};
    pose[B::RUpperArm] = {-30 * depth, 0, 20 * depth};
    pose.rootOffset = {0, -0.01f - 0.38f * depth, 0};
    return pose;
}

// Overrides a full squat, so Spine1 and Neck keep their squat values. The left leg still sums to
// zero (-80 + 95 - 15) and stays planted, while the right folds under and the root goes lower, to
// -0.5 instead of -0.39.
HumanoidPose SuperKneel() {
    HumanoidPose pose = Squat(1);
    pose[B::LThigh] = {-80, 0, -10};
    pose[B::LCalf] = {95, 0, 0};
    pose[B::LFoot] = {-15, 0, 0};
    pose[B::RThigh] = {10, 0, 10};
    pose[B::RCalf] = {120, 0, 0};
    pose[B::RFoot] = {40, 0, 0};
    pose[B::RUpperArm] = {-25, 0, 10};
    pose[B::RForearm] = {-10, 0, 0};  // fist on the ground
    pose[B::LUpperArm] = {-20, 0, -60};
    pose[B::Spine] = {35, 0, 0};
    pose.rootOffset = {0, -0.5f, 0};
    return pose;
}

// height reaches only the upper arms: 0 gives 60, 0.6 gives 96 and 1 gives 120. Thighs, calves and
// spine are overwritten below, so the 1.3 tuck survives only in the feet, as 26 and 32.5.
HumanoidPose Vaulting(float height) {
    HumanoidPose pose = Tucked(1.3f, 60 + 60 * height);
    pose[B::Spine] = {30, 0, 0};
    pose[B::LForearm] = {-5, 0, 0};
    pose[B::RForearm] = {-5, 0, 0};
    pose[B::LThigh] = {-95, 0, -15};
    pose[B::RThigh] = {-80, 0, 15};
    pose[B::LCalf] = {120, 0, 0};
    pose[B::RCalf] = {110, 0, 0};
    return pose;
}

// Only the right arm follows reach, and lean pitches the spine. The legs stay as in Stand, so a
// clip in flight has to pose them itself.
HumanoidPose RopeArm(float reach, float lean) {
    HumanoidPose pose = P::Stand();
    pose[B::RUpperArm] = {-reach, 0, -10};
    pose[B::RForearm] = {-8, 0, 0};
    pose[B::LUpperArm] = {-20, 0, -25};
    pose[B::Spine] = {lean, 0, 0};
    pose[B::Spine1] = {0, -15, 0};
    return pose;
}

}  // namespace

std::vector<std::shared_ptr<engine::AnimationClip>> ActionClips::Build() {
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    auto add = [&](std::shared_ptr<engine::AnimationClip> c) { clips.push_back(std::move(c)); };

    // In the air: the blend follows the vertical speed from rising to falling.
    add(ClipBuilder(P::ClipName("JumpUp"), 0.6f, true).Pose([](float p) { return Tucked(0.6f + 0.05f * Sin(p), 40); }).Build());
    add(ClipBuilder(P::ClipName("JumpApex"), 0.6f, true).Pose([](float p) { return Tucked(1.f + 0.05f * Sin(p), 60); }).Build());
    add(ClipBuilder(P::ClipName("Fall"), 0.8f, true)
            .Pose([](float p) {
                HumanoidPose pose = Tucked(0.4f, 110 + 25 * Sin(p));
                // Opposite signs make the legs pedal: from -14 and -20, a sine of 1 gives 1 and
                // -35, and -1 gives -29 and -5.
                pose[B::LThigh].x += 15 * Sin(p);
                pose[B::RThigh].x -= 15 * Sin(p);
                // The arms' z angles are mirrored, so subtracting on the left and adding on the
                // right spreads both outwards together.
                pose[B::LUpperArm].z -= 20 * Sin(p, 2);
                pose[B::RUpperArm].z += 20 * Sin(p, 2);
                return pose;
            })
            .Build());
    add(ClipBuilder(P::ClipName("Land"), 0.45f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, Tucked(0.5f, 40)}, {0.25f, Squat(0.8f)}, {1, P::Stand()}}); })
            .Build());
    // Keying the same kneel at 0.15 and 0.7 holds it for 0.55 of the clip before the rise.
    add(ClipBuilder(P::ClipName("SuperLanding"), 1.f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, Tucked(0.6f, 80)}, {0.15f, SuperKneel()}, {0.7f, SuperKneel()}, {1, P::Stand()}}); })
            .Build());

    // Vaults: the lift starts and ends at set frames, the body's move is the controller's.
    add(ClipBuilder(P::ClipName("ClimbLow"), 0.9f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, P::Stand()}, {0.25f, Vaulting(0)}, {0.65f, Vaulting(0)}, {1, P::Stand()}}); })
            .Event(0.15f, HumanoidClips::kClimbStartEvent)
            .Event(0.8f, HumanoidClips::kClimbEndEvent)
            .Build());
    // The arms ease from 120 to 96 between the middle keys, whereas ClimbLow holds one pose there;
    // the legs are the same in both.
    add(ClipBuilder(P::ClipName("ClimbMedium"), 1.2f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, P::Stand()}, {0.3f, Vaulting(1)}, {0.7f, Vaulting(0.6f)}, {1, P::Stand()}}); })
            .Event(0.2f, HumanoidClips::kClimbStartEvent)
            .Event(0.85f, HumanoidClips::kClimbEndEvent)
            .Build());

    // The grappling rope: shot, flight on the line, a yank, and a miss.
    add(ClipBuilder(P::ClipName("RopeShoot"), 0.4f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, P::Stand()}, {0.35f, RopeArm(150, -5)}, {1, RopeArm(140, 0)}}); })
            .Build());
    // The thighs swing in opposition around 12 and -15, so the gap between them opens and closes
    // from 15 to 39 while the arm stays nearly overhead.
    add(ClipBuilder(P::ClipName("RopeFly"), 1.f, true)
            .Pose([](float p) {
                HumanoidPose pose = RopeArm(172, 0);
                pose[B::LThigh] = {12 + 6 * Sin(p), 0, -6};
                pose[B::RThigh] = {-15 - 6 * Sin(p), 0, 6};
                pose[B::RCalf] = {45, 0, 0};
                pose[B::LCalf] = {15, 0, 0};
                pose[B::LFoot] = {40, 0, 0};
                pose[B::RFoot] = {40, 0, 0};
                return pose;
            })
            .Build());
    // The yank falls between 0.3 and 0.55: the arm drops from 95 to 20 and the spine goes from 5
    // to -15 in 0.15 s.
    add(ClipBuilder(P::ClipName("RopeDrag"), 0.6f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, RopeArm(90, 0)}, {0.3f, RopeArm(95, 5)}, {0.55f, RopeArm(20, -15)}, {1, P::Stand()}}); })
            .Build());
    add(ClipBuilder(P::ClipName("RopeFail"), 0.5f, false)
            .Pose([](float p) { return P::Sequence(p, {{0, P::Stand()}, {0.3f, RopeArm(120, 0)}, {1, P::Stand()}}); })
            .Build());

    // Death and getting up from either side.
    HumanoidPose stagger = P::Stand();
    stagger[B::Spine] = {-20, 10, 0};
    stagger[B::Neck] = {-25, 0, 0};
    stagger[B::LUpperArm] = {-40, 0, -45};
    stagger[B::RUpperArm] = {-60, 0, 35};
    stagger[B::LCalf] = {30, 0, 0};
    stagger.rootOffset = {0, -0.08f, -0.05f};
    // Ends on LyingOnBack, the pose LieOnBack holds and GetUpFromBack starts from, so the three
    // join without a jump. Changing the last key here breaks that match.
    add(ClipBuilder(P::ClipName("Die"), 1.3f, false)
            .Pose([stagger](float p) { return P::Sequence(p, {{0, P::Stand()}, {0.25f, stagger}, {0.8f, P::LyingOnBack()}, {1, P::LyingOnBack()}}); })
            .Build());
    HumanoidPose sitUp = P::Sitting();
    sitUp[B::Root] = {-15, 0, 0};
    sitUp[B::LUpperArm] = {35, 0, -20};
    sitUp[B::RUpperArm] = {35, 0, 20};
    sitUp.rootOffset = {0, -0.82f, -0.1f};
    HumanoidPose kneel = Squat(1);
    kneel[B::Spine] = {45, 0, 0};
    // The root climbs through the keys, from -0.82 in sitUp to -0.39 in kneel and then Stand. Keys
    // are fractions, so a new length constant retimes them all together.
    add(ClipBuilder(P::ClipName("GetUpFromBack"), HumanoidClips::kGetUpFromBackLength, false)
            .Pose([sitUp, kneel](float p) {
                return P::Sequence(p, {{0, P::LyingOnBack()}, {0.35f, sitUp}, {0.65f, kneel}, {1, P::Stand()}});
            })
            .Build());
    // Straight forearms and a root pitched to 70 lift the chest off the ground before the legs
    // come under in crouch.
    HumanoidPose pushUp = P::LyingOnChest();
    pushUp[B::LUpperArm] = {-90, 0, -15};
    pushUp[B::RUpperArm] = {-90, 0, 15};
    pushUp[B::LForearm] = {0, 0, 0};
    pushUp[B::RForearm] = {0, 0, 0};
    pushUp[B::Root] = {70, 0, 0};
    pushUp.rootOffset = {0, -0.72f, 0.1f};
    HumanoidPose crouch = Squat(1);
    crouch[B::Spine] = {50, 0, 0};
    crouch[B::LUpperArm] = {-60, 0, -10};
    crouch[B::RUpperArm] = {-60, 0, 10};
    add(ClipBuilder(P::ClipName("GetUpFromChest"), HumanoidClips::kGetUpFromChestLength, false)
            .Pose([pushUp, crouch](float p) {
                return P::Sequence(p, {{0, P::LyingOnChest()}, {0.3f, pushUp}, {0.6f, crouch}, {1, P::Stand()}});
            })
            .Build());
    add(ClipBuilder(P::ClipName("LieOnBack"), 1.f, true).Pose([](float) { return P::LyingOnBack(); }).Build());
    add(ClipBuilder(P::ClipName("LieOnChest"), 1.f, true).Pose([](float) { return P::LyingOnChest(); }).Build());

    add(ClipBuilder(P::ClipName("Sit"), 3.f, true)
            .Pose([](float p) {
                HumanoidPose pose = P::Sitting();
                // Adding keeps the bend Sitting already has, whereas the arms below are replaced
                // outright. The neck changes only in y, so its other angles stay.
                pose[B::Spine1].x += 1.5f * Sin(p);
                pose[B::LUpperArm] = {-15, 0, -8};
                pose[B::RUpperArm] = {-15, 0, 8};
                pose[B::Neck].y = 12 * Sin(p, 0.5f);
                return pose;
            })
            .Build());
    return clips;
}

}  // namespace Content
