#pragma once
// A stand-in for skinning: each bone draws one rigid part (a primitive or any mesh) at a
// local offset, so jointed figures move with their bones. Parts' meshes and materials can
// be swapped at run time (clothing, damage states).
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace engine {

struct BonePart {
    Handle<Transform> bone;
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 offset;           // part pose in the bone's space
    int32_t materialIndex = 0;  // into the renderer's materials
};

class SkinnedMeshRenderer final : public RendererComponent {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& o) = default;

    int32_t AddPart(Transform* bone, std::shared_ptr<Mesh> mesh, const Matrix4x4& offset = Matrix4x4::Identity(),
                    int32_t materialIndex = 0);
    const std::vector<BonePart>& Parts() const { return parts_; }
    void ClearParts() { parts_.clear(); }
    void SetPartMesh(int32_t part, std::shared_ptr<Mesh> mesh);
    void SetPartMaterialIndex(int32_t part, int32_t materialIndex);
    void SetPartOffset(int32_t part, const Matrix4x4& offset);

    // The bones in part order.
    std::vector<Transform*> Bones() const;
    Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* t) { rootBone_ = t; }
    // A whole-body mesh drawn at the root bone (or this object), in addition to the parts; a
    // mesh made of pieces draws each piece on its bone among MeshBones.
    const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { sharedMesh_ = std::move(m); }
    // What the pieces of the shared mesh ride, by index.
    const std::vector<Handle<Transform>>& MeshBones() const { return meshBones_; }
    void SetMeshBones(std::vector<Handle<Transform>> bones) { meshBones_ = std::move(bones); }
    // Culling keeps animating when off-screen; it only decides drawing here.
    bool UpdateWhenOffscreen() const { return updateWhenOffscreen_; }
    void SetUpdateWhenOffscreen(bool v) { updateWhenOffscreen_ = v; }

    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;

private:
    Matrix4x4 PartMatrix(const BonePart& p) const;
    // None when the piece's bone is missing or gone.
    const Transform* PieceBone(const MeshPiece& p) const;
    std::vector<BonePart> parts_;
    std::vector<Handle<Transform>> meshBones_;
    std::shared_ptr<Mesh> sharedMesh_;
    Handle<Transform> rootBone_;
    bool updateWhenOffscreen_ = false;
};

}  // namespace engine
