#pragma once
// What the hero can put on, built by code: a top hat, sunglasses and a hero's eye mask as
// models for the attachment points (origin at the point, y up, z forward), and garments that
// replace a body slot's look: a leather jacket with sleeves and knee-high boots.
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace Content {

class MeshBuilder;

class WearableModels {
public:
    static constexpr std::string_view kHatTemplate = "Prefab/Items/TopHat";
    static constexpr std::string_view kGlassesTemplate = "Prefab/Items/Sunglasses";
    static constexpr std::string_view kMaskTemplate = "Prefab/Items/HeroMask";

    // Submesh 0 the main colour, 1 the trim (the hat's band, the glasses' frame, the mask's lenses).
    static MeshBuilder HatMesh();
    static MeshBuilder GlassesMesh();
    static MeshBuilder MaskMesh();
    // The three accessory templates; idempotent.
    static void RegisterTemplates();

    // Over the Body and Arms slots: torso and sleeves in leather (material 0) with a metal zip (1).
    static const std::shared_ptr<engine::Mesh>& JacketMesh();
    static std::vector<std::shared_ptr<engine::Material>> JacketMaterials();
    // Over the Foots and Shins slots: shafts and feet (material 0) on dark soles (1).
    static const std::shared_ptr<engine::Mesh>& BootsMesh();
    static std::vector<std::shared_ptr<engine::Material>> BootsMaterials();
};

}  // namespace Content
