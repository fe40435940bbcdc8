/*
 * Creates the city's materials once, in the constructor, and afterwards only hands out shared
 * pointers to them. The lists for buildings and props are put together on request, and their order
 * must match the submeshes of the mesh they are drawn with. Because the pointers are shared,
 * changing one material changes everything drawn with it. The constructor fills its tables in a
 * fixed order, since the prop table borrows from the ground table and the subway list borrows from
 * both.
 */
#include "content/city/CityMaterials.h"

#include "content/city/CityTextures.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace Content {
namespace {

using engine::Color;
using engine::Material;

// The tint lets one texture serve several materials: the four container colours share a single
// ribbed texture, and roof machinery reuses the ground's concrete.
std::shared_ptr<Material> Textured(const char* name, std::shared_ptr<engine::Texture2D> tex,
                                   const Color& tint = Color::White(), float gloss = 0.1f) {
    auto m = Material::Create("Standard");
    m->SetName(name);
    m->SetMainTexture(std::move(tex));
    m->SetMainColor(tint);
    m->SetFloat("_Glossiness", gloss);
    return m;
}


// Starts from a plain material with gloss 0.6, then sets both the emission keyword and the
// emission colour, which may differ from the base colour.
std::shared_ptr<Material> Glowing(const char* name, const Color& c, const Color& emission) {
    auto m = CityMaterials::Plain(name, c, 0.6f);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", emission);
    return m;
}

}  // namespace

