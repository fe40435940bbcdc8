/*
 * Builds the clips for entering, riding and leaving vehicles from poses computed for a position p
 * in the clip. Small helpers start from P::Sitting or P::Stand and override a few bones, and Build
 * strings their results into key lists that P::Sequence or Seq blends. Entry clips end on the
 * seated pose that the matching riding clip moves around, and the player's exits begin from it, so
 * the clips join up. Entries carry kStartTweakEvent and the player's exits kExitAnimStartEvent,
 * while clips made through Seq carry no event.
 */
#include "content/animation/VehicleClips.h"

#include "content/animation/ClipBuilder.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidPoses.h"

namespace Content {

using B = BipedBone;
using P = HumanoidPoses;
using namespace Curve;

namespace {

// The same steer is added to both arms, so they swing together rather than apart: a steer of 6
// turns the z angles -6 and 6 into 0 and 12.
HumanoidPose AtTheWheel(float p) {
    HumanoidPose pose = P::Sitting();
    const float steer = 6 * Sin(p);
    pose[B::LUpperArm] = {-55, 0, -6 + steer};
    pose[B::RUpperArm] = {-55, 0, 6 + steer};
    pose[B::LForearm] = {-35, 0, 0};
    pose[B::RForearm] = {-35, 0, 0};
    // Only y is written, so the other neck angles stay as P::Sitting sets them.
    pose[B::Neck].y = 4 * Sin(p, 0.5f);
    return pose;
}

// The pedal value drives the legs in opposition: 0 gives both thighs -70 and both calves 95, while
// 1 gives thighs -45 and -95 and calves 65 and 125 (left, right). The motorcycle keeps it at 0;
// the bicycle feeds it Sin(p).
HumanoidPose Astride(float lean, float pedal) {
    HumanoidPose pose = P::Sitting();
    pose[B::LThigh] = {-70 + 25 * pedal, 0, -14};
    pose[B::RThigh] = {-70 - 25 * pedal, 0, 14};
    pose[B::LCalf] = {95 - 30 * pedal, 0, 0};
    pose[B::RCalf] = {95 + 30 * pedal, 0, 0};
    pose[B::Spine] = {lean, 0, 0};
    pose[B::Spine1] = {lean * 0.4f, 0, 0};
    // The neck takes back part of the bend: a lean of 35 puts 35 on Spine and 14 on Spine1, and
    // the neck returns 28.
    pose[B::Neck] = {-lean * 0.8f, 0, 0};
    pose[B::LUpperArm] = {-65, 0, -12};
    pose[B::RUpperArm] = {-65, 0, 12};
    pose[B::LForearm] = {-20, 0, 0};
    pose[B::RForearm] = {-20, 0, 0};
    pose.rootOffset = {0, -0.3f, -0.1f};
    return pose;
}

// The halfway pose of getting in as well as out. The climbing and yanked poses in Build start as
// copies of it, so a change to the legs or rootOffset here reaches those clips too.
HumanoidPose Ducking() {
    HumanoidPose pose = P::Stand();
    pose[B::Spine] = {35, -20, 0};
    pose[B::Neck] = {-10, 0, 0};
    pose[B::RThigh] = {-60, 0, 15};
    pose[B::RCalf] = {70, 0, 0};
    pose[B::LThigh] = {-20, 0, 0};
    pose[B::LCalf] = {40, 0, 0};
    pose[B::LUpperArm] = {-45, 0, -20};
    pose[B::RUpperArm] = {-70, 0, 20};
    pose.rootOffset = {0, -0.25f, 0};
    return pose;
}

HumanoidPose LegOver() {
    HumanoidPose pose = P::Stand();
    pose[B::RThigh] = {-70, 0, 55};
    pose[B::RCalf] = {80, 0, 0};
    pose[B::Spine] = {20, 0, -10};
    pose[B::LUpperArm] = {-60, 0, -10};
    pose[B::RUpperArm] = {-60, 0, 10};
    return pose;
}

// Legs and rootOffset are left as P::Sitting has them, so the body stays in the seat while the
// forward bend is spread over four bones: 30 + 15 + 40 + 20 = 105.
HumanoidPose Slumped() {
    HumanoidPose pose = P::Sitting();
    pose[B::Spine] = {30, 0, 8};
    pose[B::Spine1] = {15, 0, 0};
    pose[B::Neck] = {40, 0, 15};
    pose[B::Head] = {20, 0, 0};
    pose[B::LUpperArm] = {15, 0, -5};
    pose[B::RUpperArm] = {10, 0, 5};
    pose[B::LForearm] = {-15, 0, 0};
    pose[B::RForearm] = {-10, 0, 0};
    return pose;
}

// The upper arms' z signs are the reverse of those in the other poses, which brings the hands
// towards each other for a grip.
HumanoidPose Pulling() {
    HumanoidPose pose = P::Stand();
    pose[B::LUpperArm] = {-75, 0, 15};
    pose[B::RUpperArm] = {-75, 0, -15};
    pose[B::LForearm] = {-25, 0, 0};
    pose[B::RForearm] = {-25, 0, 0};
    pose[B::Spine] = {-15, 0, 0};
    pose[B::LThigh] = {-25, 0, 0};
    pose[B::LCalf] = {30, 0, 0};
    pose[B::RThigh] = {15, 0, 0};
    return pose;
}

HumanoidPose Diving() {
    HumanoidPose pose = P::Stand();
    // The tilt sits on Root rather than Spine, so the whole body tips over and not just the torso.
    pose[B::Root] = {60, 0, 0};
    pose[B::LUpperArm] = {-150, 0, -20};
    pose[B::RUpperArm] = {-150, 0, 20};
    pose[B::LThigh] = {10, 0, -10};
    pose[B::RThigh] = {20, 0, 10};
    pose[B::RCalf] = {40, 0, 0};
    pose.rootOffset = {0, -0.3f, 0.5f};
    return pose;
}

// Needs at least one key, with times in ascending order, since the first key at or after p picks
// the segment. Two neighbouring keys with the same pose hold it for the time between them.
std::shared_ptr<engine::AnimationClip> Seq(const char* name, float length, std::vector<std::pair<float, HumanoidPose>> keys) {
    return ClipBuilder(P::ClipName(name), length, false)
        .Pose([keys](float p) {
            // Same easing as HumanoidPoses::Sequence, over a list built at run time.
            for (size_t i = 1; i < keys.size(); ++i)
                if (p <= keys[i].first) {
                    const float span = keys[i].first - keys[i - 1].first;
                    // With keys at 0.3 and 0.65, p = 0.475 gives 0.175 / 0.35 = 0.5 before easing.
                    // A zero span takes the later pose instead of dividing by zero.
                    const float a = span > 0 ? Smooth((p - keys[i - 1].first) / span) : 1.f;
                    return HumanoidPose::Lerp(keys[i - 1].second, keys[i].second, a);
                }
            // Past the last key the final pose holds.
            return keys.back().second;
        })
        .Build();
}

}  // namespace

std::vector<std::shared_ptr<engine::AnimationClip>> VehicleClips::Build() {
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    // The lambdas below capture these poses by value, so sampling a clip does not depend on
    // Build's locals.
    const HumanoidPose stand = P::Stand(), seat = AtTheWheel(0);

    auto getIn = ClipBuilder(P::ClipName("GetInCar"), 1.3f, false)
                     .Pose([stand, seat](float p) { return P::Sequence(p, {{0, stand}, {0.45f, Ducking()}, {1, seat}}); })
                     .Event(0.55f, HumanoidClips::kStartTweakEvent)
                     .Build();
    clips.push_back(getIn);
    // Pulling is keyed twice, at 0.25 and 0.45, so the grip holds for a fifth of the clip before
    // the body ducks in.
    clips.push_back(ClipBuilder(P::ClipName("CarJack"), 1.6f, false)
                        .Pose([stand, seat](float p) {
                            return P::Sequence(p, {{0, stand}, {0.25f, Pulling()}, {0.45f, Pulling()}, {0.7f, Ducking()}, {1, seat}});
                        })
                        .Event(0.7f, HumanoidClips::kStartTweakEvent)
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("GetInGeneric"), 0.9f, false)
                        .Pose([stand, seat](float p) {
                            HumanoidPose climb = Ducking();
                            climb[B::LUpperArm] = {-140, 0, -15};
                            climb[B::RUpperArm] = {-140, 0, 15};
                            return P::Sequence(p, {{0, stand}, {0.5f, climb}, {1, seat}});
                        })
                        .Event(0.6f, HumanoidClips::kStartTweakEvent)
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("SitCar"), 2.f, true).Pose(AtTheWheel).Build());
    clips.push_back(ClipBuilder(P::ClipName("GetOutCar"), 1.f, false)
                        .Pose([stand, seat](float p) { return P::Sequence(p, {{0, seat}, {0.5f, Ducking()}, {1, stand}}); })
                        .Event(0.02f, HumanoidClips::kExitAnimStartEvent)
                        .Build());
    // Ends in Diving, not on its feet, unlike GetOutCar, which returns to stand.
    clips.push_back(ClipBuilder(P::ClipName("JumpOutCar"), HumanoidClips::kJumpOutOfCarLength, false)
                        .Pose([seat](float p) { return P::Sequence(p, {{0, seat}, {0.4f, Ducking()}, {1, Diving()}}); })
                        .Event(0.02f, HumanoidClips::kExitAnimStartEvent)
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("DeadInCar"), 1.f, true).Pose([](float) { return Slumped(); }).Build());

    const HumanoidPose moto = Astride(35, 0);
    clips.push_back(ClipBuilder(P::ClipName("GetOnMotorcycle"), HumanoidClips::kGetOnMotorcycleLength, false)
                        .Pose([stand, moto](float p) { return P::Sequence(p, {{0, stand}, {0.5f, LegOver()}, {1, moto}}); })
                        .Event(0.6f, HumanoidClips::kStartTweakEvent)
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("RideMotorcycle"), 2.f, true)
                        .Pose([](float p) {
                            HumanoidPose pose = Astride(35, 0);
                            // Only z changes, so the forward lean of 35 that Astride put on the
                            // spine survives the sway.
                            pose[B::Spine].z = 3 * Sin(p);
                            return pose;
                        })
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("GetOffMotorcycle"), 1.f, false)
                        .Pose([stand, moto](float p) { return P::Sequence(p, {{0, moto}, {0.5f, LegOver()}, {1, stand}}); })
                        .Event(0.02f, HumanoidClips::kExitAnimStartEvent)
                        .Build());
    const HumanoidPose bike = Astride(25, 0);
    clips.push_back(ClipBuilder(P::ClipName("GetOnBicycle"), 0.8f, false)
                        .Pose([stand, bike](float p) { return P::Sequence(p, {{0, stand}, {0.5f, LegOver()}, {1, bike}}); })
                        .Event(0.5f, HumanoidClips::kStartTweakEvent)
                        .Build());
    clips.push_back(ClipBuilder(P::ClipName("RideBicycle"), 1.f, true).Pose([](float p) { return Astride(25, Sin(p)); }).Build());
    clips.push_back(ClipBuilder(P::ClipName("GetOffBicycle"), 0.8f, false)
                        .Pose([stand, bike](float p) { return P::Sequence(p, {{0, bike}, {0.5f, LegOver()}, {1, stand}}); })
                        .Event(0.02f, HumanoidClips::kExitAnimStartEvent)
                        .Build());

    // NPC drivers leaving: calmly, pulled out, or falling out dead.
    clips.push_back(Seq("NpcGetOutCar", HumanoidClips::kNpcGetOutLength, {{0, seat}, {0.3f, seat}, {0.65f, Ducking()}, {1, stand}}));
    // Legs, neck and rootOffset stay those of Ducking; the spine's bend and twist change sign, so
    // the body is dragged backwards before it ducks out.
    HumanoidPose yanked = Ducking();
    yanked[B::Spine] = {-25, 20, 0};
    yanked[B::LUpperArm] = {-90, 0, -40};
    yanked[B::RUpperArm] = {-100, 0, 40};
    clips.push_back(Seq("PulledOutOfCar", 1.6f, {{0, seat}, {0.3f, yanked}, {0.7f, Ducking()}, {1, stand}}));
    // Starts from the pose DeadInCar holds, so a body already slumped in the seat falls without a
    // jump.
    clips.push_back(Seq("CorpseFallOut", HumanoidClips::kCorpseFallLength, {{0, Slumped()}, {0.5f, Diving()}, {1, P::LyingOnBack()}}));
    return clips;
}

}  // namespace Content
