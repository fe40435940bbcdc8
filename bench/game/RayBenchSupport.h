#pragma once
// Shared by the benches that set ray-cast game code beside raw Bullet: a bare Bullet world of
// boxes, best-of-rounds timing and a check that stops the program on a mismatch.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

namespace raybench {

inline btVector3 Bt(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

// Axis-aligned boxes in a collision world of their own.
struct RawBoxes {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    void Add(const engine::Vector3& center, const engine::Vector3& size, bool noContactResponse = false) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
        if (noContactResponse) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    void Ready() { world.updateAabbs(); }
    ~RawBoxes() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

template <typename F>
double Micros(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Best of a few rounds of `repeats` runs, per run.
template <typename F>
double Best(int repeats, F&& f) {
    double best = 1e300;
    for (int round = 0; round < 7; ++round)
        best = std::min(best, Micros([&] {
                            for (int i = 0; i < repeats; ++i) f();
                        }) / repeats);
    return best;
}

inline void Check(bool ok, const char* what, long long a, long long b) {
    if (ok) return;
    std::fprintf(stderr, "CHECK FAILED: %s: %lld against %lld\n", what, a, b);
    std::exit(2);
}

}  // namespace raybench
