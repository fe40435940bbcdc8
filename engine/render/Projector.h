#pragma once
// Projects its material's "_ShadowTex" onto what lies inside its frustum (a blob shadow
// under a character or car), multiplying the colour underneath.
#include <memory>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Projector final : public Behaviour {
public:
    Projector();
    Projector(const Projector&) = default;

    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { near_ = v; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { far_ = v; }
    float FieldOfView() const { return fov_; }
    void SetFieldOfView(float v) { fov_ = v; }
    bool Orthographic() const { return ortho_; }
    void SetOrthographic(bool v) { ortho_ = v; }
    float OrthographicSize() const { return orthoSize_; }
    void SetOrthographicSize(float v) { orthoSize_ = v; }
    float AspectRatio() const { return aspect_; }
    void SetAspectRatio(float v) { aspect_ = v; }
    int32_t IgnoreLayers() const { return ignoreLayers_; }
    void SetIgnoreLayers(int32_t mask) { ignoreLayers_ = mask; }
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // World to the projector's clip space.
    Matrix4x4 WorldToProjectorClip() const;
    Bounds WorldBounds() const;

    // A soft dark disc on white, the default "_ShadowTex".
    static const std::shared_ptr<Texture2D>& BlobShadowTexture();
    static const std::shared_ptr<Material>& DefaultMaterial();
    // Enabled projectors on active objects.
    static std::span<Projector* const> AllProjectors();

    void OnEnable() override;
    void OnDisable() override;

private:
    float near_ = 0.1f, far_ = 5.0f, fov_ = 30.0f;
    bool ortho_ = true;
    float orthoSize_ = 1.0f, aspect_ = 1.0f;
    int32_t ignoreLayers_ = 0;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
