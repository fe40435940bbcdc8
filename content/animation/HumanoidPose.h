#pragma once
// One pose of the biped: local Euler angles per bone (degrees; the rest pose is all
// zeros) and how far the centre of mass sits from its rest height and place.
//
// Axes as the bones rest (facing the body's forward, limbs hanging down):
// a negative X turn swings a limb forward, a positive X turn leans the spine forward or
// bends a knee back; Z turns a hanging left arm out with negative values, a right arm
// with positive ones.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace Content {

struct HumanoidPose {
    engine::Vector3 rootOffset;  // added to the rest position of Bip001
    engine::Vector3 euler[kBipedBoneCount];

    engine::Vector3& operator[](BipedBone b) { return euler[int32_t(b)]; }
    const engine::Vector3& operator[](BipedBone b) const { return euler[int32_t(b)]; }

    // Linear blend of two poses (angles and offsets).
    static HumanoidPose Lerp(const HumanoidPose& a, const HumanoidPose& b, float t) {
        HumanoidPose p;
        p.rootOffset = engine::Vector3::LerpUnclamped(a.rootOffset, b.rootOffset, t);
        for (int32_t i = 0; i < kBipedBoneCount; ++i)
            p.euler[i] = engine::Vector3::LerpUnclamped(a.euler[i], b.euler[i], t);
        return p;
    }
};

// Small curve helpers for authoring poses over a phase in [0, 1].
namespace Curve {

constexpr float kTau = 2.f * engine::Mathf::PI;
inline float Sin(float phase, float cycles = 1.f) { return std::sin(kTau * phase * cycles); }
inline float Cos(float phase, float cycles = 1.f) { return std::cos(kTau * phase * cycles); }
inline float Smooth(float x) { return engine::Mathf::SmoothStep(0.f, 1.f, x); }

// Eased through (time, value) keys, held before the first and after the last.
inline float Keys(float t, std::initializer_list<std::pair<float, float>> keys) {
    const std::pair<float, float>* prev = nullptr;
    for (const auto& k : keys) {
        if (t <= k.first) {
            if (!prev) return k.second;
            const float span = k.first - prev->first;
            const float a = span > 0 ? Smooth((t - prev->first) / span) : 1.f;
            return prev->second + (k.second - prev->second) * a;
        }
        prev = &k;
    }
    return prev ? prev->second : 0.f;
}

}  // namespace Curve

}  // namespace Content
