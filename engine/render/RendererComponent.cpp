/*
 * Keeps the material slots and a parallel set of owned flags in step. Setting a shared material
 * clears its flag; asking for a private one goes through OwnMaterial, which clones the slot and
 * sets the flag. Drawing reads through MaterialAt, which falls back to the error material.
 */
#include "engine/render/RendererComponent.h"

#include <cmath>

#include "engine/object/Time.h"

namespace engine {

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.push_back(std::move(m));
    else materials_[0] = std::move(m);
    runtime_.owned.resize(materials_.size(), false);
    // Clearing the flag makes the next GetMaterial clone the new material instead of handing out
    // the shared one for editing.
    runtime_.owned[0] = false;
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    runtime_.owned.assign(materials_.size(), false);
}

void RendererComponent::OwnMaterial(size_t i) {
    // The slots may have grown since the flags were last sized; new flags start false. i must be
    // below materials_.size().
    runtime_.owned.resize(materials_.size(), false);
    if (runtime_.owned[i]) return;
    materials_[i] = materials_[i] ? materials_[i]->Clone() : Material::Create("Standard");
    runtime_.owned[i] = true;
}

Material* RendererComponent::GetMaterial() {
    if (materials_.empty()) materials_.push_back(nullptr);
    OwnMaterial(0);
    return materials_[0].get();
}

std::vector<Material*> RendererComponent::GetMaterials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i) {
        OwnMaterial(i);
        out.push_back(materials_[i].get());
    }
    return out;
}

// With the frame count at 10, a mark from frame 9 or 10 counts. The initial -2 fails even at frame
// 0.
bool RendererComponent::IsVisible() const { return runtime_.lastVisibleFrame >= int64_t(Time::FrameCount()) - 1; }

const Material* RendererComponent::MaterialAt(size_t i) const {
    if (materials_.empty()) return ErrorMaterial().get();
    // Extra indices reuse the last material: with two slots, index 5 reads slot 1.
    const auto& m = materials_[std::min(i, materials_.size() - 1)];
    return m ? m.get() : ErrorMaterial().get();
}

Bounds RendererComponent::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 out;
    // Absolute values add each axis's reach whatever its sign. Unit extents turned 45 degrees
    // about Y give x = 0.707 + 0.707 = 1.414.
    for (int r = 0; r < 3; ++r)
        out[r] = std::fabs(m(r, 0)) * e.x + std::fabs(m(r, 1)) * e.y + std::fabs(m(r, 2)) * e.z;
    Bounds b;
    b.center = c;
    b.extents = out;
    return b;
}

const std::shared_ptr<Material>& RendererComponent::ErrorMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto e = std::make_shared<Material>("Hidden/InternalErrorShader");
        e->SetName("Error");
        return e;
    }();
    return m;
}

}  // namespace engine
