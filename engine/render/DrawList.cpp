#include "engine/render/DrawList.h"

#include "engine/render/Material.h"

namespace engine {

DrawItem* DrawSink::Add(const Mesh* mesh, int32_t submesh, const Material* material, const Matrix4x4& model,
                        GeometryKind kind) {
    if (!mesh || !material) return nullptr;
    DrawItem& d = list_.Add();
    d.mesh = mesh;
    d.material = material;
    d.model = model;
    d.submesh = submesh;
    d.queue = material->RenderQueueValue();
    d.sortingOrder = sortingOrder_;
    d.depth = depth_;
    d.kind = kind;
    d.castShadows = cast_;
    d.receiveShadows = receive_;
    d.shadowsOnly = shadowsOnly_;
    d.bounds = bounds_;
    d.layer = int8_t(layer_);
    return &d;
}

}  // namespace engine