// Keeps no record of what it made, so a caller that wants to share a material must hold on to the
// pointer. Names need not be unique: three different greens are all called Leaves.
std::shared_ptr<Material> CityMaterials::Plain(const char* name, const Color& c, float gloss) {
    auto m = Material::Create("Standard");
    m->SetName(name);
    m->SetMainColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

CityMaterials::CityMaterials() {
    using S = SurfaceTexture;
    // Sized first because the entries are assigned by enum value, not appended. A surface added to
    // the enum stays null until it gets a line here.
    ground_.resize(kGroundSurfaceCount);
    ground_[Asphalt] = Textured("Asphalt", CityTextures::Surface(S::Asphalt));
    ground_[LineWhite] = Plain("LineWhite", Color(0.92f, 0.92f, 0.90f));
    ground_[LineYellow] = Plain("LineYellow", Color(0.95f, 0.76f, 0.15f));
    ground_[Sidewalk] = Textured("Sidewalk", CityTextures::Surface(S::Sidewalk));
    ground_[Kerb] = Textured("Kerb", CityTextures::Surface(S::Kerb));
    ground_[Paving] = Textured("Paving", CityTextures::Surface(S::Paving));
    ground_[Plaza] = Textured("Plaza", CityTextures::Surface(S::PlazaStone));
    ground_[Grass] = Textured("Grass", CityTextures::Surface(S::Grass));
    ground_[Path] = Textured("Path", CityTextures::Surface(S::Path));
    const auto concrete = CityTextures::Surface(S::Concrete);  // ground and roof machinery share it
    ground_[Concrete] = Textured("Concrete", concrete);
    ground_[Planks] = Textured("Planks", CityTextures::Surface(S::Planks));
    ground_[Water] = Textured("Water", CityTextures::Surface(S::Water), Color::White(), 0.8f);

    // Four styles by six palettes give 24 facades and 24 trims, all made up front, so ForBuilding
    // only has to index.
    for (int32_t s = 0; s < kFacadeStyleCount; ++s)
        for (int32_t p = 0; p < 6; ++p) {
            const auto style = FacadeStyle(s);
            facades_[size_t(s)][size_t(p)] = Textured("Facade", CityTextures::Facade(style, p), Color::White(),
                                                      style == FacadeStyle::Glass ? 0.7f : 0.15f);
            // Trim is the wall colour with its contrast slightly flattened: a channel of 0.8
            // becomes 0.77, 0.5 stays 0.5 and 0.2 becomes 0.23. The 0.1 in the last component
            // makes up for what the scaling takes off an alpha of 1.
            trims_[size_t(s)][size_t(p)] = Plain("Trim", CityTextures::WallColor(style, p) * 0.9f + Color(0.05f, 0.05f, 0.05f, 0.1f));
        }
    // The index is the GroundFloorKind value itself, so the array size and this bound must grow
    // with that enum.
    for (int32_t k = 0; k < 4; ++k) groundFloors_[size_t(k)] = Textured("GroundFloor", CityTextures::GroundFloor(GroundFloorKind(k)));
    roof_ = Textured("Roof", CityTextures::Surface(S::Gravel));
    machinery_ = Textured("Machinery", concrete, Color(0.82f, 0.82f, 0.84f));
    helipad_ = Textured("Helipad", CityTextures::Surface(S::Helipad));
    accents_[0] = Plain("PoliceBlue", Color(0.12f, 0.22f, 0.62f), 0.4f);
    accents_[1] = Plain("HospitalRed", Color(0.82f, 0.10f, 0.10f), 0.3f);
    accents_[2] = Plain("GarageOrange", Color(0.95f, 0.55f, 0.10f), 0.3f);

    using P = PropMaterial;
    auto ribbed = CityTextures::Surface(S::Ribbed);
    props_[size_t(P::DarkMetal)] = Plain("DarkMetal", Color(0.20f, 0.21f, 0.22f), 0.5f);
    props_[size_t(P::LampGlow)] = Glowing("LampGlow", Color(1.0f, 0.95f, 0.8f), Color(0.9f, 0.85f, 0.6f));
    props_[size_t(P::Wood)] = Plain("Wood", Color(0.55f, 0.38f, 0.22f));
    props_[size_t(P::GreenPaint)] = Plain("GreenPaint", Color(0.12f, 0.35f, 0.20f), 0.4f);
    props_[size_t(P::RedPaint)] = Plain("RedPaint", Color(0.78f, 0.10f, 0.08f), 0.5f);
    props_[size_t(P::Bark)] = Plain("Bark", Color(0.34f, 0.24f, 0.16f), 0.05f);
    props_[size_t(P::Leaves0)] = Plain("Leaves", Color(0.22f, 0.45f, 0.16f), 0.05f);
    props_[size_t(P::Leaves1)] = Plain("Leaves", Color(0.14f, 0.34f, 0.18f), 0.05f);
    props_[size_t(P::Leaves2)] = Plain("Leaves", Color(0.36f, 0.50f, 0.18f), 0.05f);
    props_[size_t(P::Yellow)] = Plain("Yellow", Color(0.95f, 0.72f, 0.10f), 0.4f);
    props_[size_t(P::ContainerRed)] = Textured("Container", ribbed, Color(0.70f, 0.16f, 0.12f));
    props_[size_t(P::ContainerBlue)] = Textured("Container", ribbed, Color(0.14f, 0.30f, 0.62f));
    props_[size_t(P::ContainerGreen)] = Textured("Container", ribbed, Color(0.16f, 0.48f, 0.26f));
    props_[size_t(P::ContainerOrange)] = Textured("Container", ribbed, Color(0.90f, 0.48f, 0.12f));
    // The same material object as the ground's concrete, not a copy, so ground_ has to be filled
    // before this.
    props_[size_t(P::Concrete)] = ground_[Concrete];
    props_[size_t(P::SignalRed)] = Glowing("SignalRed", Color(1.0f, 0.15f, 0.1f), Color(1.0f, 0.1f, 0.05f));
    props_[size_t(P::SignalAmber)] = Glowing("SignalAmber", Color(1.0f, 0.7f, 0.1f), Color(1.0f, 0.6f, 0.05f));
    props_[size_t(P::SignalGreen)] = Glowing("SignalGreen", Color(0.2f, 1.0f, 0.4f), Color(0.1f, 0.9f, 0.3f));
    props_[size_t(P::MetroSign)] = Textured("MetroSign", CityTextures::Surface(S::MetroSign));

    // Listed in submesh order and built last, because three of the four entries come from the
    // tables above.
    subway_ = {ground_[Concrete], Plain("Doorway", Color(0.03f, 0.03f, 0.04f), 0.0f), props_[size_t(P::DarkMetal)],
               props_[size_t(P::MetroSign)]};
}

// The police station and hospital override the stored palette with their own, while a garage keeps
// its palette and differs only in its accent.
std::vector<std::shared_ptr<Material>> CityMaterials::ForBuilding(const Building& b) const {
    int32_t palette = b.palette;
    if (b.use == LotUse::PoliceStation) palette = CityTextures::kPolicePalette;
    if (b.use == LotUse::Hospital) palette = CityTextures::kHospitalPalette;
    // The clamp keeps the palette inside the six array columns, so 9 would use column 5. The style
    // is used as it is and must be a valid FacadeStyle.
    const size_t s = size_t(b.style), p = size_t(std::clamp(palette, 0, 5));
    // Ordinary buildings also get the police accent, so the slot is filled whatever the use.
    std::shared_ptr<Material> accent = accents_[0];
    if (b.use == LotUse::Hospital) accent = accents_[1];
    if (b.use == LotUse::Garage) accent = accents_[2];
    // Filled by submesh index; a submesh added to BuildingMesher needs its own line here or its
    // material stays null.
    std::vector<std::shared_ptr<Material>> out(BuildingMesher::kSubmeshCount);
    out[BuildingMesher::Facade] = facades_[s][p];
    out[BuildingMesher::GroundStreet] = groundFloors_[size_t(b.groundFloor)];
    out[BuildingMesher::GroundPlain] = groundFloors_[size_t(GroundFloorKind::Plain)];
    out[BuildingMesher::Roof] = roof_;
    out[BuildingMesher::Trim] = trims_[s][p];
    out[BuildingMesher::Machinery] = machinery_;
    out[BuildingMesher::Accent] = accent;
    out[BuildingMesher::Helipad] = helipad_;
    return out;
}

// Returns one material per role in the same order, repeats included, and an empty list for no
// roles. Roles are not range-checked.
std::vector<std::shared_ptr<Material>> CityMaterials::ForProp(const std::vector<PropMaterial>& roles) const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(roles.size());
    for (PropMaterial r : roles) out.push_back(props_[size_t(r)]);
    return out;
}

}  // namespace Content
