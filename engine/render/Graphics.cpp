/*
 * Forwards blits and mesh draws to the current render module; without one, the call logs an error
 * and draws nothing.
 */
#include "engine/render/Graphics.h"

#include "engine/platform/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material) {
    RenderModule* m = RenderModule::Current();
    if (!m) {
        Log::Error("Graphics::Blit: no render module");
        return;
    }
    m->GetRenderer().Blit(source, dest, material);
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                        int32_t layer, Camera* camera, int32_t submesh) {
    RenderModule* m = RenderModule::Current();
    if (!m) {
        Log::Error("Graphics::DrawMesh: no render module");
        return;
    }
    // Only queues the mesh, handing over both shared pointers, whereas Blit calls the renderer at
    // once.
    m->QueueMesh(std::move(mesh), matrix, std::move(material), layer, camera, submesh);
}

}  // namespace engine
