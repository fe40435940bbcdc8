/*
 * Swaps the filter's mesh or clones it on demand, telling the render module each time; setting a
 * shared mesh drops ownership, so the next GetMesh clones again.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/RenderModule.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    runtime_.own = false;
    RenderModule::NoteMeshChanged(*this);
}

Mesh* MeshFilter::GetMesh() {
    if (!runtime_.own) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        runtime_.own = true;
        RenderModule::NoteMeshChanged(*this);
    }
    return mesh_.get();
}

}  // namespace engine
