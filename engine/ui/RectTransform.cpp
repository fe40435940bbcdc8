/*
 * Turns anchors, pivot, anchored position and size delta into a size and a Transform local
 * position, and reads outside moves of the Transform back into the anchored position. The setters
 * run Sync before they write, so such moves are absorbed first; Apply then places this object, and
 * PropagateToChildren places those below when the shape changed. Sizes are not stored but worked
 * out on demand up the parent chain. lastLocal_ and lastParent_ are the record against which Sync
 * detects changes, so code here that writes the Transform must update them too.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
namespace {

// Exact comparison without tolerance: even a tiny difference counts as a change and is laid out.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

bool Stretches(const RectTransform& rt) {
    return rt.AnchorMin().x != rt.AnchorMax().x || rt.AnchorMin().y != rt.AnchorMax().y;
}

}  // namespace

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = Find(go)) return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const GameObject* go) {
    return go ? go->GetComponentExact<RectTransform>() : nullptr;
}

// Looks at the direct parent alone; a plain Transform in between cuts the chain, and the rectangle
// is then laid out as if it had no parent.
RectTransform* RectTransform::ParentRect() const {
    const Transform* p = GetTransform()->Parent();
    return p ? Find(p->GetGameObject()) : nullptr;
}

// The size is the parent's size times the anchor span, plus the size delta. With a parent 200
// wide, anchors 0 to 1 and a delta of -20, the width is 180; a pivot of 0.5 puts the left edge at
// -90. Without a parent rectangle the size is the delta itself.
engine::Rect RectTransform::GetRect() const {
    Vector2 parentSize;
    if (const RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point in the parent's space from which the anchored position is measured: the pivot's place
// between the two anchors. In a parent 200 wide with pivot 0.5, both anchors at 0 give x = -100.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = ParentRect();
    if (!p) return {};
    const engine::Rect pr = p->GetRect();
    const Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return pr.Position() + Vector2::Scale(a, pr.Size());
}

void RectTransform::Sync() const {
    Transform* t = GetTransform();
    const Vector3 local = t->LocalPosition();
    const Transform* parent = t->Parent();
    const HandleId parentId = parent ? parent->Id() : HandleId{};
    // The first call adopts the position the Transform already has, so a later Apply does not make
    // it jump.
    if (!synced_) {
        synced_ = true;
        anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference();
        lastLocal_ = local;
        lastParent_ = Handle<Transform>(parentId);
        return;
    }
    const bool moved = local.x != lastLocal_.x || local.y != lastLocal_.y;
    const bool reparented = !(parentId == lastParent_.Id());
    // A change of z alone is just recorded, as it has no bearing on the rectangle.
    if (!moved && !reparented) {
        lastLocal_.z = local.z;
        return;
    }
    if (!reparented) {
        anchoredPosition_ += Vector2(local.x - lastLocal_.x, local.y - lastLocal_.y);
        lastLocal_ = local;
        return;
    }
    // Both records are updated before Apply, which calls Sync again; that inner call then finds
    // nothing changed and returns at once.
    lastParent_ = Handle<Transform>(parentId);
    lastLocal_ = local;
    auto* self = const_cast<RectTransform*>(this);
    if (moved) {
        // Re-parented keeping the world pose: the rectangle stays where it is on screen.
        anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference();
    } else {
        // Re-parented keeping local values: the anchored position is kept.
        self->Apply();
    }
    self->PropagateToChildren();
}

void RectTransform::Apply() {
    Sync();
    Transform* t = GetTransform();
    const Vector2 target = AnchorReference() + anchoredPosition_;
    const Vector3 local = t->LocalPosition();
    if (local.x != target.x || local.y != target.y) t->SetLocalPosition({target.x, target.y, local.z});
    // Recording what was written keeps the next Sync from taking it for an outside move.
    lastLocal_ = {target.x, target.y, local.z};
}

// The children's anchor references depend on this rectangle's size and pivot, so each child is
// placed again from its kept anchored position.
void RectTransform::PropagateToChildren() {
    for (Transform* child : GetTransform()->Children()) {
        RectTransform* rt = Find(child->GetGameObject());
        if (!rt) continue;
        rt->Apply();
        // Only a stretching child changes size with its parent, and moves its own children.
        if (Stretches(*rt)) rt->PropagateToChildren();
    }
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

// Children need no update here: they are placed relative to this rectangle, whose size and pivot
// stay the same.
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    Sync();
    if (Same(anchoredPosition_, v)) return;
    anchoredPosition_ = v;
    Apply();
}

Vector3 RectTransform::AnchoredPosition3D() const {
    Sync();
    return {anchoredPosition_.x, anchoredPosition_.y, GetTransform()->LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    Transform* t = GetTransform();
    const Vector3 local = t->LocalPosition();
    if (local.z != v.z) {
        Sync();
        t->SetLocalPosition({local.x, local.y, v.z});
        lastLocal_.z = v.z;
    }
    SetAnchoredPosition({v.x, v.y});
}

// Sync comes before the write because it may measure the Transform's position against the anchors
// and pivot still in force.
void RectTransform::Reshape(Vector2& field, const Vector2& v) {
    if (Same(field, v)) return;
    Sync();
    field = v;
    Apply();
    PropagateToChildren();
}

void RectTransform::SetAnchorMin(const Vector2& v) { Reshape(anchorMin_, v); }

void RectTransform::SetAnchorMax(const Vector2& v) { Reshape(anchorMax_, v); }

void RectTransform::SetPivot(const Vector2& v) { Reshape(pivot_, v); }

void RectTransform::SetSizeDelta(const Vector2& v) { Reshape(sizeDelta_, v); }

void RectTransform::Set(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                        const Vector2& anchoredPosition, const Vector2& sizeDelta) {
    // An outside move must be absorbed before the new anchored position is stored; otherwise the
    // Sync inside Apply would add it on top.
    Sync();
    const bool shape = !Same(anchorMin_, anchorMin) || !Same(anchorMax_, anchorMax) || !Same(pivot_, pivot) ||
                       !Same(sizeDelta_, sizeDelta);
    if (!shape && Same(anchoredPosition_, anchoredPosition)) return;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    Apply();
    if (shape) PropagateToChildren();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 offset = v - OffsetMin();
    Set(anchorMin_, anchorMax_, pivot_, AnchoredPosition() + Vector2::Scale(offset, Vector2::One() - pivot_),
        sizeDelta_ - offset);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 offset = v - OffsetMax();
    Set(anchorMin_, anchorMax_, pivot_, AnchoredPosition() + Vector2::Scale(offset, pivot_), sizeDelta_ + offset);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    const engine::Rect r = GetRect();
    corners[0] = {r.XMin(), r.YMin(), 0.0f};
    corners[1] = {r.XMin(), r.YMax(), 0.0f};
    corners[2] = {r.XMax(), r.YMax(), 0.0f};
    corners[3] = {r.XMax(), r.YMin(), 0.0f};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    // Sync may move the Transform after a change of parent, so it has to run before the matrix is
    // read.
    Sync();
    GetLocalCorners(corners);
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
}

// Solves the size formula of GetRect for the delta: size 150 in a parent of 200 with an anchor
// span of 0.5 needs 150 - 100 = 50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = int(axis);
    Vector2 parentSize;
    if (const RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchorValue = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = AnchoredPosition();
    amin[axis] = anchorValue;
    amax[axis] = anchorValue;
    sd[axis] = size;
    // Measures from the edge to the pivot, negative from the top or right. With inset 10, size 100
    // and pivot 0.5 this is 60 from the left and -60 from the right.
    ap[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Set(amin, amax, pivot_, ap, sd);
}

void RectTransform::RefreshNode(const Component* leaving) {
    node_.Clear();
    const GameObject* go = GetGameObject();
    if (!go) return;
    for (const auto& c : go->Components()) {
        // The component named by leaving may still be in the list, so it is skipped by address.
        if (!c || c.get() == leaving || c->IsDestroyed()) continue;
        auto* ub = dynamic_cast<UIBehaviour*>(c.get());
        if (ub && ub->IsActiveAndEnabled()) ub->AddToNode(node_);
    }
}

}  // namespace engine
