#pragma once
// Immediate drawing calls: full-screen passes and meshes queued for this frame's cameras.
#include <memory>

#include "engine/math/Matrix4x4.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderTexture;
class Texture;

class Graphics {
public:
    // source through material into dest (the screen when null); a plain copy without material.
    static void Blit(const Texture* source, RenderTexture* dest, const Material* material = nullptr);
    // Draws the mesh in this frame's cameras (only the given one when set) on a layer.
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                         int32_t layer = 0, Camera* camera = nullptr, int32_t submesh = 0);
};

}  // namespace engine
