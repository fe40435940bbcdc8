#pragma once
// The bones one animated object drives, found once by path, with their rest pose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"

namespace engine {

class AnimationPose;
class Transform;

class AnimationBindings {
public:
    void Clear() { entries_.clear(); }
    // The bone at a path under root ("" is root itself); -1 when missing.
    int32_t Bind(Transform& root, std::string_view path);
    int32_t Find(std::string_view path) const;
    int32_t IndexOf(const Transform* bone) const;
    int32_t Count() const { return int32_t(entries_.size()); }
    Transform* Bone(int32_t i) const;
    const std::string& Path(int32_t i) const { return entries_[size_t(i)].path; }
    const Vector3& RestPosition(int32_t i) const { return entries_[size_t(i)].restPosition; }
    const Quaternion& RestRotation(int32_t i) const { return entries_[size_t(i)].restRotation; }

    // Sets the local pose of every channel the pose holds.
    void Write(const AnimationPose& pose) const;

private:
    struct Entry {
        std::string path;
        Handle<Transform> bone;
        Vector3 restPosition;
        Quaternion restRotation;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
