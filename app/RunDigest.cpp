/*
 * Reduces a scene to one hash and an object count, then formats them as text. The walk feeds each
 * object's fields to a running hash in a fixed order, so a change of order, nesting, name or place
 * changes the input. Positions are rounded before hashing and before printing, which keeps
 * differences below the rounding step mostly out of the result.
 */
#include "app/RunDigest.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/Scene.h"

namespace App {
namespace {

// FNV-1a, 64 bits: stable across runs and builds.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // The length goes first, so "ab" then "c" feeds other bytes than "a" then "bc".
    void Text(const std::string& s) {
        Int(int64_t(s.size()));
        Bytes(s.data(), s.size());
    }
    // Millimetres; a coordinate that is not finite hashes as a marker of its own.
    void Coordinate(float v) {
        // The bound keeps the cast below in range: 1e12 m is 1e15 mm, which fits 64 bits. Larger
        // finite values share the marker of the infinity of their sign.
        if (!std::isfinite(v) || std::fabs(v) > 1e12f) {
            Int(std::isnan(v) ? INT64_MIN : v > 0 ? INT64_MAX : INT64_MIN + 1);
            return;
        }
        const double mm = std::nearbyint(double(v) * 1000.0);
        Int(mm == 0 ? 0 : int64_t(mm));  // -0 and 0 alike
    }
};

// Parent before children, inactive objects included. Hashing the child count records the nesting,
// so a child and a sibling with equal fields do not look alike.
void Walk(const engine::GameObject& go, Hasher& h, int64_t& count) {
    ++count;
    h.Text(go.Name());
    h.Int(go.ActiveSelf() ? 1 : 0);
    const engine::Transform* t = go.GetTransform();
    const engine::Vector3 p = t->Position();
    h.Coordinate(p.x);
    h.Coordinate(p.y);
    h.Coordinate(p.z);
    h.Int(t->ChildCount());
    for (int32_t i = 0; i < t->ChildCount(); ++i) Walk(*t->GetChild(i)->GetGameObject(), h, count);
}

}  // namespace

RunDigest DigestScene(const engine::Scene& scene, std::optional<engine::Vector3> player) {
    RunDigest d;
    d.scene = scene.Name();
    d.player = player;
    Hasher h;
    h.Text(scene.Name());
    for (const engine::GameObject* root : scene.RootObjects()) Walk(*root, h, d.objects);
    d.hash = h.h;
    return d;
}

std::string DigestLine(const RunDigest& d) {
    std::string line = fmt::format("digest {:016x} of {} objects in \"{}\"", d.hash, d.objects, d.scene);
    if (d.player) {
        // To the millimetre, and never "-0.000".
        auto mm = [](float v) { return std::isfinite(v) ? std::nearbyint(double(v) * 1000.0) / 1000.0 + 0.0 : double(v); };
        // For -0.0004 the rounding gives -0, and adding 0.0 makes it plain 0; values that are not
        // finite are printed as they are.
        line += fmt::format("; player at ({:.3f}, {:.3f}, {:.3f})", mm(d.player->x), mm(d.player->y), mm(d.player->z));
    }
    return line;
}

}  // namespace App
