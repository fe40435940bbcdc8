#include "engine/render/RendererComponent.h"

#include <cmath>

#include "engine/object/Time.h"

namespace engine {

RendererComponent::RendererComponent(const RendererComponent& o)
    : Behaviour(o), materials_(o.materials_), owned_(o.materials_.size(), false), shadowMode_(o.shadowMode_),
      receiveShadows_(o.receiveShadows_), sortingOrder_(o.sortingOrder_), lightmapIndex_(o.lightmapIndex_),
      lightmapScaleOffset_(o.lightmapScaleOffset_) {}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

Material* RendererComponent::GetMaterial() {
    if (materials_.empty()) {
        materials_.push_back(Material::Create("Standard"));
        owned_.push_back(true);
    }
    if (!owned_[0]) {
        materials_[0] = materials_[0] ? materials_[0]->Clone() : Material::Create("Standard");
        owned_[0] = true;
    }
    return materials_[0].get();
}

std::vector<Material*> RendererComponent::GetMaterials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!owned_[i]) {
            materials_[i] = materials_[i] ? materials_[i]->Clone() : Material::Create("Standard");
            owned_[i] = true;
        }
        out.push_back(materials_[i].get());
    }
    return out;
}

bool RendererComponent::IsVisible() const { return lastVisibleFrame_ >= int64_t(Time::FrameCount()) - 1; }

const Material* RendererComponent::MaterialAt(size_t i) const {
    if (materials_.empty()) return ErrorMaterial().get();
    const auto& m = materials_[std::min(i, materials_.size() - 1)];
    return m ? m.get() : ErrorMaterial().get();
}

Bounds RendererComponent::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 out;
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
