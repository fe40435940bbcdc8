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

    // Keys: the render queue first. Opaque: then the shader and how it reads the mesh, the
    // material and the mesh, so draws that share state follow each other and a key changes
    // only when its renderer does (the depth test makes the order invisible). Transparent:
    // then the sorting order and the view depth back to front, which blending needs.
    static uint64_t OpaqueKey(int32_t queue, uint32_t shaderId, GeometryKind kind, uint32_t materialSerial,
                              uint32_t meshSerial);
    static uint64_t TransparentKey(int32_t queue, int32_t sortingOrder, float depth);

private:
    friend class DrawOrder;
    struct SortEntry {
        uint64_t key;
        uint32_t index;
    };
    std::vector<DrawItem> items_;
    std::vector<SortEntry> order_;
};

// The opaque draws of every renderer seen so far, kept in order between frames. Opaque
// keys do not depend on the view, so a renderer is re-keyed only when the keys it appends
// change (another material or mesh) or it moves to another group; its new keys are sorted
// among themselves and merged in. Renderers are named by small ids that stay put while
// they live (their spatial index ids) and sit in groups (the index's cells). A camera's
// list is read off by queue, then group by group from near to far (only the groups seen
// are ordered, by a depth the caller gives), and inside a group in key order: front to
// back enough for the depth test to reject most hidden fragments, without sorting draws.
class DrawOrder {
public:
    // entries: draws kept; groups: one past the largest group id expected.
    void Reserve(size_t entries, size_t groups);
    // Renderer id left: its entries go at the next merge, and the id may be taken again.
    void Forget(int32_t id);
    // One camera's list: Seen after each renderer appended its opaque items, then Finish.
    void BeginPass();
    // Renderer id, in group (>= 0), appended the list's items from firstItem to the end.
    void Seen(int32_t id, int32_t group, const DrawList& list, size_t firstItem);
    // Puts the list in order: per queue, the seen renderers' items group by group in
    // increasing depthOf(group), then the items appended for no renderer (from firstLoose
    // to the end) in key order.
    template <typename DepthOf>
    void Finish(DrawList& list, size_t firstLoose, DepthOf&& depthOf) {
        for (const int32_t g : seenGroups_) groups_[size_t(g)].depth = depthOf(g);
        ReadOff(list, firstLoose);
    }
    // Entries kept, and how many times a renderer's keys were taken in (for tests and benches).
    size_t KeptCount() const { return kept_.size(); }
    int64_t Rekeyed() const { return rekeyed_; }

private:
    struct Entry {
        uint64_t key;
        int32_t group;
        int32_t id;
        uint32_t ordinal;  // the renderer's n-th opaque item
        uint32_t generation;
    };
    struct Record {
        uint64_t hash = 0;
        uint32_t count = 0;
        uint32_t pass = 0;       // last pass that saw it
        uint32_t firstItem = 0;  // in that pass's list
        uint32_t generation = 0;
        int32_t group = -1;
        bool keyed = false;
    };
    struct Group {
        uint32_t pass = 0;  // last pass that saw a member
        float depth = 0;
        uint32_t firstRun = 0, runCount = 0;
    };
    // A run of kept entries with one group and queue.
    struct Run {
        uint32_t begin, end;
        uint32_t queue;
        int32_t group;
    };
    // A run of a group seen this pass, with what orders it.
    struct Visit {
        uint32_t queue;
        float depth;
        int32_t group;
        uint32_t run;
    };
    static uint32_t QueueOf(uint64_t key) { return uint32_t(key >> 51); }
    // By group, so that a group's runs (one per queue) follow each other.
    static bool Before(const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        if (a.id != b.id) return a.id < b.id;
        return a.ordinal < b.ordinal;
    }
    bool Live(const Entry& e) const {
        const Record& r = records_[size_t(e.id)];
        return r.keyed && r.generation == e.generation;
    }
    void Merge();
    void ReadOff(DrawList& list, size_t firstLoose);

    std::vector<Entry> kept_, fresh_, merged_;
    std::vector<Record> records_;
    std::vector<Group> groups_;
    std::vector<int32_t> seenGroups_;
    std::vector<Run> runs_;
    std::vector<Visit> visits_;
    std::vector<DrawList::SortEntry> loose_, order_;
    uint32_t pass_ = 0;
    bool stale_ = false;  // kept_ holds entries of forgotten or re-keyed renderers
    int64_t rekeyed_ = 0;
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
