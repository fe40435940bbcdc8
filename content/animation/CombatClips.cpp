/*
 * Turns a table of strikes and a handful of pose functions into clips of the biped. Each row of
 * kShapes gives a strike's name, animator value, limb and proportions; StrikePose uses them to
 * move a guard stance through wind-up, blow and recovery, and ClipBuilder samples the result.
 * MeleeStrikes publishes the same rows as data, so clip names, values and lengths agree with it.
 * The aiming, shooting and reloading poses are keyed for the upper body and join the list after
 * the strikes.
 */
#include "content/animation/CombatClips.h"

#include "content/animation/ClipBuilder.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidPoses.h"

namespace Content {

using B = BipedBone;
using P = HumanoidPoses;
using namespace Curve;

namespace {

// Picks the branch of StrikePose that shapes the movement; the three kick kinds share one branch,
// as do Punch and Stab.
enum class Kind { Punch, Stab, TwoHand, AxeSweep, LowKick, HighKick, SpinKick, Smash };

// One strike's proportions. The same pose code serves a jab and a swinging hook, with height and
// hook scaling the angles.
struct StrikeShape {
    std::string_view name;
    int32_t value;  // the animator integer "Melee" that picks it
    Kind kind;
    float side;    // -1 left limb, +1 right limb
    float height;  // 0 low .. 1 high
    float hook;    // 0 straight .. 1 swinging round
    float length;  // seconds
    int32_t set;   // the weapons that throw it
};

constexpr int32_t F = CombatClips::kFistsSet, Kn = CombatClips::kKnifeSet, T = CombatClips::kTwoHandedSet,
                  A = CombatClips::kBattleAxeSet, Any = CombatClips::kAnySet;

// The name serves as clip name here and as state name in the controller, which also mentions
// PunchLeft1 and GroundSmash directly. Values must stay distinct, because the controller picks a
// strike by comparing its value alone.
constexpr StrikeShape kShapes[] = {
    {"PunchLeft1", 0, Kind::Punch, -1, 0.6f, 0, 0.5f, F},
    {"PunchLeft2", 1, Kind::Punch, -1, 0.8f, 0.6f, 0.55f, F},
    {"PunchLeft3", 2, Kind::Punch, -1, 0.3f, 0.3f, 0.6f, F},
    {"PunchRight1", 3, Kind::Punch, 1, 0.6f, 0, 0.5f, F},
    {"PunchRight2", 4, Kind::Punch, 1, 0.8f, 0.7f, 0.55f, F},
    {"PunchRight3", 5, Kind::Punch, 1, 0.2f, 0.2f, 0.6f, F},
    {"PunchRight4", 6, Kind::Punch, 1, 1.0f, 0.2f, 0.7f, F},
    {"StabRight1", 20, Kind::Stab, 1, 0.5f, 0, 0.5f, Kn},
    {"StabRight2", 21, Kind::Stab, 1, 0.7f, 0.6f, 0.55f, Kn},
    {"StabRight3", 22, Kind::Stab, 1, 0.3f, 0.3f, 0.6f, Kn},
    {"DoubleArmHit1", 30, Kind::TwoHand, 1, 1, 0, 0.8f, T},
    {"DoubleArmHit2", 31, Kind::TwoHand, 1, 0.6f, 0.5f, 0.8f, T},
    {"DoubleArmHit3", 32, Kind::AxeSweep, 1, 0.5f, 1, 0.85f, T},
    {"BattleAxeHit1", 40, Kind::TwoHand, 1, 1, 0, 1.0f, A},
    {"BattleAxeHit2", 41, Kind::AxeSweep, 1, 0.5f, 1, 1.0f, A},
    {"LowKickLeft1", 100, Kind::LowKick, -1, 0.2f, 0, 0.6f, F},
    {"LowKickRight1", 101, Kind::LowKick, 1, 0.2f, 0, 0.6f, F},
    {"HighKickLeft1", 102, Kind::HighKick, -1, 1, 0, 0.75f, F},
    {"HighKickRight1", 103, Kind::HighKick, 1, 1, 0, 0.75f, F},
    {"HighKickRight2", 104, Kind::HighKick, 1, 0.7f, 0.6f, 0.8f, F},
    {"HighKick360Right1", 105, Kind::SpinKick, 1, 1, 1, 1.0f, F},
    {"GroundSmash", 125, Kind::Smash, 1, 0, 0, 1.1f, Any},
};

// Wind-up, the blow at 40 % of the clip, then back to the guard.
float Blow(float p) { return Keys(p, {{0, 0}, {0.28f, -1}, {0.42f, 1}, {0.6f, 1}, {1, 0}}); }

// Starts from the guard and mixes in the strike by weights, so at p = 0 and p = 1, where Blow is
// 0, the arm and leg strikes begin and end near that stance.
HumanoidPose StrikePose(float p, const StrikeShape& s) {
    HumanoidPose pose;
    P::Guard(pose);
    const float b = Blow(p);
    // Splits the curve into two weights from 0 to 1, of which at least one is 0: b = -1 is the
    // full wind-up, b = 1 the full blow.
    const float hit = std::max(0.f, b), wind = std::max(0.f, -b);
    const bool right = s.side > 0;
    const B upper = right ? B::RUpperArm : B::LUpperArm;
    const B fore = right ? B::RForearm : B::LForearm;
    const B thigh = right ? B::RThigh : B::LThigh;
    const B calf = right ? B::RCalf : B::LCalf;
    const B foot = right ? B::RFoot : B::LFoot;
    switch (s.kind) {
        case Kind::Punch:
        case Kind::Stab: {
            const float reach = s.kind == Kind::Stab ? 70.f : 80.f + 15.f * s.height;
            // The guard's own angle fades out as the blow comes in. With height 0.6 a punch has
            // reach 80 + 9 = 89, so at hit = 1 the upper arm stands at -89 whatever the guard was.
            pose[upper].x = pose[upper].x * (1 - hit) - reach * hit + 10 * wind;
            // The side mirrors the swing: hook 0.6 on the left arm adds 21 degrees at the full
            // blow, hook 0.7 on the right takes away 24.5.
            pose[upper].z = pose[upper].z * (1 - hit) - s.side * 35 * s.hook * hit;
            pose[fore].x = pose[fore].x * (1 - hit) - (5 + 70 * s.hook) * hit - 20 * wind;
            // The upper spine winds back 18 degrees and swings 30 the other way, a turn of 48 in
            // all.
            pose[B::Spine1].y += s.side * (18 * wind - 30 * hit);
            // Low blows lean less: at height 0.2 the two terms cancel, 8 - 8 = 0, while at height
            // 1 the full 8 remain.
            pose[B::Spine].x += 8 * hit - 10 * (1 - s.height) * hit;
            pose.rootOffset.z += 0.08f * hit;
            pose.rootOffset.y -= 0.06f * (1 - s.height) * hit;
            break;
        }
        case Kind::TwoHand: {
            // Raised to 170 in the wind-up and 35 at rest; at the full blow this term is 0 and
            // down takes over, 45 degrees at height 1 and 57 at height 0.6.
            const float up = 170.f * wind + 35.f * (1 - wind - hit);
            const float down = 45.f + 30.f * (1 - s.height);
            for (B arm : {B::LUpperArm, B::RUpperArm}) pose[arm] = {-(up * (1 - hit) + down * hit), 0, (arm == B::LUpperArm ? 15.f : -15.f)};
            pose[B::LForearm].x = -60 * wind - 10 * hit - 40 * (1 - wind - hit);
            pose[B::RForearm].x = pose[B::LForearm].x;
            pose[B::Spine].x += -12 * wind + 30 * hit;
            pose[B::Spine1].y += 25 * s.hook * hit;
            pose.rootOffset.y -= 0.1f * hit;
            break;
        }
        case Kind::AxeSweep: {
            for (B arm : {B::LUpperArm, B::RUpperArm}) pose[arm] = {-80, 0, arm == B::LUpperArm ? 20.f : -20.f};
            pose[B::LForearm].x = pose[B::RForearm].x = -25;
            // Both arms hold still in this sweep; the swing comes from the upper spine, 65 degrees
            // back and 70 through, with the pelvis adding 20 and 25.
            pose[B::Spine1].y += 65 * wind - 70 * hit;
            pose[B::Pelvis].y += 20 * wind - 25 * hit;
            break;
        }
        case Kind::LowKick:
        case Kind::HighKick:
        case Kind::SpinKick: {
            const float lift = 45.f + 55.f * s.height;
            // The knee comes up first, then the leg goes out. For height 1, lift is 100: the thigh
            // stands at -80 in the wind-up and -100 at the blow.
            pose[thigh] = {-(20 + lift * 0.6f) * wind - lift * hit, 0, s.side * 25 * s.hook * hit};
            // The three weights add up to 1: folded at 95 in the wind-up, nearly straight at 10 in
            // the blow, and the guard's bend for the rest.
            pose[calf].x = 95 * wind + 10 * hit + pose[calf].x * (1 - wind - hit);
            pose[foot].x = 30 * hit;
            pose[B::Spine].x += -12 * s.height * hit;
            pose[B::Spine1].y += -s.side * 15 * hit;
            // The standing leg keeps a slight bend, so this must name the calf opposite to the
            // kicking one.
            pose[right ? B::LCalf : B::RCalf].x = 18;
            // A whole turn, gained between 0.1 and 0.6 of the clip, so the body comes round to the
            // way it first faced.
            if (s.kind == Kind::SpinKick) pose[B::Root].y = 360.f * Keys(p, {{0.1f, 0}, {0.6f, 1}});
            break;
        }
        case Kind::Smash: {
            // Jump falls to 0 just as slam reaches 1 at 0.5. The two overlap from 0.4, which
            // carries the arms straight from raised to struck without passing through the rest
            // pose.
            const float jump = Keys(p, {{0.15f, 0}, {0.35f, 1}, {0.5f, 0}});
            const float slam = Keys(p, {{0.4f, 0}, {0.5f, 1}, {0.8f, 1}, {1, 0}});
            for (B arm : {B::LUpperArm, B::RUpperArm})
                pose[arm] = {-170 * jump - 35 * slam - 30 * (1 - jump - slam), 0, arm == B::LUpperArm ? 10.f : -10.f};
            pose[B::LForearm].x = pose[B::RForearm].x = -30 * jump - 5 * slam - 110 * (1 - jump - slam);
            pose[B::Spine].x += 45 * slam;
            pose[B::LThigh].x = pose[B::RThigh].x = -30 * jump - 70 * slam;
            pose[B::LCalf].x = pose[B::RCalf].x = 50 * jump + 110 * slam;
            // Up by 0.45 at the top of the jump, and down by 0.45 below standing height while the
            // slam is held, with thighs and calves folded to match.
            pose.rootOffset.y += 0.45f * jump - 0.45f * slam;
            break;
        }
    }
    return pose;
}

HumanoidPose Aim(float recoil, bool pistol, bool crouch = false) {
    HumanoidPose pose = P::Stand();
    pose[B::LThigh] = {-6, 0, -7};
    pose[B::RThigh] = {4, 0, 7};
    if (pistol) P::PistolArms(pose, recoil);
    else P::AimArms(pose, recoil);
    if (crouch) pose.rootOffset.y -= 0.3f;
    return pose;
}

HumanoidPose Launcher(float recoil) {
    // The rifle stance supplies the legs and whatever is not set below; recoil is added here, not
    // in Aim, because both arms are replaced.
    HumanoidPose pose = Aim(0, false);
    // The tube rests on top of the shoulder, not in the rifle's pocket.
    pose[B::LClavicle] = {0, 0, 0};
    pose[B::RHand] = {0, 0, 0};
    pose[B::RUpperArm] = {-95 - recoil, 0, -25};
    pose[B::RForearm] = {-130, 0, 0};
    pose[B::LUpperArm] = {-88 - recoil, 0, 30};
    pose[B::LForearm] = {-20, 0, 0};
    pose[B::Spine].x -= recoil * 0.3f;
    return pose;
}

HumanoidPose EyeBeam(float p) {
    HumanoidPose pose = P::Stand();
    pose[B::Spine] = {10, 0, 0};
    pose[B::Neck] = {-8, 0, 0};
    pose[B::Head] = {-4 + 1.5f * Sin(p, 4), 0, 0};
    pose[B::LUpperArm] = {10, 0, -20};
    pose[B::RUpperArm] = {10, 0, 20};
    pose[B::LForearm] = pose[B::RForearm] = {-60, 0, 0};  // fists clenched at the sides
    pose[B::LThigh] = {-10, 0, -9};
    pose[B::RThigh] = {8, 0, 9};
    return pose;
}

HumanoidPose Reloading(float p, float support) {
    // Support below 0.5 takes the pistol's arms, otherwise the rifle's; Build passes 0 or 1.
    HumanoidPose pose = Aim(0, support < 0.5f);
    // The free hand drops to the belt and brings a magazine up.
    const float down = Keys(p, {{0.1f, 0}, {0.35f, 1}, {0.55f, 1}, {0.8f, 0}});
    pose[B::RUpperArm].x *= 0.6f;
    // Unlike the forearm, which gets fixed angles, the upper arm blends from the stance's own
    // angle and returns to it, so it suits both weapons.
    pose[B::LUpperArm] = engine::Vector3::LerpUnclamped(pose[B::LUpperArm], {-5, 0, -25}, down);
    pose[B::LForearm].x = -18 - 60 * down;
    pose[B::Neck].x += 20 * down;
    pose[B::Spine1].y -= 10 * down;
    return pose;
}

// Uses the same split into wind-up and blow as StrikePose, with the blow landing later, at 0.5,
// and held until 0.7.
HumanoidPose KickPose(float p) {
    HumanoidPose pose;
    P::Guard(pose);
    const float b = Keys(p, {{0, 0}, {0.3f, -1}, {0.5f, 1}, {0.7f, 1}, {1, 0}});
    const float hit = std::max(0.f, b), wind = std::max(0.f, -b);
    pose[B::RThigh] = {-30 * wind - 90 * hit, 0, 0};
    pose[B::RCalf].x = 110 * wind + 5 * hit;
    pose[B::RFoot].x = -20 * hit;
    pose[B::Spine].x += -20 * hit;
    pose[B::LCalf].x = 20;
    pose.rootOffset.z += 0.15f * hit;
    return pose;
}

}  // namespace

const std::vector<MeleeStrike>& CombatClips::MeleeStrikes() {
    // Filled on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The rows keep the order of kShapes.
    static const std::vector<MeleeStrike> strikes = [] {
        std::vector<MeleeStrike> out;
        for (const StrikeShape& s : kShapes) {
            const bool kick = s.kind == Kind::LowKick || s.kind == Kind::HighKick || s.kind == Kind::SpinKick;
            const bool left = s.side < 0;
            // Strikes swung with both hands have side 1 in the table, so they report the right
            // hand, as does the ground smash.
            const BipedBone limb = kick ? (left ? B::LFoot : B::RFoot) : (left ? B::LHand : B::RHand);
            out.push_back({s.name, s.value, s.length, limb, s.set});
        }
        return out;
    }();
    return strikes;
}

std::vector<MeleeStrike> CombatClips::StrikesOf(int32_t set) {
    std::vector<MeleeStrike> out;
    // The match is exact: the ground smash comes back for kAnySet and not along with another set.
    // An unknown set gives an empty list.
    for (const MeleeStrike& s : MeleeStrikes())
        if (s.set == set) out.push_back(s);
    return out;
}

std::vector<std::shared_ptr<engine::AnimationClip>> CombatClips::Build() {
    std::vector<std::shared_ptr<engine::AnimationClip>> clips;
    for (const StrikeShape& s : kShapes) {
        ClipBuilder b(P::ClipName(s.name), s.length, false);
        // The row is captured by value, so the pose function does not depend on the loop variable.
        b.Pose([s](float p) { return StrikePose(p, s); });
        // At half of 1.1 s, that is 0.55 s, the moment slam reaches 1 in StrikePose.
        if (s.kind == Kind::Smash) b.Event(0.5f, HumanoidClips::kSmashEvent);
        clips.push_back(b.Build());
    }
    clips.push_back(ClipBuilder(P::ClipName("SuperKick"), 1.f, false).Pose(KickPose).Build());

    // Shooting loops recoil once per pass; their speed follows the weapon's rate of fire. The
    // kick stays small, so the gun still points near the aim at its top.
    auto recoil = [](float p) { return 5.f * Keys(p, {{0, 0}, {0.12f, 1}, {0.6f, 0}}); };
    // They key the upper body only: they play on a layer over whatever the legs do.
    auto upper = [&](const char* name, float length, bool loop, ClipBuilder::PoseFunction f) {
        // What a pose sets on the legs, pelvis, lower spine or root offset gets no key here.
        clips.push_back(ClipBuilder(P::ClipName(name), length, loop).UpperBodyOnly().Pose(std::move(f)).Build());
    };
    upper("AimPistol", 1.f, true, [](float) { return Aim(0, true); });
    upper("ShootPistol", 0.35f, true, [recoil](float p) { return Aim(recoil(p), true); });
    upper("AimRifle", 1.f, true, [](float) { return Aim(0, false); });
    // Recoil peaks at 5 degrees for the pistol; scaled, that makes 3 for the rifle and 7.5 for the
    // launcher.
    upper("ShootRifle", 0.2f, true, [recoil](float p) { return Aim(recoil(p) * 0.6f, false); });
    upper("ShootLauncher", 0.8f, true, [recoil](float p) { return Launcher(recoil(p) * 1.5f); });
    upper("ShootEyes", 1.f, true, EyeBeam);
    upper("ReloadPistol", 1.2f, false, [](float p) { return Reloading(p, 0); });
    upper("ReloadRifle", 1.8f, false, [](float p) { return Reloading(p, 1); });
    upper("ReloadLauncher", 2.f, false, [](float p) {
        // The launcher comes down into the rifle stance for the middle of the reload and goes back
        // up, so the clip starts and ends in the pose ShootLauncher rests in.
        HumanoidPose pose = P::Sequence(p, {{0, Launcher(0)}, {0.3f, Aim(0, false)}, {0.7f, Aim(0, false)}, {1, Launcher(0)}});
        pose[B::LForearm].x -= 50 * Keys(p, {{0.3f, 0}, {0.5f, 1}, {0.7f, 0}});
        return pose;
    });
    // Nothing at all: the upper-body layer's resting state lets the base layer show through.
    auto empty = std::make_shared<engine::AnimationClip>(P::ClipName("Empty"));
    // With no keys to take a length from, the clip is given one by hand.
    empty->SetLength(1);
    empty->SetWrapMode(engine::WrapMode::Loop);
    clips.push_back(empty);
    return clips;
}

}  // namespace Content
