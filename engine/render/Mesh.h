#pragma once
// Triangle mesh on the CPU, uploaded when drawn after a change. Winding: a triangle is
// front-facing when its corners run clockwise as seen from the front (the left-handed
// convention), and RecalculateNormals follows Cross(b - a, c - a).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/GpuResource.h"

namespace engine {

class Mesh;

// A rigid piece of a skinned mesh: another mesh riding one of the drawing renderer's bones.
struct MeshPiece {
    int32_t bone = 0;  // into the renderer's bones
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 offset = Matrix4x4::Identity();  // in the bone's space
    int32_t materialIndex = 0;
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    // A copy has its own GPU buffers.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    int32_t VertexCount() const { return int32_t(vertices_.size()); }
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UV() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    void SetVertices(std::span<const Vector3> v);
    void SetNormals(std::span<const Vector3> n);
    void SetUV(std::span<const Vector2> uv);
    void SetColors(std::span<const Color> c);

    int32_t SubMeshCount() const { return int32_t(submeshes_.size()); }
    // Shrinking drops the last submeshes; growing adds empty ones.
    void SetSubMeshCount(int32_t count);
    // Indices must be below VertexCount() (checked: bad lists are refused with an error).
    void SetTriangles(std::span<const int32_t> triangles, int32_t submesh = 0, bool calculateBounds = true);
    const std::vector<int32_t>& GetTriangles(int32_t submesh) const;
    // Every submesh, in order.
    std::vector<int32_t> Triangles() const;
    int32_t IndexCount() const;
    // First index of a submesh in the concatenated index buffer.
    int32_t IndexStart(int32_t submesh) const;

    // A mesh made of pieces bound to bones by index, so that one mesh can dress any renderer
    // over the same skeleton (a body part swapped for a garment); drawn by skinned renderers.
    const std::vector<MeshPiece>& Pieces() const { return pieces_; }
    void SetPieces(std::vector<MeshPiece> pieces) { pieces_ = std::move(pieces); }

    void Clear();
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b);
    // A reader that keeps boxes derived from this mesh's box asks to hear of changes to it:
    // then every change of the box bumps BoundsEpoch(), which such readers compare.
    void WatchBounds() const { boundsWatched_ = true; }
    static uint64_t BoundsEpoch() { return boundsEpoch_; }

    // In-place editing for meshes rebuilt every frame (particles, trails): resize the
    // arrays, write them, then MarkChanged. Capacity is kept, so steady rebuilds do not allocate.
    std::vector<Vector3>& EditVertices() { return vertices_; }
    std::vector<Vector3>& EditNormals() { return normals_; }
    std::vector<Vector2>& EditUV() { return uv_; }
    std::vector<Color>& EditColors() { return colors_; }
    std::vector<int32_t>& EditTriangles(int32_t submesh);
    void MarkChanged() { ++version_; }
    void MarkDynamic() { dynamic_ = true; }
    bool IsDynamic() const { return dynamic_; }

    uint64_t Version() const { return version_; }
    // Unique per mesh object, copies included (draw keys group by it).
    uint32_t SerialId() const { return serial_; }
    GpuSlot& Gpu() const { return gpu_; }

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int32_t>> submeshes_{1};
    std::vector<MeshPiece> pieces_;
    Bounds bounds_;
    uint64_t version_ = 1;
    bool dynamic_ = false;
    mutable bool boundsWatched_ = false;
    uint32_t serial_;
    mutable GpuSlot gpu_;
    static uint64_t boundsEpoch_;
};

}  // namespace engine
