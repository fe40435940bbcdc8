#pragma once
// What a camera draws this frame: items appended by renderers, each with a 64-bit sort key
// made when it is appended, and ordered by those keys. Storage is kept between frames, so
// a steady scene appends without allocating.
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Mesh;
class Material;
class Texture;

// How the vertex stage reads a mesh. Billboard: each vertex holds the quad's centre, its
// corner offset (x, y) and rotation (z) in the normal. Ribbon: each vertex holds a point of
// the line, the tangent scaled by half the width in the normal, and the side (-1 or 1) in uv.y;
// both are expanded to face the camera.
enum class GeometryKind : uint8_t { Mesh, Billboard, Ribbon };

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model;
    int32_t submesh = 0;
    int32_t queue = 0;
    int32_t sortingOrder = 0;
    float depth = 0.0f;  // view-space depth of the item's bounds centre
    GeometryKind kind = GeometryKind::Mesh;
    bool castShadows = false;
    bool receiveShadows = true;
    bool shadowsOnly = false;
    int8_t layer = 0;
    int16_t projector = -1;              // index into the frame's projectors (projected passes)
    const Texture* mainTexture = nullptr;  // replaces the material's _MainTex (sprites)
    Bounds bounds;                        // world box of the renderer that drew it
};

class DrawList {
public:
    void Clear() {
        items_.clear();
        order_.clear();
    }
    // Appends an item; key says where it sorts (SortByKey). Items() keeps the append order.
    DrawItem& Add(uint64_t key = 0) {
        order_.push_back(SortEntry{key, uint32_t(items_.size())});
        items_.emplace_back();
        return items_.back();
    }
    std::vector<DrawItem>& Items() { return items_; }
    const std::vector<DrawItem>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    void Reserve(size_t n) {
        items_.reserve(n);
        order_.reserve(n);
    }
    // Orders by key, ties in append order. Only the 16-byte entries move, never the items.
    void SortByKey();
    // The i-th item in key order (after SortByKey).
    const DrawItem& Sorted(size_t i) const { return items_[order_[i].index]; }

    // Keys: the render queue first, then (opaque) the view depth front to back and the
    // material, or (transparent) the sorting order and the view depth back to front.
    static uint64_t OpaqueKey(int32_t queue, float depth, uint32_t materialSerial);
    static uint64_t TransparentKey(int32_t queue, int32_t sortingOrder, float depth);

private:
    struct SortEntry {
        uint64_t key;
        uint32_t index;
    };
    std::vector<DrawItem> items_;
    std::vector<SortEntry> order_;
};

// Handed to a renderer component while it appends its draws: fills the shared fields and
// puts each draw in the list its material belongs to. A shadow sink (no transparent list)
// keeps only solid meshes, which are all that cast.
class DrawSink {
public:
    DrawSink(DrawList& opaque, DrawList* transparent, const Bounds& bounds, float depth, int32_t layer,
             int32_t sortingOrder, bool castShadows, bool receiveShadows, bool shadowsOnly)
        : opaque_(opaque), transparent_(transparent), bounds_(bounds), depth_(depth), layer_(layer),
          sortingOrder_(sortingOrder), cast_(castShadows), receive_(receiveShadows), shadowsOnly_(shadowsOnly) {}
    DrawItem* Add(const Mesh* mesh, int32_t submesh, const Material* material, const Matrix4x4& model,
                  GeometryKind kind = GeometryKind::Mesh);

private:
    DrawList& opaque_;
    DrawList* transparent_;
    Bounds bounds_;
    float depth_;
    int32_t layer_;
    int32_t sortingOrder_;
    bool cast_, receive_, shadowsOnly_;
};

}  // namespace engine
