#pragma once
// What a camera draws this frame: items appended by renderers and sorted by the render
// module. Storage is kept between frames, so a steady scene appends without allocating.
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
    void Clear() { items_.clear(); }
    DrawItem& Add() {
        items_.emplace_back();
        return items_.back();
    }
    std::vector<DrawItem>& Items() { return items_; }
    const std::vector<DrawItem>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    void Reserve(size_t n) { items_.reserve(n); }

private:
    std::vector<DrawItem> items_;
};

// Handed to a renderer component while it appends its draws: fills the shared fields.
class DrawSink {
public:
    DrawSink(DrawList& list, const Bounds& bounds, float depth, int32_t layer, int32_t sortingOrder,
             bool castShadows, bool receiveShadows, bool shadowsOnly)
        : list_(list), bounds_(bounds), depth_(depth), layer_(layer), sortingOrder_(sortingOrder),
          cast_(castShadows), receive_(receiveShadows), shadowsOnly_(shadowsOnly) {}
    DrawItem* Add(const Mesh* mesh, int32_t submesh, const Material* material, const Matrix4x4& model,
                  GeometryKind kind = GeometryKind::Mesh);

private:
    DrawList& list_;
    Bounds bounds_;
    float depth_;
    int32_t layer_;
    int32_t sortingOrder_;
    bool cast_, receive_, shadowsOnly_;
};

}  // namespace engine
