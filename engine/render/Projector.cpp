/*
 * Derives a projector's clip matrix and world box from its transform and lens fields, and supplies
 * a default material with a generated dark disc. The matrix is computed on each call and the box
 * comes from its inverse, so both follow the setters without any cached state. The disc and the
 * default material are created on first request and then shared, so editing either one affects
 * every projector still using it. Enabling and disabling keep the list behind AllProjectors
 * current.
 */
#include "engine/render/Projector.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"
#include "engine/render/EnabledList.h"

namespace engine {

std::span<Projector* const> Projector::AllProjectors() { return EnabledList<Projector>::All(); }

void Projector::OnEnable() { EnabledList<Projector>::Add(this); }

void Projector::OnDisable() { EnabledList<Projector>::Remove(this); }

Projector::Projector() : material_(DefaultMaterial()) {}

Matrix4x4 Projector::WorldToProjectorClip() const {
    const Transform* t = GetTransform();
    // Unit scale is used on purpose here: the object's scale does not change the size of the
    // projection.
    const Matrix4x4 view = Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One()).Inverse();
    // Keeps the depth range from collapsing, which would leave WorldBounds with no inverse. Near
    // 0.1 with far 0 gives 0.1 and 0.101.
    const float n = std::max(near_, 1e-3f), f = std::max(far_, n + 1e-3f);
    const Matrix4x4 proj = ortho_ ? Matrix4x4::Ortho(-orthoSize_ * aspect_, orthoSize_ * aspect_, -orthoSize_,
                                                     orthoSize_, n, f)
                                  : Matrix4x4::Perspective(std::clamp(fov_, 1.0f, 179.0f), std::max(aspect_, 1e-3f), n, f);
    return proj * view;
}

Bounds Projector::WorldBounds() const {
    const Matrix4x4 inv = WorldToProjectorClip().Inverse();
    Bounds b(inv.MultiplyPoint(Vector3(-1, -1, -1)), Vector3::Zero());
    // The three low bits of i choose the signs of a clip cube corner: 5 is binary 101 and gives
    // (1, -1, 1).
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(inv.MultiplyPoint(Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f)));
    return b;
}

const std::shared_ptr<Texture2D>& Projector::BlobShadowTexture() {
    static const std::shared_ptr<Texture2D> t = [] {
        const int32_t n = 64;
        auto tex = std::make_shared<Texture2D>(n, n);
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float dark = std::clamp(1.0f - r, 0.0f, 1.0f);
                // Reaches its darkest value, 0.4, within radius 0.375 and fades to 1 at the rim;
                // at radius 0.5 it is 1 - 0.6 * 0.8 = 0.52.
                const float v = 1.0f - 0.6f * std::min(1.0f, dark * 1.6f);
                tex->SetPixel(x, y, Color(v, v, v, 1));
            }
        tex->SetWrapMode(TextureWrapMode::Clamp);
        tex->Apply();
        tex->SetName("BlobShadow");
        return tex;
    }();
    return t;
}

const std::shared_ptr<Material>& Projector::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Projector/Multiply");
        d->SetTexture("_ShadowTex", BlobShadowTexture());
        d->SetName("BlobShadow");
        return d;
    }();
    return m;
}

}  // namespace engine
