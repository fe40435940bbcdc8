#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/object/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own copy (copied from the shared mesh on first call).
    Mesh* GetMesh();
    void SetMesh(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); }

    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;

private:
    std::shared_ptr<Mesh> mesh_;
    struct Runtime {
        bool own = false;  // mesh_ is this filter's instance; a copy shares it until it asks
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
