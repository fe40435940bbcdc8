#include "engine/render/MeshFilter.h"

namespace engine {

Mesh* MeshFilter::GetMesh() {
    if (!runtime_.own) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        runtime_.own = true;
    }
    return mesh_.get();
}

}  // namespace engine
