#pragma once
// Local bone poses being blended: weighted sums per channel, sized once per binding.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class AnimationBindings;

// Normalised linear blend of two rotations along the shorter arc.
Quaternion NlerpRotation(const Quaternion& a, const Quaternion& b, float t);

class AnimationPose {
public:
    void Resize(int32_t count);
    int32_t Size() const { return int32_t(rotation_.size()); }
    void Clear();

    void AddRotation(int32_t i, const Quaternion& q, float weight);
    void AddPosition(int32_t i, const Vector3& p, float weight);
    // Turns the sums into poses; a channel with less than full weight is topped up with
    // the pose below where that has the channel (a layer over others), else with the rest
    // pose; a channel nobody touched stays absent (its bone is left alone).
    void Finish(const AnimationBindings& rest, const AnimationPose* below = nullptr, float fullWeight = 1);
    // Blends another finished pose over this one where it has channels.
    void Overlay(const AnimationPose& top, float weight, const AnimationBindings& rest);

    bool HasRotation(int32_t i) const { return rotationWeight_[size_t(i)] > 0; }
    bool HasPosition(int32_t i) const { return positionWeight_[size_t(i)] > 0; }
    const Quaternion& Rotation(int32_t i) const { return rotation_[size_t(i)]; }
    const Vector3& Position(int32_t i) const { return position_[size_t(i)]; }
    void SetRotation(int32_t i, const Quaternion& q) {
        rotation_[size_t(i)] = q;
        rotationWeight_[size_t(i)] = 1;
    }
    void SetPosition(int32_t i, const Vector3& p) {
        position_[size_t(i)] = p;
        positionWeight_[size_t(i)] = 1;
    }

private:
    std::vector<Quaternion> rotation_;
    std::vector<Vector3> position_;
    std::vector<float> rotationWeight_, positionWeight_;
};

}  // namespace engine
