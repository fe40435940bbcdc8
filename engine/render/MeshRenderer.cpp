/*
 * Finds the mesh to draw through a cached MeshFilter, then answers with its world box or submits
 * one draw per submesh or material, whichever are more. The caches live in a mutable runtime
 * block, so const queries update them.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace engine {

const Mesh* MeshRenderer::DrawnMesh() const {
    MeshFilter* f = runtime_.filter.Get();
    // A cached filter counts only while it sits on this same object. A failed look-up is tried
    // again on the next call, so a filter added later is found.
    if (!f || f->GetGameObject() != GetGameObject()) {
        f = GetGameObject()->GetComponent<MeshFilter>();
        runtime_.filter = f;
    }
    return f ? f->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = DrawnMesh();
    const Transform* t = GetTransform();
    // The local box is compared by value, since a mesh can change its box while pointer and pose
    // stay the same.
    if (runtime_.boundsKept && mesh == runtime_.boundsMesh && t->PoseVersion() == runtime_.boundsPose &&
        (!mesh || mesh->GetBounds() == runtime_.boundsLocal))
        return runtime_.boundsWorld;
    const Matrix4x4& m = t->LocalToWorldMatrix();
    runtime_.boundsMesh = mesh;
    runtime_.boundsPose = t->PoseVersion();
    runtime_.boundsKept = true;
    if (mesh) {
        runtime_.boundsLocal = mesh->GetBounds();
        mesh->WatchBounds();  // the render module reads this box again only when told
    }
    // Without a mesh the box is a point at the object's position.
    runtime_.boundsWorld = mesh ? TransformBounds(runtime_.boundsLocal, m) : Bounds(m.GetPosition(), Vector3::Zero());
    return runtime_.boundsWorld;
}

void MeshRenderer::CollectDraws(DrawSink& sink) const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->VertexCount() == 0) return;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    // Two submeshes with three materials draw submeshes 0, 1 and 1.
    const int32_t count = std::max<int32_t>(mesh->SubMeshCount(), int32_t(materials_.size()));
    for (int32_t i = 0; i < count; ++i) {
        // More materials than submeshes draw the last submesh again (an overlay pass).
        const int32_t sub = std::min(i, mesh->SubMeshCount() - 1);
        sink.Add(mesh, sub, MaterialAt(size_t(i)), m);
    }
}

const std::shared_ptr<Material>& MeshRenderer::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Standard");
        d->SetName("Default-Material");
        return d;
    }();
    return m;
}

}  // namespace engine
