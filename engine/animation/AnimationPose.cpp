/*
 * Blends bone poses as weighted sums held per bone and per channel. A pose is sized once, cleared,
 * filled with AddRotation and AddPosition, and turned into usable values by Finish; Overlay then
 * mixes one finished pose over another. A weight of 0 marks a channel as absent, and finished
 * channels carry weight 1.
 */
#include "engine/animation/AnimationPose.h"

#include "engine/animation/AnimationBindings.h"

namespace engine {

Quaternion NlerpRotation(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    // q and -q are the same rotation; flipping the sign when the dot product is negative makes the
    // blend take the shorter way.
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

void AnimationPose::Resize(int32_t n) {
    rotation_.assign(size_t(n), Quaternion::Identity());
    position_.assign(size_t(n), Vector3::Zero());
    rotationWeight_.assign(size_t(n), 0.f);
    positionWeight_.assign(size_t(n), 0.f);
}

// Clearing the weights is enough, because the first Add on a channel overwrites the stale sum.
void AnimationPose::Clear() {
    for (size_t i = 0; i < rotation_.size(); ++i) {
        rotationWeight_[i] = 0;
        positionWeight_[i] = 0;
    }
}

void AnimationPose::AddRotation(int32_t i, const Quaternion& q0, float w) {
    if (w <= 0) return;
    Quaternion& acc = rotation_[size_t(i)];
    float& aw = rotationWeight_[size_t(i)];
    Quaternion q = q0;
    if (aw <= 0) {
        acc = {q.x * w, q.y * w, q.z * w, q.w * w};
    } else {
        // The sign is matched to the sum so far, as opposite signs of nearly equal rotations would
        // cancel out.
        if (Quaternion::Dot(acc, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
        acc = {acc.x + q.x * w, acc.y + q.y * w, acc.z + q.z * w, acc.w + q.w * w};
    }
    aw += w;
}

void AnimationPose::AddPosition(int32_t i, const Vector3& p, float w) {
    if (w <= 0) return;
    Vector3& acc = position_[size_t(i)];
    float& aw = positionWeight_[size_t(i)];
    acc = aw <= 0 ? p * w : acc + p * w;
    aw += w;
}

void AnimationPose::Finish(const AnimationBindings& rest, const AnimationPose* below, float full) {
    for (size_t k = 0; k < rotation_.size(); ++k) {
        const int32_t i = int32_t(k);
        if (rotationWeight_[k] > 0) {
            if (rotationWeight_[k] < full) {
                // With full = 1 and a summed weight of 0.25, the pose below or the rest pose is
                // added at 0.75.
                const Quaternion& under = below && below->HasRotation(i) ? below->Rotation(i) : rest.RestRotation(i);
                AddRotation(i, under, full - rotationWeight_[k]);
            }
            rotation_[k] = rotation_[k].Normalized();
            rotationWeight_[k] = 1;
        }
        if (positionWeight_[k] > 0) {
            const float w = positionWeight_[k];
            if (w < full) AddPosition(i, below && below->HasPosition(i) ? below->Position(i) : rest.RestPosition(i), full - w);
            // The weight is read again because the top-up changed it. Position 4 at 0.25 over 2 at
            // 0.75 sums to 2.5, divided by a weight of 1.
            position_[k] = position_[k] / positionWeight_[k];
            positionWeight_[k] = 1;
        }
    }
}

void AnimationPose::Overlay(const AnimationPose& top, float w, const AnimationBindings& rest) {
    if (w <= 0) return;
    for (size_t k = 0; k < rotation_.size(); ++k) {
        const int32_t i = int32_t(k);
        if (top.HasRotation(i)) {
            const Quaternion& base = HasRotation(i) ? rotation_[k] : rest.RestRotation(i);
            // Where this pose lacks the channel, the blend starts from the rest pose. SetRotation
            // also marks the channel present.
            SetRotation(i, w >= 1 ? top.rotation_[k] : NlerpRotation(base, top.rotation_[k], w));
        }
        if (top.HasPosition(i)) {
            const Vector3& base = HasPosition(i) ? position_[k] : rest.RestPosition(i);
            SetPosition(i, w >= 1 ? top.position_[k] : Vector3::LerpUnclamped(base, top.position_[k], w));
        }
    }
}

}  // namespace engine
