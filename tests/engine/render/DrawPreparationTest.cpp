// The pieces that keep draw preparation proportional to what is seen: the spatial index
// against a test of every box, and the sort keys against the orders they stand for.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RendererGrid.h"

using namespace engine;

namespace {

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
        items.push_back({b, layer, grid.Insert(b, layer), true});
    }
    // A third moves (near and far), a sixth leaves, some come back in freed slots.
    for (size_t i = 0; i < items.size(); i += 3) {
        Item& it = items[i];
        it.b = i % 2 ? randomBox() : Bounds(it.b.center + Vector3(random.Range(-40.0f, 40.0f), 0, 5), it.b.Size());
        it.layer = random.Range(0, 32);
        grid.Update(it.id, it.b, it.layer);
    }
    for (size_t i = 1; i < items.size(); i += 6) {
        grid.Remove(items[i].id);
        items[i].live = false;
    }
    for (int i = 0; i < 200; ++i) {
        const Bounds b = randomBox();
        items.push_back({b, 0, grid.Insert(b, 0), true});
    }
    ASSERT_EQ(grid.Count(), int32_t(std::count_if(items.begin(), items.end(), [](const Item& it) { return it.live; })));

    for (int view = 0; view < 40; ++view) {
        const Vector3 eye(random.Range(-700.0f, 700.0f), random.Range(1.0f, 120.0f), random.Range(-700.0f, 700.0f));
        const Vector3 at(random.Range(-700.0f, 700.0f), 0, random.Range(-700.0f, 700.0f));
        const Matrix4x4 proj = view % 4 == 3 ? Matrix4x4::Ortho(-150, 150, -150, 150, -300, 150)
                                             : Matrix4x4::Perspective(random.Range(30.0f, 90.0f), 16.0f / 9.0f, 0.3f,
                                                                      random.Range(50.0f, 1200.0f));
        const auto planes = GeometryUtility::CalculateFrustumPlanes(proj * Matrix4x4::LookAt(eye, at).Inverse());
        const int32_t mask = view % 5 == 0 ? ~(1 << 3) : -1;
        std::set<int32_t> expected, found;
        for (const Item& it : items)
            if (it.live && ((mask >> it.layer) & 1) && GeometryUtility::TestPlanesAABB(planes, it.b))
                expected.insert(it.id);
        grid.Query(planes, mask, [&](int32_t id) { EXPECT_TRUE(found.insert(id).second) << "reported twice"; });
        EXPECT_EQ(found, expected) << "view " << view;
    }
}

TEST(DrawKeys, OrderAsTheOpaqueAndTransparentRulesSay) {
    RandomStream random(11);
    struct In {
        int32_t queue, order;
        float depth;
        uint32_t serial;
    };
    std::vector<In> in;
    const int32_t queues[] = {1000, 2000, 2450, 2999, 3000, 4000};
    const float depths[] = {-0.0f, 0.0f, -3.5f, 1e-30f, 7.25f, 900.0f};
    for (int i = 0; i < 400; ++i)
        in.push_back({queues[random.Range(0, 6)], random.Range(-3, 4),
                      random.Range(0, 3) == 0 ? depths[random.Range(0, 6)] : random.Range(-50.0f, 400.0f),
                      uint32_t(random.Range(0, 9))});
    DrawList opaque, transparent;
    for (const In& x : in) {
        opaque.Add(DrawList::OpaqueKey(x.queue, x.depth, x.serial)).sortingOrder = int32_t(&x - in.data());
        transparent.Add(DrawList::TransparentKey(x.queue, x.order, x.depth)).sortingOrder = int32_t(&x - in.data());
    }
    opaque.SortByKey();
    transparent.SortByKey();
    std::vector<int32_t> byOpaque(in.size()), byTransparent(in.size());
    for (size_t i = 0; i < in.size(); ++i) byOpaque[i] = byTransparent[i] = int32_t(i);
    // Queue, then front to back, then material; ties keep the order they were added in.
    std::stable_sort(byOpaque.begin(), byOpaque.end(), [&](int32_t a, int32_t b) {
        const In &x = in[size_t(a)], &y = in[size_t(b)];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.serial < y.serial;
    });
    // Queue, then sorting order, then back to front.
    std::stable_sort(byTransparent.begin(), byTransparent.end(), [&](int32_t a, int32_t b) {
        const In &x = in[size_t(a)], &y = in[size_t(b)];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.order != y.order) return x.order < y.order;
        return x.depth > y.depth;
    });
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(opaque.Sorted(i).sortingOrder, byOpaque[i]) << i;
        EXPECT_EQ(transparent.Sorted(i).sortingOrder, byTransparent[i]) << i;
    }
}

}  // namespace
