/*
 * Maps bone paths to stable indices that poses use as channel numbers. Bind fills the table, and
 * Write later applies a pose by the same indices, so the pose must come from this table.
 */
#include "engine/animation/AnimationBindings.h"

#include <algorithm>

#include "engine/animation/AnimationPose.h"
#include "engine/object/Transform.h"

namespace engine {

int32_t AnimationBindings::Bind(Transform& root, std::string_view path) {
    const int32_t existing = Find(path);
    if (existing >= 0) return existing;
    Transform* bone = path.empty() ? &root : root.Find(path);
    if (!bone) return -1;
    // The rest pose is whatever the bone holds at this moment, so binding again after Clear
    // records it afresh.
    entries_.push_back(Entry{std::string(path), Handle<Transform>(bone), bone->LocalPosition(), bone->LocalRotation()});
    return int32_t(entries_.size() - 1);
}

int32_t AnimationBindings::Find(std::string_view path) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].path == path) return int32_t(i);
    return -1;
}

int32_t AnimationBindings::IndexOf(const Transform* bone) const {
    // Without this, null would match an entry whose bone is gone.
    if (!bone) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].bone.Get() == bone) return int32_t(i);
    return -1;
}

Transform* AnimationBindings::Bone(int32_t i) const { return entries_[size_t(i)].bone.Get(); }

void AnimationBindings::Write(const AnimationPose& pose) const {
    // Bones gone since binding and channels the pose lacks are left untouched, not returned to
    // rest.
    const int32_t n = std::min(Count(), pose.Size());
    for (int32_t i = 0; i < n; ++i) {
        Transform* t = entries_[size_t(i)].bone.Get();
        if (!t) continue;
        if (pose.HasRotation(i)) t->SetLocalRotation(pose.Rotation(i));
        if (pose.HasPosition(i)) t->SetLocalPosition(pose.Position(i));
    }
}

}  // namespace engine
