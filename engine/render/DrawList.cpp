/*
 * Gives each draw a 64-bit key and works out the order in which a list is read. DrawSink::Add
 * picks the list and builds the key; SortByKey sorts a whole list, while DrawOrder keeps opaque
 * entries sorted from pass to pass. A DrawOrder pass runs BeginPass, then Seen after each
 * renderer's appends, then Finish, which ends in ReadOff. Removal is lazy: raising a renderer's
 * generation disowns its old entries, and the next merge clears them from the kept ones.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <bit>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
// A float's bits as an unsigned integer that orders as the float does.
uint32_t Ordered(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 sorts with +0
    const uint32_t u = std::bit_cast<uint32_t>(f);
    // Negatives are inverted so larger magnitudes sort lower; the rest get the top bit, placing
    // them above. So -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}
// Clamped to 0..8191 so that it fits the 13 bits above bit 51, where QueueOf reads it back from
// either kind of key.
uint64_t Queue(int32_t queue) { return uint64_t(std::clamp(queue, 0, (1 << 13) - 1)); }
}  // namespace

uint64_t DrawList::OpaqueKey(int32_t queue, uint32_t shaderId, GeometryKind kind, uint32_t materialSerial,
                             uint32_t meshSerial) {
    // 13 bits of queue, 10 of shader, 2 of kind, 20 of material, 19 of mesh. Serials past
    // their field wrap: that only splits a group, the order stays the same every frame.
    return Queue(queue) << 51 | uint64_t(shaderId & 0x3FFu) << 41 | uint64_t(uint8_t(kind) & 3u) << 39 |
           uint64_t(materialSerial & 0xFFFFFu) << 19 | uint64_t(meshSerial & 0x7FFFFu);
}

uint64_t DrawList::TransparentKey(int32_t queue, int32_t sortingOrder, float depth) {
    constexpr int32_t kHalf = 1 << 18;
    // The offset makes negative orders compare correctly as unsigned: -1 becomes 262143 and 0
    // becomes 262144, within 19 bits.
    const uint64_t order = uint64_t(std::clamp(sortingOrder, -kHalf, kHalf - 1) + kHalf);
    // Inverting the depth puts far before near: depth 2 gives 0x3FFFFFFF, ahead of 0x407FFFFF for
    // depth 1. The inversion is done in 32 bits, before widening, so it cannot set bits of the
    // order or queue.
    return Queue(queue) << 51 | order << 32 | uint64_t(~Ordered(depth));
}

void DrawList::SortByKey() {
    std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) {
        // std::sort is not stable, so the index is what keeps equal keys in append order.
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
}

void DrawOrder::Reserve(size_t entries, size_t groups) {
    kept_.reserve(entries);
    merged_.reserve(entries);
    fresh_.reserve(entries);
    records_.reserve(entries);
    groups_.reserve(groups);
    seenGroups_.reserve(entries);
    runs_.reserve(entries);
    visits_.reserve(entries);
    loose_.reserve(64);
    order_.reserve(entries);
}

void DrawOrder::Forget(int32_t id) {
    if (id < 0 || size_t(id) >= records_.size()) return;
    Record& r = records_[size_t(id)];
    if (r.keyed) stale_ = true;
    r.keyed = false;
    r.pass = 0;
    ++r.generation;  // entries left behind never match a later renderer of this id
}

void DrawOrder::BeginPass() {
    // A new number makes all records and groups unseen at once, without visiting them.
    ++pass_;
    seenGroups_.clear();
}

// Call it straight after the renderer's appends and before the list is sorted: everything from
// firstItem to the end is taken as its own, and positions in order_ must still match item indices.
void DrawOrder::Seen(int32_t id, int32_t group, const DrawList& list, size_t firstItem) {
    if (id < 0 || group < 0) return;
    if (size_t(id) >= records_.size()) records_.resize(size_t(id) + 1);
    if (size_t(group) >= groups_.size()) groups_.resize(size_t(group) + 1);
    if (groups_[size_t(group)].pass != pass_) {
        groups_[size_t(group)].pass = pass_;
        seenGroups_.push_back(group);
    }
    Record& r = records_[size_t(id)];
    const size_t end = list.order_.size();
    const uint32_t count = uint32_t(end - firstItem);
    // The hash chains the keys in append order, so a swap of two draws normally shows as a change
    // too.
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ count;
    for (size_t i = firstItem; i < end; ++i) {
        hash ^= list.order_[i].key + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
        hash *= 0xFF51AFD7ED558CCDull;
    }
    r.pass = pass_;
    r.firstItem = uint32_t(firstItem);
    // An unchanged renderer needs only the new pass and firstItem stored above, because its kept
    // entries hold ordinals rather than list indices.
    if (r.keyed && r.hash == hash && r.count == count && r.group == group) return;
    // New, moved or its keys changed: take them in; the old ones are dropped by the merge.
    if (r.keyed) stale_ = true;
    ++r.generation;
    r.keyed = true;
    r.hash = hash;
    r.count = count;
    r.group = group;
    ++rekeyed_;
    for (size_t i = firstItem; i < end; ++i)
        fresh_.push_back(Entry{list.order_[i].key, group, id, uint32_t(i - firstItem), r.generation});
}

// Only the fresh entries are sorted; one linear walk then joins them with the kept ones and skips
// those no longer live.
void DrawOrder::Merge() {
    std::sort(fresh_.begin(), fresh_.end(), &DrawOrder::Before);
    merged_.clear();
    auto a = kept_.begin(), b = fresh_.begin();
    while (a != kept_.end() || b != fresh_.end()) {
        if (a != kept_.end() && !Live(*a)) {
            ++a;
            continue;
        }
        if (b == fresh_.end() || (a != kept_.end() && Before(*a, *b))) merged_.push_back(*a++);
        else merged_.push_back(*b++);
    }
    kept_.swap(merged_);
    fresh_.clear();
    stale_ = false;
    // Only groups named by the old runs can have a nonzero count, so this must happen before runs_
    // is cleared.
    for (const Run& run : runs_) groups_[size_t(run.group)].runCount = 0;
    runs_.clear();
    for (uint32_t i = 0; i < kept_.size(); ++i) {
        const Entry& e = kept_[i];
        // Entries are sorted by group, then key with the queue on top, so equal pairs are
        // adjacent. One group with queues 2000, 2000, 2450 yields runs [0, 2) and [2, 3), and
        // firstRun with runCount finds both.
        if (runs_.empty() || runs_.back().group != e.group || runs_.back().queue != QueueOf(e.key)) {
            Group& g = groups_[size_t(e.group)];
            if (g.runCount++ == 0) g.firstRun = uint32_t(runs_.size());
            runs_.push_back(Run{i, i, QueueOf(e.key), e.group});
        }
        runs_.back().end = i + 1;
    }
}

void DrawOrder::ReadOff(DrawList& list, size_t firstLoose) {
    if (!fresh_.empty() || stale_) Merge();
    // The runs of the groups seen, by queue and then near to far: a few hundred at most.
    visits_.clear();
    for (const int32_t id : seenGroups_) {
        const Group& g = groups_[size_t(id)];
        for (uint32_t i = g.firstRun; i < g.firstRun + g.runCount; ++i)
            visits_.push_back(Visit{runs_[i].queue, g.depth, id, i});
    }
    // Queue outranks depth, so a group with two queues is visited twice. The group id settles
    // equal depths the same way every time.
    std::sort(visits_.begin(), visits_.end(), [](const Visit& x, const Visit& y) {
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.group < y.group;
    });
    auto& order = list.order_;
    loose_.assign(order.begin() + std::ptrdiff_t(firstLoose), order.end());
    std::sort(loose_.begin(), loose_.end(), [](const DrawList::SortEntry& x, const DrawList::SortEntry& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    });
    order_.clear();
    // Loose items wait for a visit with a higher queue: one of queue 2000 comes after every visit
    // of 2000 and before the first of 2450.
    auto l = loose_.begin();
    for (const Visit& v : visits_) {
        // Loose items close their queue.
        for (; l != loose_.end() && QueueOf(l->key) < v.queue; ++l) order_.push_back(*l);
        const Run& run = runs_[v.run];
        for (uint32_t i = run.begin; i < run.end; ++i) {
            const Entry& e = kept_[i];
            const Record& r = records_[size_t(e.id)];
            // Kept entries include renderers this camera did not see, and Merge tests only the old
            // kept entries for liveness, so both pass and generation are checked here.
            if (r.pass != pass_ || r.generation != e.generation) continue;
            // Rebuilds the item index for this list: a renderer starting at item 40 has its
            // ordinal 2 at item 42.
            order_.push_back(DrawList::SortEntry{e.key, r.firstItem + e.ordinal});
        }
    }
    order_.insert(order_.end(), l, loose_.end());
    // The order is replaced whole, so an item before firstLoose is reached only if Seen reported
    // its renderer. Swapping keeps both buffers' storage for later passes.
    order.swap(order_);
}

// Returns nullptr when the draw is not taken, so callers must check before filling in more fields.
// The pointer refers into the list's vector and may dangle after the next append.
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
        key = DrawList::OpaqueKey(queue, uint32_t(material->GetShader().Id()), kind, material->SerialId(),
                                  mesh->SerialId());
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
