// The pieces that keep draw preparation proportional to what is seen: the spatial index
// against a test of every box, and the sort keys against the orders they stand for.
#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RendererGrid.h"

using namespace engine;

namespace {

// Keeps a plain list of items beside the grid, puts both through the same inserts, moves and
// removals, then compares each query with a test of all the live boxes. The seeded stream makes a
// failing run repeatable.
TEST(RendererGrid, FindsExactlyWhatATestOfEveryBoxFinds) {
    RandomStream random(7);
    RendererGrid grid;
    struct Item {
        Bounds b;
        int32_t layer;
        int32_t id;
        bool live;
    };
    std::vector<Item> items;
    auto randomBox = [&] {
        // Most in the city, some past the grid's edge, a few wider than a cell.
        const float reach = random.Range(0, 9) == 0 ? 3000.0f : 600.0f;
        const Vector3 c(random.Range(-reach, reach), random.Range(-5.0f, 40.0f), random.Range(-reach, reach));
        const float size = random.Range(0, 12) == 0 ? random.Range(70.0f, 900.0f) : random.Range(0.2f, 20.0f);
        return Bounds(c, Vector3(size, random.Range(0.2f, 30.0f), size * random.Range(0.3f, 1.0f)));
    };
    for (int i = 0; i < 3000; ++i) {
        const Bounds b = randomBox();
        const int32_t layer = random.Range(0, 32);
        // The id handed out by Insert is kept with the item, because Query reports ids and later
        // updates and removals need it.
        items.push_back({b, layer, grid.Insert(b, layer), true});
    }
    // A third moves (near and far), a sixth leaves, some come back in freed slots.
    for (size_t i = 0; i < items.size(); i += 3) {
        Item& it = items[i];
        // Odd indices jump to a fresh random box, while even ones shift by at most 40 along x and
        // 5 along z and keep their size. This covers both long moves and ones that may stay close
        // to the old place.
        it.b = i % 2 ? randomBox() : Bounds(it.b.center + Vector3(random.Range(-40.0f, 40.0f), 0, 5), it.b.Size());
        it.layer = random.Range(0, 32);
        grid.Update(it.id, it.b, it.layer);
    }
    // Indices 1, 7, 13 and so on are never multiples of 3, so the removed items are all ones that
    // were not moved above.
    for (size_t i = 1; i < items.size(); i += 6) {
        grid.Remove(items[i].id);
        // The entry stays in the list, since its id may be given out again to a later item; the
        // flag keeps the old box out of the expected results.
        items[i].live = false;
    }
    for (int i = 0; i < 200; ++i) {
        const Bounds b = randomBox();
        items.push_back({b, 0, grid.Insert(b, 0), true});
    }
    // 3000 inserted, 500 removed and 200 added make 2700.
    ASSERT_EQ(grid.Count(), int32_t(std::count_if(items.begin(), items.end(), [](const Item& it) { return it.live; })));

    for (int view = 0; view < 40; ++view) {
        const Vector3 eye(random.Range(-700.0f, 700.0f), random.Range(1.0f, 120.0f), random.Range(-700.0f, 700.0f));
        const Vector3 at(random.Range(-700.0f, 700.0f), 0, random.Range(-700.0f, 700.0f));
        // Views 3, 7, 11 and so on use an orthographic box, whose side planes are parallel; the
        // rest use a perspective of random angle and range.
        const Matrix4x4 proj = view % 4 == 3 ? Matrix4x4::Ortho(-150, 150, -150, 150, -300, 150)
                                             : Matrix4x4::Perspective(random.Range(30.0f, 90.0f), 16.0f / 9.0f, 0.3f,
                                                                      random.Range(50.0f, 1200.0f));
        // The inverse of the viewer's pose takes world space to view space, so the planes come out
        // in world space, where the boxes are.
        const auto planes = GeometryUtility::CalculateFrustumPlanes(proj * Matrix4x4::LookAt(eye, at).Inverse());
        // Each fifth view clears bit 3 and so must leave out layer 3; -1 has all 32 bits set and
        // lets every layer through.
        const int32_t mask = view % 5 == 0 ? ~(1 << 3) : -1;
        std::set<int32_t> expected, found;
        for (const Item& it : items)
            if (it.live && ((mask >> it.layer) & 1) && GeometryUtility::TestPlanesAABB(planes, it.b))
                expected.insert(it.id);
        // The set alone would swallow an id reported twice, so the result of the insertion is
        // checked as well.
        grid.Query(planes, mask, [&](int32_t id) { EXPECT_TRUE(found.insert(id).second) << "reported twice"; });
        EXPECT_EQ(found, expected) << "view " << view;
    }
}

// Sorts the same random draws by their packed keys and by plain field comparisons, and expects the
// same sequence. The small ranges of the fields make ties likely, so the order among equals is
// tested too.
TEST(DrawKeys, OrderAsTheOpaqueAndTransparentRulesSay) {
    RandomStream random(11);
    struct In {
        int32_t queue, order;
        float depth;
        uint32_t shader, kind, serial, mesh;
    };
    std::vector<In> in;
    const int32_t queues[] = {1000, 2000, 2450, 2999, 3000, 4000};
    // Values that are hard to pack into a sortable key: both zeros, a negative, a tiny and a large
    // one. The comparison below treats -0.0 and 0.0 as equal, so their keys must tie as well.
    const float depths[] = {-0.0f, 0.0f, -3.5f, 1e-30f, 7.25f, 900.0f};
    for (int i = 0; i < 400; ++i)
        in.push_back({queues[random.Range(0, 6)], random.Range(-3, 4),
                      random.Range(0, 3) == 0 ? depths[random.Range(0, 6)] : random.Range(-50.0f, 400.0f),
                      uint32_t(random.Range(0, 4)), uint32_t(random.Range(0, 3)), uint32_t(random.Range(0, 9)),
                      uint32_t(random.Range(0, 5))});
    DrawList opaque, transparent;
    for (const In& x : in) {
        // The field sortingOrder serves here as a label holding the draw's index in the input. It
        // is set after the key was made, so it has no part in the sort and tells afterwards which
        // draw ended up where.
        opaque.Add(DrawList::OpaqueKey(x.queue, x.shader, GeometryKind(x.kind), x.serial, x.mesh)).sortingOrder =
            int32_t(&x - in.data());
        transparent.Add(DrawList::TransparentKey(x.queue, x.order, x.depth)).sortingOrder = int32_t(&x - in.data());
    }
    opaque.SortByKey();
    transparent.SortByKey();
    std::vector<int32_t> byOpaque(in.size()), byTransparent(in.size());
    // Starting from the order of adding is what lets stable_sort keep ties the way SortByKey must.
    for (size_t i = 0; i < in.size(); ++i) byOpaque[i] = byTransparent[i] = int32_t(i);
    // Queue, shader, kind, material, mesh, never the depth; ties keep the order they were added in.
    std::stable_sort(byOpaque.begin(), byOpaque.end(), [&](int32_t a, int32_t b) {
        const In &x = in[size_t(a)], &y = in[size_t(b)];
        return std::tie(x.queue, x.shader, x.kind, x.serial, x.mesh) < std::tie(y.queue, y.shader, y.kind, y.serial, y.mesh);
    });
    // Queue, then sorting order, then back to front.
    std::stable_sort(byTransparent.begin(), byTransparent.end(), [&](int32_t a, int32_t b) {
        const In &x = in[size_t(a)], &y = in[size_t(b)];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.order != y.order) return x.order < y.order;
        // The greater depth comes first, so 7.25 is drawn before -3.5.
        return x.depth > y.depth;
    });
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(opaque.Sorted(i).sortingOrder, byOpaque[i]) << i;
        EXPECT_EQ(transparent.Sorted(i).sortingOrder, byTransparent[i]) << i;
    }
}

