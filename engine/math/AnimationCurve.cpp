/*
 * Builds and samples a keyed curve. Construction feeds AddKey, which keeps times finite, sorted
 * and unique, and Evaluate relies on that order to find the two keys around a time by binary
 * search.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // One instant has no slope to compute, so the end value wins and Constant makes a single key.
    if (timeStart == timeEnd) return Constant(timeStart, timeEnd, valueEnd);
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The outer slopes are 0 because Evaluate holds the ends flat. From (0, 0) to (2, 4) the slope
    // is 2, and time 1 reads 2.
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({{timeStart, value, 0.0f, 0.0f}});
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        Log::Error("AnimationCurve: a key needs a finite time and value");
        return -1;
    }
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound stops at the first key not earlier than the new one, so an equal time can only
    // be here.
    if (at != keys_.end() && at->time == key.time) {
        Log::Errorf("AnimationCurve: a key at time {} is already there", key.time);
        return -1;
    }
    // Taken before the insert, which may reallocate and invalidate the iterator.
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return int(index);
}

void AnimationCurve::RemoveKey(std::size_t index) {
    if (index >= keys_.size()) {
        Log::Errorf("AnimationCurve: no key {} to remove ({} keys)", index, keys_.size());
        return;
    }
    // Later keys move down by one index.
    keys_.erase(keys_.begin() + std::ptrdiff_t(index));
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both range checks below, and the search would then return end().
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Time now lies strictly between the first and last keys, so next has a valid neighbour before
    // it and dt is above zero.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Infinite slopes make a step: hold the left value up to the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
