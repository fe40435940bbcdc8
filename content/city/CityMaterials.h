#pragma once
// The shared materials of one built city: ground surfaces, facades per style and palette,
// ground floors, roofs and trims, props and the subway. Made once per city build; every
// renderer of the city shares them.
#include <array>
#include <memory>
#include <vector>

#include "content/city/BuildingMesher.h"
#include "content/city/CityLayout.h"
#include "content/city/GroundSurface.h"
#include "content/city/PropMeshes.h"
#include "content/city/SubwayMesher.h"

namespace engine {
class Material;
struct Color;
}

namespace Content {

class CityMaterials {
public:
    CityMaterials();

    // An untextured lit material of one colour; the weapons and props share it.
    static std::shared_ptr<engine::Material> Plain(const char* name, const engine::Color& c, float gloss = 0.2f);

    // In GroundSurface order.
    const std::vector<std::shared_ptr<engine::Material>>& Ground() const { return ground_; }
    // In BuildingMesher::Submesh order, for one building.
    std::vector<std::shared_ptr<engine::Material>> ForBuilding(const Building& building) const;
    std::vector<std::shared_ptr<engine::Material>> ForProp(const std::vector<PropMaterial>& roles) const;
    const std::shared_ptr<engine::Material>& Prop(PropMaterial role) const { return props_[size_t(role)]; }
    // In SubwayMesher::Submesh order.
    const std::vector<std::shared_ptr<engine::Material>>& Subway() const { return subway_; }

private:
    std::vector<std::shared_ptr<engine::Material>> ground_;
    // [style][palette], palettes including the landmark ones.
    std::array<std::array<std::shared_ptr<engine::Material>, 6>, 4> facades_;
    std::array<std::array<std::shared_ptr<engine::Material>, 6>, 4> trims_;
    std::array<std::shared_ptr<engine::Material>, 4> groundFloors_;
    std::shared_ptr<engine::Material> roof_, machinery_, helipad_;
    std::array<std::shared_ptr<engine::Material>, 3> accents_;  // police, hospital, garage
    std::array<std::shared_ptr<engine::Material>, kPropMaterialCount> props_;
    std::vector<std::shared_ptr<engine::Material>> subway_;
};

}  // namespace Content