// A kept order against a full sort of what each pass saw: by queue, then group by the
// depth given for it this pass (ties by group), then key, with the loose items last in
// their queue. Renderers come and go, change keys, item counts or groups, ids are taken
// again; keys that did not change are never taken in again.
TEST(DrawOrder, ReadsOffWhatAFullSortOfTheSeenDrawsGives) {
    RandomStream random(23);
    // The test's own model of a renderer, found by its id. The fields taken, takenGroup and keyed
    // mirror what the order last received, so the number of intakes can be predicted without
    // asking it.
    struct R {
        std::vector<uint64_t> keys;
        int32_t group = 0;
        bool live = false;
        std::vector<uint64_t> taken;  // the keys the order last took in for this id
        int32_t takenGroup = -1;
        bool keyed = false;
    };
    std::vector<R> renderers(300);
    // The queue sits from bit 51 up and a value below 40 from bit 40, which needs six bits and so
    // cannot reach the queue. Shifting right by 51 therefore gives the queue back.
    auto newKey = [&] { return uint64_t(random.Range(0, 3)) << 51 | uint64_t(random.Range(0, 40)) << 40; };
    auto newKeys = [&] {
        // Zero to three keys, so a renderer that is seen but draws nothing is covered too.
        std::vector<uint64_t> k(size_t(random.Range(0, 4)));
        for (auto& x : k) x = newKey() | uint64_t(random.Range(0, 3));
        return k;
    };
    constexpr int32_t kGroups = 25;
    std::vector<float> depth(kGroups);
    DrawOrder order;
    DrawList list;
    for (int pass = 0; pass < 60; ++pass) {
        // Rekeyed is a running total, so each pass is judged by the difference.
        const int64_t rekeyedBefore = order.Rekeyed();
        int64_t expectRekeyed = 0;
        if (pass > 0 && pass % 3 == 0)
            for (size_t id = 0; id < renderers.size(); ++id) {
                R& r = renderers[id];
                const int32_t roll = random.Range(0, 20);
                if (r.live && roll == 0) {
                    order.Forget(int32_t(id));
                    // Clearing keyed makes a later return under this id count as a new intake,
                    // even if it brings the same keys.
                    r.live = r.keyed = false;
                } else if (r.live && roll == 1) {
                    r.keys = newKeys();
                } else if (r.live && roll == 2) {
                    r.group = random.Range(0, kGroups);
                } else if (!r.live && roll < 4) {
                    r.keys = newKeys();
                    r.group = random.Range(0, kGroups);
                    r.live = true;
                }
            }
        if (pass == 0)
            for (auto& r : renderers) r = R{newKeys(), random.Range(0, kGroups), true, {}, -1, false};
        // Only eight values for 25 groups, so some groups must share a depth in each pass and the
        // tie by group is put to use.
        for (float& d : depth) d = float(random.Range(0, 8));  // ties between groups too
        // What the view sees this pass, in an order of its own.
        std::vector<int32_t> seen;
        for (size_t id = 0; id < renderers.size(); ++id)
            if (renderers[id].live && random.Range(0, 3) != 0) seen.push_back(int32_t(id));
        // Shuffles the ids with the test's own stream, so the result cannot lean on renderers
        // arriving by ascending id.
        for (size_t i = seen.size(); i > 1; --i) std::swap(seen[i - 1], seen[size_t(random.Range(0, int32_t(i)))]);
        list.Clear();
        order.BeginPass();
        // One expected draw: the fields it is sorted by, and in item its position in the list as
        // added.
        struct Want {
            uint64_t queue;
            bool loose;
            float depth;
            int32_t group;
            uint64_t key;
            int32_t id, ordinal;
            size_t item;
        };
        std::vector<Want> want;
        for (int32_t id : seen) {
            const size_t first = list.Size();
            R& r = renderers[size_t(id)];
            const auto& keys = r.keys;
            // Compared when the renderer is seen and not when it changes, so a change made while
            // it was out of view counts in the pass that shows it again, and several such changes
            // count once.
            if (!r.keyed || r.taken != keys || r.takenGroup != r.group) ++expectRekeyed;
            r.taken = keys;
            r.takenGroup = r.group;
            r.keyed = true;
            for (size_t k = 0; k < keys.size(); ++k) {
                list.Add(keys[k]);
                want.push_back({keys[k] >> 51, false, depth[size_t(r.group)], r.group, keys[k], id, int32_t(k),
                                list.Size() - 1});
            }
            // The renderer's items are those from first to the list's present end, so this must
            // follow its own Add calls before another renderer adds any.
            order.Seen(id, r.group, list, first);
        }
        // From this index on the items belong to no renderer, so all renderers have to be added
        // before it is read.
        const size_t firstLoose = list.Size();
        for (int i = random.Range(0, 4); i > 0; --i) {
            const uint64_t key = newKey();
            list.Add(key);
            // Loose items share the same depth, group and id, so among equal keys the growing list
            // size keeps them in the order they were added.
            want.push_back({key >> 51, true, 0, 0, key, 0, int32_t(list.Size()), list.Size() - 1});
        }
        // Depths are asked for by group at this point, so new ones take effect without any
        // renderer being taken in again.
        order.Finish(list, firstLoose, [&](int32_t group) { return depth[size_t(group)]; });
        std::sort(want.begin(), want.end(), [](const Want& a, const Want& b) {
            // The id and ordinal at the end leave no two draws equal, so a sort that is not stable
            // still gives one definite result.
            return std::tie(a.queue, a.loose, a.depth, a.group, a.key, a.id, a.ordinal) <
                   std::tie(b.queue, b.loose, b.depth, b.group, b.key, b.id, b.ordinal);
        });
        ASSERT_EQ(want.size(), list.Size());
        // Comparing addresses tells apart two draws with equal keys, which comparing the keys
        // would not.
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(&list.Sorted(i), &list.Items()[want[i].item]) << "pass " << pass << " at " << i;
        EXPECT_EQ(order.Rekeyed() - rekeyedBefore, expectRekeyed) << "pass " << pass;
    }
}

}  // namespace
