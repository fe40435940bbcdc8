/*
 * Keeps keyframes in parallel time and value arrays and turns a play time into bone poses and root
 * moves. The authoring calls insert keys in time order and stretch the length; LocalTime then
 * folds an unwrapped play time into the clip, and the sampling functions find the surrounding key
 * pair through Segment and blend it. RootDelta takes unwrapped times instead and splits them into
 * cycles itself, measuring each piece with Between.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/animation/AnimationPose.h"
#include "engine/object/GameObject.h"

namespace engine {
namespace {

// Keeps the times strictly ascending with one value per time. Keys added in order take the quick
// append; adding 0, 1, 0.5 yields 0, 0.5, 1, and a second key at 0.5 replaces the first one's
// value.
template <typename T>
void InsertKey(std::vector<float>& times, std::vector<T>& values, float time, const T& value) {
    if (times.empty() || time > times.back()) {
        times.push_back(time);
        values.push_back(value);
        return;
    }
    auto it = std::lower_bound(times.begin(), times.end(), time);
    // The index is taken now because inserting into the times invalidates the iterator, and the
    // value must land at the same place.
    const size_t i = size_t(it - times.begin());
    if (it != times.end() && *it == time) {
        values[i] = value;
        return;
    }
    times.insert(it, time);
    values.insert(values.begin() + ptrdiff_t(i), value);
}

}  // namespace

int32_t AnimationClip::TrackIndex(std::string_view path) const {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].path == path) return int32_t(i);
    return -1;
}

int32_t AnimationClip::AddTrack(std::string_view path) {
    int32_t i = TrackIndex(path);
    if (i >= 0) return i;
    tracks_.push_back(BoneTrack{std::string(path), {}, {}, {}, {}});
    return int32_t(tracks_.size() - 1);
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const Quaternion& rotation) {
    // The reference holds only until another track is added, since that may move the whole vector.
    BoneTrack& t = tracks_[size_t(AddTrack(path))];
    InsertKey(t.rotationTimes, t.rotations, time, rotation.Normalized());
    length_ = std::max(length_, time);
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vector3& position) {
    BoneTrack& t = tracks_[size_t(AddTrack(path))];
    InsertKey(t.positionTimes, t.positions, time, position);
    length_ = std::max(length_, time);
}

void AnimationClip::AddRootMotionKey(float time, const Vector3& position, const Quaternion& rotation) {
    InsertKey(rootTimes_, rootPoses_, time, RootMotionDelta{position, rotation.Normalized()});
    length_ = std::max(length_, time);
}

// upper_bound puts an event behind those of equal time, so simultaneous events keep the order they
// were added in. Unlike keys, events do not extend the length.
void AnimationClip::AddEvent(AnimationEvent e) {
    auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(it, std::move(e));
}

float AnimationClip::LocalTime(float time, bool loop) const {
    if (length_ <= 0) return 0;
    return loop ? Mathf::Repeat(time, length_) : Mathf::Clamp(time, 0.f, length_);
}

float AnimationClip::LocalTime(float time) const {
    if (length_ <= 0) return 0;
    switch (wrapMode_) {
        case WrapMode::Loop: return Mathf::Repeat(time, length_);
        case WrapMode::PingPong: return Mathf::PingPong(time, length_);
        // Default, Once and ClampForever all hold the first or last pose outside the clip.
        default: return Mathf::Clamp(time, 0.f, length_);
    }
}

// Needs at least one key, so callers test for empty first. With times 0, 1, 3 and t = 2,
// upper_bound finds index 2, giving segment 1 and alpha (2 - 1) / 2 = 0.5. At or beyond either end
// alpha stays 0.
size_t AnimationClip::Segment(const std::vector<float>& times, float t, float& alpha) {
    // Index of the key at or before t; alpha toward the next key.
    alpha = 0;
    if (t <= times.front()) return 0;
    if (t >= times.back()) return times.size() - 1;
    auto it = std::upper_bound(times.begin(), times.end(), t);
    const size_t i = size_t(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    alpha = span > 0 ? (t - times[i]) / span : 0;
    return i;
}

bool AnimationClip::SampleRotation(int32_t track, float t, Quaternion& out) const {
    const BoneTrack& tr = tracks_[size_t(track)];
    if (tr.rotationTimes.empty()) return false;
    float a;
    const size_t i = Segment(tr.rotationTimes, t, a);
    // A positive alpha guarantees that key i + 1 exists; on the last key it is 0 and the neighbour
    // is not read.
    out = a > 0 ? NlerpRotation(tr.rotations[i], tr.rotations[i + 1], a) : tr.rotations[i];
    return true;
}

bool AnimationClip::SamplePosition(int32_t track, float t, Vector3& out) const {
    const BoneTrack& tr = tracks_[size_t(track)];
    if (tr.positionTimes.empty()) return false;
    float a;
    const size_t i = Segment(tr.positionTimes, t, a);
    out = a > 0 ? Vector3::LerpUnclamped(tr.positions[i], tr.positions[i + 1], a) : tr.positions[i];
    return true;
}

RootMotionDelta AnimationClip::RootPose(float t) const {
    if (rootTimes_.empty()) return {};
    float a;
    const size_t i = Segment(rootTimes_, t, a);
    if (a <= 0) return rootPoses_[i];
    return {Vector3::LerpUnclamped(rootPoses_[i].position, rootPoses_[i + 1].position, a),
            NlerpRotation(rootPoses_[i].rotation, rootPoses_[i + 1].rotation, a)};
}

// Expresses pose b in the frame of pose a, so that pose a followed by the result through Then
// gives pose b again.
RootMotionDelta AnimationClip::Between(float a, float b) const {
    const RootMotionDelta pa = RootPose(a), pb = RootPose(b);
    const Quaternion inv = Quaternion::Inverse(pa.rotation);
    return {inv * (pb.position - pa.position), (inv * pb.rotation).Normalized()};
}

RootMotionDelta AnimationClip::RootDelta(float from, float to, bool loop) const {
    if (rootTimes_.empty() || from == to || length_ <= 0) return {};
    // A backward move is the inverse of the same stretch played forward, so the code below may
    // assume to > from.
    if (to < from) return RootDelta(to, from, loop).Inverse();
    if (!loop) return Between(Mathf::Clamp(from, 0.f, length_), Mathf::Clamp(to, 0.f, length_));
    // With length 2, going from 1.5 to 4.5 gives cycles 0 and 2 and local times 1.5 and 0.5: the
    // tail 1.5 to 2, one whole cycle, then 0 to 0.5. The pieces must be chained in that order, as
    // each rotation turns the moves after it.
    const float c0 = std::floor(from / length_), c1 = std::floor(to / length_);
    const float u0 = from - c0 * length_, u1 = to - c1 * length_;
    if (c0 == c1) return Between(u0, u1);
    RootMotionDelta d = Between(u0, length_);
    const RootMotionDelta cycle = Between(0, length_);
    // The cap bounds the loop when a single step spans a great many cycles.
    const int32_t whole = int32_t(std::fmin(c1 - c0 - 1, 16.f));
    for (int32_t i = 0; i < whole; ++i) d = d.Then(cycle);
    return d.Then(Between(0, u1));
}

Vector3 AnimationClip::AverageVelocity() const {
    if (length_ <= 0 || rootTimes_.empty()) return Vector3::Zero();
    return Between(0, length_).position / length_;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    const float t = LocalTime(time);
    Transform* rt = root.GetTransform();
    for (size_t i = 0; i < tracks_.size(); ++i) {
        // An empty path means the animated object itself; a path that finds no bone is skipped,
        // and a channel without keys leaves the bone's value alone.
        Transform* bone = tracks_[i].path.empty() ? rt : rt->Find(tracks_[i].path);
        if (!bone) continue;
        Quaternion q;
        Vector3 p;
        if (SampleRotation(int32_t(i), t, q)) bone->SetLocalRotation(q);
        if (SamplePosition(int32_t(i), t, p)) bone->SetLocalPosition(p);
    }
}

}  // namespace engine
