#pragma once
// Position, rotation and scale in a hierarchy; world poses are cached.
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Component.h"

namespace engine {

namespace detail {
class EngineImpl;
}

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    // Copies the local pose only; the hierarchy is rebuilt by whoever copies.
    Transform(const Transform& o) : Component(o), local_(o.local_) {}
    ~Transform() override = default;

    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int32_t ChildCount() const { return int32_t(children_.size()); }
    Transform* GetChild(int32_t index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int32_t GetSiblingIndex() const;
    void SetSiblingIndex(int32_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct-child path "a/b/c".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();

    const Vector3& LocalPosition() const { return local_.position; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return local_.rotation; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return local_.scale; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return local_.rotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f, Vector3::Up())); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::Right(), r)); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 InverseTransformVector(const Vector3& v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vector3& t, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) { LookAt(target.Position(), worldUp); }

    // Set on every pose change of this transform or an ancestor; cleared by readers.
    bool HasChanged() const { return hasChanged_; }
    void SetHasChanged(bool v) { hasChanged_ = v; }
    // Bumped on every pose change of this transform or an ancestor; readers that cache
    // something derived from the world pose compare it instead of recomputing.
    uint32_t PoseVersion() const { return poseVersion_; }
    // Facilities (physics, drawing) hear of the pose changes of the transforms they watch,
    // their own or an ancestor's: each takes a channel once, then watches transforms on it.
    // The hook runs inside the setter that moved the transform; a channel taken again may
    // still hear transforms its last owner watched, so hooks ignore the ones they do not know.
    static constexpr int32_t kChangeChannels = 8;
    using ChangeHook = void (*)(void* context, Transform&);
    // -1 when every channel is taken.
    static int32_t AddChangeListener(ChangeHook hook, void* context);
    static void RemoveChangeListener(int32_t channel);
    void SetNotifyChanges(int32_t channel, bool on);
    bool NotifiesChanges(int32_t channel) const {
        return channel >= 0 && channel < kChangeChannels && ((watchers_ >> channel) & 1);
    }

private:
    friend class detail::EngineImpl;
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;
    void AttachTo(Transform* parent);  // plain link change, no pose maths

    struct LocalPose {
        Vector3 position = Vector3::Zero();
        Quaternion rotation = Quaternion::Identity();
        Vector3 scale = Vector3::One();
    };
    LocalPose local_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
    mutable Quaternion worldRotation_ = Quaternion::Identity();
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
    uint32_t poseVersion_ = 0;
    uint8_t watchers_ = 0;  // a bit per change channel
    struct Listener {
        ChangeHook hook = nullptr;
        void* context = nullptr;
    };
    static Listener listeners_[kChangeChannels];
};

}  // namespace engine
