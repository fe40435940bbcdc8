/*
 * Converts points between world, view, viewport and screen space with matrices rebuilt on each
 * call, so a moved transform or resized target needs no invalidation. Screen conversions pass
 * through viewport space, with PixelRect linking the two. Going to the viewport applies view and
 * projection; coming back inverts the projection and interpolates to the wanted depth. OnEnable
 * and OnDisable maintain the shared list that Main searches, while the current camera is a
 * separate static pointer.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/EnabledList.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
Camera*& CurrentCamera() {
    static Camera* c = nullptr;
    return c;
}
}  // namespace

// Perspective needs a finite, positive tangent of half this angle: 0 would collapse the view and
// 180 would make the tangent infinite.
void Camera::SetFieldOfView(float degrees) { fov_ = std::clamp(degrees, 1e-5f, 179.0f); }

float Camera::Aspect() const {
    // Zero or less means not set. A left-half viewport on a 1920x1080 target then gives 960 /
    // 1080, about 0.89, and one without height gives 1.
    if (aspect_ > 0) return aspect_;
    const Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

int32_t Camera::TargetWidth() const { return target_ ? target_->Width() : Screen::Width(); }
int32_t Camera::TargetHeight() const { return target_ ? target_->Height() : Screen::Height(); }

Rect Camera::PixelRect() const {
    const float w = float(TargetWidth()), h = float(TargetHeight());
    // The viewport is clipped to the target, as drawing clips it.
    const float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    // Edges are clamped rather than the size, so a rect hanging off the target loses only its
    // outside part: x -0.25 with width 1 on an 800-wide target becomes 0 to 0.75, or 600 pixels.
    const float x1 = std::clamp(rect_.XMax(), 0.0f, 1.0f), y1 = std::clamp(rect_.YMax(), 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h);
}

// Stored as fractions of the current target, so choose the target first: 400 pixels set against a
// width of 800 is 0.5, which becomes 960 on a width of 1920. The target size must not be zero.
void Camera::SetPixelRect(const Rect& r) {
    const float w = float(TargetWidth()), h = float(TargetHeight());
    rect_ = Rect(r.x / w, r.y / h, r.width / w, r.height / h);
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* t = GetTransform();
    // The transform's scale is left out, which keeps view depth in world units whatever the
    // object's scale.
    return Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
    if (hasCustomProjection_) return customProjection_;
    const float aspect = Aspect();
    // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 projects with far
    // 0.301. The stored fields stay as set.
    const float n = near_, f = far_ > near_ ? far_ : near_ + 1e-3f;
    if (ortho_) {
        const float h = orthoSize_, w = orthoSize_ * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(fov_, aspect > 0 ? aspect : 1.0f, n > 0 ? n : 1e-3f, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    // A point level with the camera has w = 0 in perspective; the tiny divisor avoids dividing by
    // zero.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    // z carries view depth, not clip depth, which is what ViewportToWorldPoint needs to undo the
    // conversion.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Unproject the viewport point at the near and far planes, then pick the view depth asked for.
    const Matrix4x4 inv = ProjectionMatrix().Inverse();
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    const Vector3 a = inv.MultiplyPoint(Vector3(nx, ny, -1.0f));
    const Vector3 b = inv.MultiplyPoint(Vector3(nx, ny, 1.0f));
    const float dz = b.z - a.z;
    // Interpolates by view depth along the line through both points, which suits perspective and
    // orthographic alike. With planes at 1 and 101, depth 26 gives t = 0.25; depths outside the
    // planes extrapolate.
    const float t = dz != 0.0f ? (viewport.z - a.z) / dz : 0.0f;
    const Vector3 view = Vector3::LerpUnclamped(a, b, t);
    return CameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 a = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, near_));
    const Vector3 b = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, far_));
    // Taking the direction from two unprojected points gives parallel rays in orthographic mode
    // and spreading ones in perspective.
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Vector3, 4> Camera::CalculateFrustumCorners(const Rect& vp, float z, Space space) const {
    const Vector3 v[4] = {{vp.x, vp.y, z}, {vp.x, vp.YMax(), z}, {vp.XMax(), vp.YMax(), z}, {vp.XMax(), vp.y, z}};
    std::array<Vector3, 4> out;
    const Matrix4x4 toView = WorldToCameraMatrix();
    for (int i = 0; i < 4; ++i) {
        const Vector3 w = ViewportToWorldPoint(v[i]);
        // Corners are found in world space first, and a Space other than World takes them back
        // through the view matrix.
        out[size_t(i)] = space == Space::World ? w : toView.MultiplyPoint3x4(w);
    }
    return out;
}

void Camera::Render() {
    RenderModule* m = RenderModule::Current();
    if (!m) {
        Log::Error("Camera::Render: no render module");
        return;
    }
    m->RenderSingleCamera(*this);
}

// Walks the list on every call, so with several tagged cameras the one enabled earliest wins, and
// disabling it lets the next take over.
Camera* Camera::Main() {
    for (Camera* c : AllCameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::span<Camera* const> Camera::AllCameras() { return EnabledList<Camera>::All(); }
Camera* Camera::Current() { return CurrentCamera(); }
void Camera::SetCurrent(Camera* c) { CurrentCamera() = c; }

void Camera::OnEnable() { EnabledList<Camera>::Add(this); }

void Camera::OnDisable() {
    EnabledList<Camera>::Remove(this);
    // Keeps the current pointer from outliving a camera disabled while it is being drawn.
    if (CurrentCamera() == this) CurrentCamera() = nullptr;
}

}  // namespace engine
