#pragma once
// An editable response curve: keys of (time, value) with in and out slopes, evaluated by
// cubic Hermite pieces between neighbouring keys and held flat before the first and after
// the last key. An empty curve reads 0. Keys stay sorted by time; two keys at one time are
// refused (the later is logged and dropped).
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The straight line through both ends, slopes set so the pieces are exactly linear.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;
    // The index of the added key, or -1 when one already sits at that time.
    int AddKey(const Keyframe& key);
    void RemoveKey(std::size_t index);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    std::size_t Length() const { return keys_.size(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
