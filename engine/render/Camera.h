#pragma once
// A camera: projection, clear mode, culling, target and the conversions between world,
// viewport (0..1 over the camera's rect, origin bottom-left) and screen pixels (origin
// bottom-left, y up). View space is left-handed, looking along +Z; the projection matrix
// maps it to OpenGL clip space.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera& o) = default;

    float FieldOfView() const { return fov_; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { near_ = v; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { far_ = v; }
    bool Orthographic() const { return ortho_; }
    void SetOrthographic(bool v) { ortho_ = v; }
    float OrthographicSize() const { return orthoSize_; }  // half the view height in world units
    void SetOrthographicSize(float v) { orthoSize_ = v; }
    // Width over height of the pixel rect unless set.
    float Aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    CameraClearFlags ClearFlags() const { return clear_; }
    void SetClearFlags(CameraClearFlags f) { clear_ = f; }
    const Color& BackgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }
    int32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(int32_t mask) { cullingMask_ = mask; }
    // Per-layer far distances (0: the far plane).
    const std::array<float, 32>& LayerCullDistances() const { return layerCull_; }
    void SetLayerCullDistances(const std::array<float, 32>& d) { layerCull_ = d; }
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> rt) { target_ = std::move(rt); }

    // Viewport as a fraction of the target (0..1).
    const Rect& GetRect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }
    // The viewport in target pixels.
    Rect PixelRect() const;
    void SetPixelRect(const Rect& r);
    int32_t PixelWidth() const { return int32_t(PixelRect().width); }
    int32_t PixelHeight() const { return int32_t(PixelRect().height); }
    // Size of the screen or the target texture.
    int32_t TargetWidth() const;
    int32_t TargetHeight() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // A custom projection replaces the computed one until reset.
    void SetProjectionMatrix(const Matrix4x4& m) {
        customProjection_ = m;
        hasCustomProjection_ = true;
    }
    void ResetProjectionMatrix() { hasCustomProjection_ = false; }
    Matrix4x4 WorldToClipMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    // z of the result is the distance in front of the camera (world units).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z of the argument is the distance in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Rays start on the near plane.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    // Corners of the viewport rect at distance z (bottom-left, top-left, top-right, bottom-right),
    // in world space or in the camera's own space.
    std::array<Vector3, 4> CalculateFrustumCorners(const Rect& viewport, float z, Space space = Space::World) const;
    std::array<Vector3, 4> NearPlaneCorners() const { return CalculateFrustumCorners(Rect(0, 0, 1, 1), near_); }

    // Draws this camera now (into its target), outside the frame's camera pass.
    void Render();

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* Main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::span<Camera* const> AllCameras();
    static int32_t AllCamerasCount() { return int32_t(AllCameras().size()); }
    // The camera being drawn (nullptr outside drawing).
    static Camera* Current();
    static void SetCurrent(Camera* c);

    void OnEnable() override;
    void OnDisable() override;

private:
    float fov_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool ortho_ = false;
    float orthoSize_ = 5.0f;
    float aspect_ = 0.0f;
    CameraClearFlags clear_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 0.0f};
    int32_t cullingMask_ = -1;
    std::array<float, 32> layerCull_{};
    float depth_ = 0.0f;
    std::shared_ptr<RenderTexture> target_;
    Rect rect_{0, 0, 1, 1};
    Matrix4x4 customProjection_;
    bool hasCustomProjection_ = false;
};

}  // namespace engine
