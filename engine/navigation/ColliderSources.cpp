/*
 * Turns the static colliders of a live engine into build sources for a navigation bake. Collect
 * makes one pass each for boxes, spheres, capsules and meshes; a pass filters by IsStaticGeometry
 * and layer mask, shapes the source in SourceOf, then picks its area. That area comes from a
 * caller's rule or from the process-wide layer table, which is guarded by a mutex. Provider and
 * the two-argument Collect use the table, while CollectColliderSources passes the caller's rule
 * through NavMeshBuilder.
 */
#include "engine/navigation/ColliderSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/navigation/NavMesh.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Built on first use, so it is ready even for calls made during static initialisation. Hold it for
// every access to Table().
std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}
// Indexed by layer. Slots start at -1, not 0, because 0 is a real area (NavMesh::kWalkable).
std::array<int32_t, 32>& Table() {
    static std::array<int32_t, 32> t = [] {
        std::array<int32_t, 32> a;
        a.fill(-1);
        return a;
    }();
    return t;
}

// Flat, negative and NaN sizes all fail, since each comparison has to be true.
bool HasVolume(const Vector3& size) { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; }

// The source of one collider in world space; false when it has nothing to give.
bool SourceOf(const Collider& c, NavMeshBuildSource& out) {
    const Matrix4x4& world = c.GetTransform()->LocalToWorldMatrix();
    switch (c.Kind()) {
        case ColliderKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            if (!HasVolume(box.Size())) return false;
            // The centre is given in the collider's local space, so its translation stands to the
            // right of world and the box turns and scales with the object.
            out = NavMeshBuildSource::Box(world * Matrix4x4::Translate(box.Center()), box.Size());
            return true;
        }
        case ColliderKind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            const float d = 2.0f * s.Radius();
            // Written as a negation so that a NaN radius is rejected too.
            if (!(d > 0.0f)) return false;
            out = NavMeshBuildSource::Box(world * Matrix4x4::Translate(s.Center()), {d, d, d});
            return true;
        }
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float d = 2.0f * cap.Radius();
            Vector3 size(d, d, d);
            // A height below the diameter is raised to it, leaving a cube around a sphere. Radius
            // 0.5 and height 2 along y give (1, 2, 1); height 0.4 gives (1, 1, 1).
            const float length = std::max(cap.Height(), d);
            if (cap.Direction() == 0) size.x = length;
            else if (cap.Direction() == 2) size.z = length;
            else size.y = length;
            if (!HasVolume(size)) return false;
            out = NavMeshBuildSource::Box(world * Matrix4x4::Translate(cap.Center()), size);
            return true;
        }
        case ColliderKind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c).SharedMesh();
            // Fewer than three indices cannot form a triangle.
            if (!mesh || mesh->triangles.size() < 3) return false;
            NavMeshBuildSource local;
            local.vertices = mesh->vertices;
            local.indices = mesh->triangles;
            out = NavMeshBuildSource();
            out.Append(local, world);
            return true;
        }
        case ColliderKind::Wheel: return false;
    }
    // Reached only when Kind() holds a value outside the cases above.
    return false;
}

template <typename T>
void CollectType(const NavMeshCollectSettings& settings, const NavAreaForLayer& areaForLayer,
                 std::vector<NavMeshBuildSource>& out) {
    for (T* c : Engine::Get().FindObjectsOfType<T>()) {
        if (!ColliderSources::IsStaticGeometry(*c)) continue;
        const int32_t layer = c->GetGameObject()->Layer();
        // The unsigned cast avoids dragging the sign bit along, and & 31 keeps the shift in range.
        // Mask 5 admits layers 0 and 2: 5 >> 2 is 1, while 5 >> 1 is 2, whose low bit is clear.
        // Mask -1 admits every layer.
        if (!((uint32_t(settings.layerMask) >> (layer & 31)) & 1u)) continue;
        NavMeshBuildSource s;
        if (!SourceOf(*c, s)) continue;
        // An empty function counts as no rule; like a negative answer, it falls back to
        // settings.defaultArea.
        const int32_t area = areaForLayer ? areaForLayer(layer) : -1;
        s.area = area >= 0 ? area : settings.defaultArea;
        out.push_back(std::move(s));
    }
}

}  // namespace

// A kinematic body still counts as static because forces do not move it; a collider on a dynamic
// body could leave its baked place.
bool ColliderSources::IsStaticGeometry(const Collider& c) {
    if (!c.Enabled() || c.IsTrigger() || !c.GetGameObject()->ActiveInHierarchy()) return false;
    const Rigidbody* rb = c.AttachedRigidbody();
    return !rb || rb->IsKinematic();
}

void ColliderSources::Collect(const NavMeshCollectSettings& settings, const NavAreaForLayer& areaForLayer,
                              std::vector<NavMeshBuildSource>& out) {
    // Checked before the passes, which go through Engine::Get(). On failure out keeps what it
    // held.
    if (!Engine::Current()) {
        Log::Error("ColliderSources::Collect needs a live engine");
        return;
    }
    CollectType<BoxCollider>(settings, areaForLayer, out);
    CollectType<SphereCollider>(settings, areaForLayer, out);
    CollectType<CapsuleCollider>(settings, areaForLayer, out);
    CollectType<MeshCollider>(settings, areaForLayer, out);
}

void ColliderSources::Collect(const NavMeshCollectSettings& settings, std::vector<NavMeshBuildSource>& out) {
    Collect(settings, [](int32_t layer) { return LayerArea(layer); }, out);
}

// The function captures nothing and reads the layer table when it runs, so later SetLayerArea
// calls still take effect.
NavMeshSourceProvider ColliderSources::Provider() {
    return [](const NavMeshCollectSettings& settings, std::vector<NavMeshBuildSource>& out) { Collect(settings, out); };
}

void ColliderSources::SetLayerArea(int32_t layer, int32_t area) {
    if (layer < 0 || layer >= 32 || area >= NavMesh::kMaxAreas) {
        Log::Errorf("ColliderSources::SetLayerArea needs a layer 0..31 and an area below {}, got {} and {}",
                    NavMesh::kMaxAreas, layer, area);
        return;
    }
    std::lock_guard<std::mutex> lock(TableMutex());
    // Any negative area is stored as -1, so the table holds only -1 or an area below kMaxAreas.
    Table()[size_t(layer)] = area < 0 ? -1 : area;
}

int32_t ColliderSources::LayerArea(int32_t layer) {
    // An out-of-range layer answers like an unset one.
    if (layer < 0 || layer >= 32) return -1;
    std::lock_guard<std::mutex> lock(TableMutex());
    return Table()[size_t(layer)];
}

void ColliderSources::ResetLayerAreas() {
    std::lock_guard<std::mutex> lock(TableMutex());
    Table().fill(-1);
}

std::vector<NavMeshBuildSource> CollectColliderSources(int32_t layerMask, const NavAreaForLayer& areaForLayer) {
    NavMeshCollectSettings settings;
    settings.layerMask = layerMask;
    // The areas follow areaForLayer and not the layer table; with the default empty function each
    // source gets the default area of the settings passed to the callback.
    return NavMeshBuilder::CollectSources(
        [&](const NavMeshCollectSettings& s, std::vector<NavMeshBuildSource>& out) {
            ColliderSources::Collect(s, areaForLayer, out);
        },
        settings);
}

}  // namespace engine
