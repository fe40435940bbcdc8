/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters write local_
 * and then call MarkDirty, which invalidates the subtree and tells watching hooks; world reads
 * call UpdateWorld, which brings the ancestors up to date first. World-space setters convert their
 * input into the parent's space before storing it. Parent and child links mirror each other, and
 * SetParent reports a finished move to the engine.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <bit>

#include "engine/object/Engine.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

// One table shared by all transforms. A channel number is both a slot here and a bit position in
// watchers_.
Transform::Listener Transform::listeners_[Transform::kChangeChannels];

int32_t Transform::AddChangeListener(ChangeHook hook, void* context) {
    for (int32_t c = 0; c < kChangeChannels; ++c)
        if (!listeners_[c].hook) {
            listeners_[c] = Listener{hook, context};
            return c;
        }
    Log::Error("Transform: every change channel is taken");
    return -1;
}

void Transform::RemoveChangeListener(int32_t channel) {
    if (channel >= 0 && channel < kChangeChannels) listeners_[channel] = Listener{};
}

void Transform::SetNotifyChanges(int32_t channel, bool on) {
    // Also absorbs the -1 of a failed AddChangeListener, which would be an invalid shift below.
    if (channel < 0 || channel >= kChangeChannels) return;
    const auto bit = uint8_t(1u << channel);
    watchers_ = on ? uint8_t(watchers_ | bit) : uint8_t(watchers_ & ~bit);
}

// Does not stop at a transform that is already dirty, since versions and hooks must register each
// change. Hooks must not add or remove children during the walk, because children_ is being
// iterated.
void Transform::MarkDirty() {
    hasChanged_ = true;
    dirty_ = true;
    ++poseVersion_;
    // Visits the set bits from the lowest up, w &= w - 1 clearing one per round: 0b1010 gives
    // channel 1, then 3. Working on a copy keeps the walk steady if a hook changes watchers_.
    for (uint32_t w = watchers_; w != 0; w &= w - 1) {
        const Listener& l = listeners_[std::countr_zero(w)];
        // Removing a listener leaves the bits in watchers_ set, so a watched channel can have no
        // hook.
        if (l.hook) l.hook(l.context, *this);
    }
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    // Stopping here relies on a clean transform having clean ancestors. That holds because
    // MarkDirty reaches the whole subtree and the parent is refreshed first below.
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        // The parent stands on the left, so the local pose applies first. With an unrotated parent
        // at (10,0,0) scaled by 2, local (1,0,0) lands at world (12,0,0).
        localToWorld_ = parent_->localToWorld_ * Matrix4x4::TRS(local_.position, local_.rotation, local_.scale);
        worldRotation_ = parent_->worldRotation_ * local_.rotation;
    } else {
        localToWorld_ = Matrix4x4::TRS(local_.position, local_.rotation, local_.scale);
        worldRotation_ = local_.rotation;
    }
    dirty_ = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    local_.position = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    local_.rotation = Quaternion::Normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    local_.scale = s;
    MarkDirty();
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return localToWorld_.MultiplyPoint3x4(Vector3::Zero());
}

void Transform::SetPosition(const Vector3& p) {
    local_.position = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parentWorld * local = q for local, the reverse of the product in UpdateWorld.
    local_.rotation = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both parts are written before a single MarkDirty, so hooks run once and see the complete
    // pose.
    local_.position = parent_ ? parent_->InverseTransformPoint(p) : p;
    local_.rotation = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
    MarkDirty();
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact when a rotated child sits
// under a non-uniformly scaled parent.
Vector3 Transform::LossyScale() const {
    Vector3 s = local_.scale;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->local_.scale);
    return s;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Exact inverse of TRS per level (also for non-uniform scale without shear).
    Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Undoes translation, then rotation, then scale, after the ancestors have been undone. For a
    // parent at (10,0,0) scaled by 2, world (12,0,0) gives d = (2,0,0) and the result (1,0,0).
    Vector3 d = Quaternion::Inverse(local_.rotation) * (q - local_.position);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.f; };
    return Vector3(safe(d.x, local_.scale.x), safe(d.y, local_.scale.y), safe(d.z, local_.scale.z));
}

void Transform::Translate(const Vector3& t, Space space) {
    if (space == Space::World) SetPosition(Position() + t);
    else SetPosition(Position() + TransformDirection(t));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about world axes.
    if (space == Space::Self) SetLocalRotation(local_.rotation * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    if (space == Space::Self) SetLocalRotation(local_.rotation * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 pos = Position();
    SetPosition(point + q * (pos - point));
    // Rotation still returns the old orientation here, as SetPosition changed only the position.
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - Position();
    // Points closer than about 1e-6 units give no usable direction, so the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int32_t index) const {
    if (index < 0 || index >= int32_t(children_.size())) {
        Log::Error(fmt::format("Transform child out of bounds: {} of {}", index, children_.size()));
        return nullptr;
    }
    return children_[size_t(index)];
}

int32_t Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (Scene* s = gameObject_->GetScene()) {
            auto& roots = s->RootObjects();
            auto it = std::find(roots.begin(), roots.end(), gameObject_);
            return it == roots.end() ? 0 : int32_t(it - roots.begin());
        }
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int32_t(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int32_t index) {
    if (!parent_) return;
    auto& ch = parent_->children_;
    // Removal comes first, so the index counts positions among the remaining siblings: moving A to
    // 2 in [A, B, C] gives [B, C, A].
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    index = std::clamp(index, 0, int32_t(ch.size()));
    ch.insert(ch.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one too high once this child is removed; the clamp in SetSiblingIndex corrects
    // it.
    if (parent_) SetSiblingIndex(int32_t(parent_->children_.size()));
}

// An empty path returns this transform. The first child with a matching name is taken at each
// level, with no return to a later sibling of the same name if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject_->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Counts the transform as its own child, which is how SetParent also refuses self-parenting.
bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == parent) return true;
    return false;
}

void Transform::AttachTo(Transform* parent) {
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The local pose is untouched, but the world pose now depends on another parent.
    MarkDirty();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error(fmt::format("Cannot make '{}' a child of its own descendant '{}'", Name(), parent->Name()));
        return;
    }
    // Tested only when a new parent is given, so a destroyed object can still be detached.
    if (parent && (parent->gameObject_->IsDestroyed() || gameObject_->IsDestroyed())) return;
    Vector3 wp;
    Quaternion wr;
    // World values must be read before AttachTo, after which they would be computed through the
    // new parent.
    Vector3 ls = LossyScale();
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
    }
    Transform* old = parent_;
    AttachTo(parent);
    if (worldPositionStays) {
        local_.position = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        local_.rotation = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * wr : wr);
        // Divides the old overall scale by the new parent's: 2 under a parent of 4 becomes 0.5.
        // Where the parent's scale is zero, the old value is kept.
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        auto safe = [](float v, float s) { return s != 0 ? v / s : v; };
        local_.scale = Vector3(safe(ls.x, ps.x), safe(ls.y, ps.y), safe(ls.z, ps.z));
        // AttachTo has already marked this dirty, but a hook may have read and cached the world
        // pose with the old local values.
        MarkDirty();
    }
    // Comes last so the engine sees final links and pose; the old parent is passed because parent_
    // no longer holds it.
    if (detail::EngineImpl* e = detail::EngineImpl::Current()) e->OnParentChanged(gameObject_, old);
}

void Transform::DetachChildren() {
    // Works on a copy, since SetParent erases the child from children_ during the loop.
    std::vector<Transform*> ch = children_;
    for (Transform* c : ch) c->SetParent(nullptr, true);
}

}  // namespace engine
