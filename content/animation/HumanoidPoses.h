#pragma once
// Pose building blocks shared by the clip sets: the walking gait, arm holds and the
// still poses that actions start from or end in.
#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>

#include "content/animation/HumanoidPose.h"

namespace Content {

// Shape of a stepping cycle; angles in degrees, distances in units.
struct Gait {
    float stride = 25;      // thigh swing either way
    float knee = 45;        // extra knee bend while a leg swings through
    float stanceKnee = 6;   // knee flex while standing on it
    float arm = 18;         // arm swing either way
    float elbow = 15;       // elbow bend
    float lean = 4;         // spine leaning into the motion
    float bob = 0.03f;      // centre of mass rise and fall
    float twist = 6;        // pelvis turning with the legs
    float drop = 0;         // centre lowered
    float crouchThigh = 0;  // thighs raised forward all the time
    float crouchKnee = 0;   // knees bent all the time
};

class HumanoidPoses {
public:
    static constexpr Gait kWalkGait{};
    static constexpr Gait kRunGait{42, 95, 12, 35, 85, 12, 0.06f, 9, 0.05f, 0, 0};
    static constexpr Gait kSprintGait{55, 115, 15, 55, 95, 20, 0.08f, 11, 0.08f, 0, 0};

    // "Humanoid/<short>".
    static std::string ClipName(std::string_view shortName);

    // Legs stepping over one cycle (the left foot strikes at phase 0), arms counter-swinging.
    static HumanoidPose GaitPose(float phase, const Gait& gait);
    // Both hands on a held gun pointing ahead; recoil kicks the arms up by degrees.
    static void AimArms(HumanoidPose& pose, float recoil);
    // One arm pointing a pistol ahead, the other steadying it.
    static void PistolArms(HumanoidPose& pose, float recoil);
    // Fists up before the face.
    static void Guard(HumanoidPose& pose);

    // Eased from key pose to key pose over (phase, pose) keys.
    static HumanoidPose Sequence(float phase, std::initializer_list<std::pair<float, HumanoidPose>> keys);

    static HumanoidPose Stand();
    static HumanoidPose Sitting();
    static HumanoidPose LyingOnBack();
    static HumanoidPose LyingOnChest();
};

}  // namespace Content
