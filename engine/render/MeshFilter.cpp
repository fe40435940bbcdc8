#include "engine/render/MeshFilter.h"

namespace engine {

Mesh* MeshFilter::GetMesh() {
    if (!own_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        own_ = true;
    }
    return mesh_.get();
}

}  // namespace engine
