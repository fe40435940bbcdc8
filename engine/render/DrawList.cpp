#include "engine/render/DrawList.h"

#include <algorithm>
#include <bit>

#include "engine/render/Material.h"

namespace engine {

namespace {
// A float's bits as an unsigned integer that orders as the float does.
uint32_t Ordered(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 sorts with +0
    const uint32_t u = std::bit_cast<uint32_t>(f);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}
uint64_t Queue(int32_t queue) { return uint64_t(std::clamp(queue, 0, (1 << 13) - 1)); }
}  // namespace

uint64_t DrawList::OpaqueKey(int32_t queue, float depth, uint32_t materialSerial) {
    return Queue(queue) << 51 | uint64_t(Ordered(depth)) << 19 | (materialSerial & ((1u << 19) - 1));
}

uint64_t DrawList::TransparentKey(int32_t queue, int32_t sortingOrder, float depth) {
    constexpr int32_t kHalf = 1 << 18;
    const uint64_t order = uint64_t(std::clamp(sortingOrder, -kHalf, kHalf - 1) + kHalf);
    return Queue(queue) << 51 | order << 32 | uint64_t(~Ordered(depth));
}

void DrawList::SortByKey() {
    std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
}

DrawItem* DrawSink::Add(const Mesh* mesh, int32_t submesh, const Material* material, const Matrix4x4& model,
                        GeometryKind kind) {
    if (!mesh || !material) return nullptr;
    const int32_t queue = material->RenderQueueValue();
    DrawList* list = &opaque_;
    uint64_t key;
    if (material->IsTransparent()) {
        if (!transparent_) return nullptr;
        list = transparent_;
        key = DrawList::TransparentKey(queue, sortingOrder_, depth_);
    } else {
        if (!transparent_ && kind != GeometryKind::Mesh) return nullptr;
        key = DrawList::OpaqueKey(queue, depth_, material->SerialId());
    }
    DrawItem& d = list->Add(key);
    d.mesh = mesh;
    d.material = material;
    d.model = model;
    d.submesh = submesh;
    d.queue = queue;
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
