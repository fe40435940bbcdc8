/*
 * Turns a character's pieces into draw items and one enclosing world box. The shared mesh is
 * handled first: if it has pieces, each follows its own entry in meshBones_, otherwise the whole
 * mesh follows the root bone or this object. Rigid parts from parts_ are then added on top.
 * WorldBounds and CollectDraws walk the same two sources with the same matrices, so a change to
 * placement in one has to be made in the other.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

// The returned index is the part's position in parts_ and is what the SetPart methods expect. It
// stays valid until ClearParts, since parts are otherwise only appended.
int32_t SkinnedMeshRenderer::AddPart(Transform* bone, std::shared_ptr<Mesh> mesh, const Matrix4x4& offset,
                                     int32_t materialIndex) {
    parts_.push_back(BonePart{bone, std::move(mesh), offset, materialIndex});
    return int32_t(parts_.size() - 1);
}

// Passing a null mesh hides the part but keeps its slot, so the indices of later parts do not
// shift.
void SkinnedMeshRenderer::SetPartMesh(int32_t part, std::shared_ptr<Mesh> mesh) {
    if (part < 0 || part >= int32_t(parts_.size())) {
        Log::Errorf("SkinnedMeshRenderer: no part {}", part);
        return;
    }
    parts_[size_t(part)].mesh = std::move(mesh);
}

void SkinnedMeshRenderer::SetPartMaterialIndex(int32_t part, int32_t materialIndex) {
    if (part < 0 || part >= int32_t(parts_.size())) {
        Log::Errorf("SkinnedMeshRenderer: no part {}", part);
        return;
    }
    parts_[size_t(part)].materialIndex = materialIndex;
}

void SkinnedMeshRenderer::SetPartOffset(int32_t part, const Matrix4x4& offset) {
    if (part < 0 || part >= int32_t(parts_.size())) {
        Log::Errorf("SkinnedMeshRenderer: no part {}", part);
        return;
    }
    parts_[size_t(part)].offset = offset;
}

// A part whose bone is unset or destroyed gives a null entry, which keeps this list aligned with
// part indices.
std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
    std::vector<Transform*> out;
    for (auto& p : parts_) out.push_back(p.bone.Get());
    return out;
}

Matrix4x4 SkinnedMeshRenderer::PartMatrix(const BonePart& p) const {
    const Transform* t = p.bone.Get();
    // Without a live bone the offset is taken relative to this object instead.
    if (!t) t = GetTransform();
    return t->LocalToWorldMatrix() * p.offset;
}

const Transform* SkinnedMeshRenderer::PieceBone(const MeshPiece& p) const {
    // The sign is tested first because a negative index cast to size_t would become huge.
    if (p.bone < 0 || size_t(p.bone) >= meshBones_.size()) return nullptr;
    return meshBones_[size_t(p.bone)].Get();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    bool any = false;
    Bounds out;
    auto add = [&](const Bounds& b) {
        // The first box replaces the default one, so an empty box at the start never stretches the
        // result.
        if (!any) out = b;
        else out.Encapsulate(b);
        any = true;
    };
    if (sharedMesh_ && !sharedMesh_->Pieces().empty()) {
        for (const MeshPiece& p : sharedMesh_->Pieces())
            if (const Transform* bone = PieceBone(p); bone && p.mesh)
                add(TransformBounds(p.mesh->GetBounds(), bone->LocalToWorldMatrix() * p.offset));
    } else if (sharedMesh_) {
        const Transform* root = rootBone_.Get() ? rootBone_.Get() : GetTransform();
        add(TransformBounds(sharedMesh_->GetBounds(), root->LocalToWorldMatrix()));
    }
    for (const BonePart& p : parts_)
        if (p.mesh) add(TransformBounds(p.mesh->GetBounds(), PartMatrix(p)));
    // With nothing to enclose, the result is a zero-sized box at the object's position.
    if (!any) return Bounds(GetTransform()->Position(), Vector3::Zero());
    return out;
}

void SkinnedMeshRenderer::CollectDraws(DrawSink& sink) const {
    if (sharedMesh_ && !sharedMesh_->Pieces().empty()) {
        // A piece without a mesh or a live bone is skipped here, with no fallback to the root. A
        // negative material index is raised to 0 before the cast to size_t.
        for (const MeshPiece& p : sharedMesh_->Pieces())
            if (const Transform* bone = PieceBone(p); bone && p.mesh)
                sink.Add(p.mesh.get(), 0, MaterialAt(size_t(std::max(p.materialIndex, 0))),
                         bone->LocalToWorldMatrix() * p.offset);
    } else if (sharedMesh_) {
        const Transform* root = rootBone_.Get() ? rootBone_.Get() : GetTransform();
        // Submesh i takes material slot i, unlike pieces and parts, which carry their own index
        // and draw submesh 0.
        for (int32_t i = 0; i < sharedMesh_->SubMeshCount(); ++i)
            sink.Add(sharedMesh_.get(), i, MaterialAt(size_t(i)), root->LocalToWorldMatrix());
    }
    for (const BonePart& p : parts_) {
        if (!p.mesh) continue;
        // A part added with no bone has a null id and still draws at this object; a non-null id
        // that no longer resolves means the bone existed once.
        if (p.bone.IsNull() && !p.bone.Id().IsNull()) continue;  // bone destroyed: part goes with it
        sink.Add(p.mesh.get(), 0, MaterialAt(size_t(std::max(p.materialIndex, 0))), PartMatrix(p));
    }
}

}  // namespace engine
