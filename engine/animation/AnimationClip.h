#pragma once
// Keyed bone rotations and positions by bone path, a root-motion track and events.
// Clips are built once and shared read-only by every player that uses them.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Message.h"

namespace engine {

class GameObject;

enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MessageArg parameter;
};

struct BoneTrack {
    std::string path;  // from the animated object, as Transform::Find takes it
    std::vector<float> rotationTimes;
    std::vector<Quaternion> rotations;
    std::vector<float> positionTimes;
    std::vector<Vector3> positions;
};

// A rigid move in the character's own frame: position first, then rotation.
struct RootMotionDelta {
    Vector3 position = Vector3::Zero();
    Quaternion rotation = Quaternion::Identity();

    // This move followed by the next one.
    RootMotionDelta Then(const RootMotionDelta& next) const {
        return {position + rotation * next.position, (rotation * next.rotation).Normalized()};
    }
    RootMotionDelta Inverse() const {
        const Quaternion inv = Quaternion::Inverse(rotation);
        return {-(inv * position), inv};
    }
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Seconds; at least the last key's time.
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds > 0 ? seconds : 0; }
    float FrameRate() const { return frameRate_; }
    void SetFrameRate(float fps) { frameRate_ = fps > 0 ? fps : 30.f; }
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode m) { wrapMode_ = m; }
    bool IsLooping() const { return wrapMode_ == WrapMode::Loop || wrapMode_ == WrapMode::PingPong; }

    // Authoring. Keys may come in any order; they are kept sorted by time.
    int32_t TrackIndex(std::string_view path) const;
    int32_t AddTrack(std::string_view path);
    void AddRotationKey(std::string_view path, float time, const Quaternion& rotation);
    void AddPositionKey(std::string_view path, float time, const Vector3& position);
    // Root pose relative to the clip start, in the character's frame.
    void AddRootMotionKey(float time, const Vector3& position, const Quaternion& rotation);
    void AddEvent(AnimationEvent e);

    const std::vector<BoneTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }
    bool HasRootMotion() const { return !rootTimes_.empty(); }

    // Clip-local time (seconds) for an unwrapped play time, by the wrap mode or as told.
    float LocalTime(float time) const;
    float LocalTime(float time, bool loop) const;
    // Sampling at clip-local time; false when the track has no keys of that channel.
    bool SampleRotation(int32_t track, float localTime, Quaternion& out) const;
    bool SamplePosition(int32_t track, float localTime, Vector3& out) const;

    // Every track at one clip-local time: f(track, hasRotation, rotation, hasPosition, position).
    // Rotations come unnormalised, for blends that normalise their sums; tracks keyed at the
    // same times share one key search.
    template <typename F>
    void ForEachTrackSample(float localTime, F&& f) const;

    // Root pose at clip-local time, and the move between two unwrapped play times
    // (loops accumulate whole cycles; a looping clip played backwards moves backwards).
    RootMotionDelta RootPose(float localTime) const;
    RootMotionDelta RootDelta(float fromTime, float toTime) const { return RootDelta(fromTime, toTime, IsLooping()); }
    RootMotionDelta RootDelta(float fromTime, float toTime, bool loop) const;
    // Root displacement of one pass divided by the length.
    Vector3 AverageVelocity() const;

    // Events whose keys the playhead crosses from one unwrapped time to the other, each
    // once: [from, to) forward, (to, from] backward; loops repeat them every cycle.
    template <typename F>
    void ForEachEventCrossed(float fromTime, float toTime, F&& f) const {
        ForEachEventCrossed(fromTime, toTime, IsLooping(), f);
    }
    template <typename F>
    void ForEachEventCrossed(float fromTime, float toTime, bool loop, F&& f) const;

    // Poses the hierarchy under root at the given time (tools and props).
    void SampleAnimation(GameObject& root, float time) const;

private:
    RootMotionDelta Between(float a, float b) const;
    static size_t Segment(const std::vector<float>& times, float t, float& alpha);
    // Segment, first trying the one found for the previous track.
    static size_t SegmentNear(const std::vector<float>& times, float t, size_t hint, float& alpha) {
        if (hint + 1 < times.size() && times[hint] <= t && t < times[hint + 1]) {
            alpha = (t - times[hint]) / (times[hint + 1] - times[hint]);
            return hint;
        }
        return Segment(times, t, alpha);
    }

    std::string name_;
    float length_ = 0;
    float frameRate_ = 30.f;
    WrapMode wrapMode_ = WrapMode::Once;
    std::vector<BoneTrack> tracks_;
    std::vector<AnimationEvent> events_;
    std::vector<float> rootTimes_;
    std::vector<RootMotionDelta> rootPoses_;
};

template <typename F>
void AnimationClip::ForEachTrackSample(float t, F&& f) const {
    size_t rotHint = 0, posHint = 0;
    for (size_t k = 0; k < tracks_.size(); ++k) {
        const BoneTrack& tr = tracks_[k];
        Quaternion q;
        Vector3 p;
        const bool hasRot = !tr.rotationTimes.empty();
        const bool hasPos = !tr.positionTimes.empty();
        if (hasRot) {
            float a;
            rotHint = SegmentNear(tr.rotationTimes, t, rotHint, a);
            const Quaternion& q0 = tr.rotations[rotHint];
            if (a > 0) {
                Quaternion q1 = tr.rotations[rotHint + 1];
                if (Quaternion::Dot(q0, q1) < 0) q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
                q = {q0.x + (q1.x - q0.x) * a, q0.y + (q1.y - q0.y) * a, q0.z + (q1.z - q0.z) * a,
                     q0.w + (q1.w - q0.w) * a};
            } else {
                q = q0;
            }
        }
        if (hasPos) {
            float a;
            posHint = SegmentNear(tr.positionTimes, t, posHint, a);
            p = a > 0 ? Vector3::LerpUnclamped(tr.positions[posHint], tr.positions[posHint + 1], a) : tr.positions[posHint];
        }
        f(int32_t(k), hasRot, q, hasPos, p);
    }
}

template <typename F>
void AnimationClip::ForEachEventCrossed(float fromTime, float toTime, bool loop, F&& f) const {
    if (events_.empty() || fromTime == toTime) return;
    const bool forward = toTime > fromTime;
    const float lo = forward ? fromTime : toTime;
    const float hi = forward ? toTime : fromTime;
    auto inRange = [&](float t) { return forward ? (t >= lo && t < hi) : (t > lo && t <= hi); };
    if (loop && length_ > 0) {
        const float first = std::floor(lo / length_);
        const float last = std::floor(hi / length_);
        // A huge step (a stalled frame) fires one pass of events, not thousands.
        const int32_t cycles = int32_t(std::fmin(last - first, 3.f));
        for (int32_t c = 0; c <= cycles; ++c) {
            const float base = (forward ? first + float(c) : last - float(c)) * length_;
            if (forward) {
                for (const AnimationEvent& e : events_)
                    if (inRange(base + e.time)) f(e);
            } else {
                for (auto it = events_.rbegin(); it != events_.rend(); ++it)
                    if (inRange(base + it->time)) f(*it);
            }
        }
        return;
    }
    if (forward) {
        for (const AnimationEvent& e : events_)
            if (inRange(e.time) || (e.time >= length_ && lo < length_ && hi >= length_)) f(e);
    } else {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (inRange(it->time)) f(*it);
    }
}

}  // namespace engine
