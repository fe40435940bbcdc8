#pragma once
// Draws the MeshFilter's mesh on the same object, material i on submesh i (the last
// material covers any extra submeshes).
#include "engine/object/Handle.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class MeshRenderer final : public RendererComponent {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    // Kept until the pose, the mesh or the mesh's box changes: most of a city stands still.
    Bounds WorldBounds() const override;
    void CollectDraws(DrawSink& sink) const override;
    bool BoundsFollowPose() const override { return true; }

    // The shared "Standard" white material that primitives start with.
    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    const Mesh* DrawnMesh() const;
    struct Runtime {
        Handle<MeshFilter> filter;  // cached look-up
        const Mesh* boundsMesh = nullptr;
        uint32_t boundsPose = 0;
        bool boundsKept = false;
        Bounds boundsLocal, boundsWorld;
    };
    mutable NotCopied<Runtime> runtime_;
};

}  // namespace engine
