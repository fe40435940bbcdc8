/*
 * Builds the hero's wearables along two paths. Hat, glasses and mask are modelled in a
 * MeshBuilder, and their registered templates hang the finished mesh and two materials on a root
 * object. Jacket and boots are lists of pieces, each tied to a bone, which BodySlots::Garment
 * joins into one mesh that is made on the first call and shared afterwards. On both paths the
 * submesh or material number in the geometry picks an entry of the material list by position, so
 * the two must keep the same order.
 */
#include "content/economy/WearableModels.h"

#include <string>

#include "content/animation/HumanoidSkeleton.h"
#include "content/character/BodySlots.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

namespace Content {
namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using B = BipedBone;

// A box by its centre and size.
void Block(MeshBuilder& m, int32_t submesh, const Vector3& centre, const Vector3& size) {
    // Box takes two opposite corners, so half the size goes to each side: centre x 0.1 with width
    // 0.01 spans 0.095 to 0.105.
    m.Box(submesh, centre - size * 0.5f, centre + size * 0.5f, 1, false);
}

// The main material comes first and the trim second, to match submeshes 0 and 1. The gloss
// argument reaches only the main one; the trim keeps 0.6. Material names derive from the mesh
// name, as in "TopHatMain" and "TopHatTrim".
void Build(engine::GameObject& root, const MeshBuilder& mesh, const char* name, const Color& main,
           const Color& trim, float gloss) {
    root.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.ToMesh(name));
    root.AddComponent<engine::MeshRenderer>()->SetSharedMaterials(
        {CityMaterials::Plain((std::string(name) + "Main").c_str(), main, gloss),
         CityMaterials::Plain((std::string(name) + "Trim").c_str(), trim, 0.6f)});
}

// The piece is only shifted within its bone's space, with no turn or scale, so its dimensions have
// to be set in the mesh itself.
engine::MeshPiece On(B bone, std::shared_ptr<engine::Mesh> mesh, const Vector3& at, int32_t material) {
    return {int32_t(bone), std::move(mesh), Matrix4x4::TRS(at, Quaternion::Identity(), Vector3::One()), material};
}

}  // namespace

MeshBuilder WearableModels::HatMesh() {
    // A wide flat brim, a tall crown with its top, and a red band where they meet.
    MeshBuilder m(2);
    m.Cylinder(0, Vector3(0, 0, 0), 0.18f, 0.014f, 28);
    // The crown starts at 0.014, the brim's thickness, so it stands on the brim.
    m.Cylinder(0, Vector3(0, 0.014f, 0), 0.112f, 0.17f, 24);
    // With radius 0.115 against the crown's 0.112, the band's wall lies just outside the crown; at
    // equal radii the two surfaces would coincide and flicker.
    m.Cylinder(1, Vector3(0, 0.014f, 0), 0.115f, 0.035f, 24);
    return m;
}

MeshBuilder WearableModels::GlassesMesh() {
    // Two dark lenses over the eyes, a bridge, and the arms back along the head to the ears.
    MeshBuilder m(2);
    for (float x : {-0.038f, 0.038f}) Block(m, 0, Vector3(x, 0, 0.006f), Vector3(0.05f, 0.034f, 0.006f));
    // The lenses' inner edges are at 0.038 - 0.025 = 0.013 and the bridge reaches 0.014, so they
    // overlap slightly and no gap shows.
    Block(m, 1, Vector3(0, 0.008f, 0.006f), Vector3(0.028f, 0.008f, 0.007f));
    for (float side : {-1.f, 1.f}) {
        // This short piece runs from x 0.063, the lens's outer edge, to 0.093, where it meets the
        // arm that starts at 0.0905. Changing a lens's width or place means moving these too.
        Block(m, 1, Vector3(side * 0.078f, 0.008f, 0.004f), Vector3(0.03f, 0.008f, 0.007f));
        Block(m, 1, Vector3(side * 0.094f, 0.008f, -0.055f), Vector3(0.007f, 0.008f, 0.12f));
    }
    return m;
}

MeshBuilder WearableModels::MaskMesh() {
    // A band across the eyes tied round the head, with white lenses over the eyes.
    MeshBuilder m(2);
    Block(m, 0, Vector3(0, 0.016f, 0.004f), Vector3(0.2f, 0.05f, 0.02f));
    for (float side : {-1.f, 1.f}) {
        Block(m, 0, Vector3(side * 0.1f, 0.016f, -0.05f), Vector3(0.01f, 0.03f, 0.11f));
        // The lens spans z 0.013 to 0.019 while the band's front is at 0.014, so its back is sunk
        // in and its face stands clear of the cloth.
        Block(m, 1, Vector3(side * 0.04f, 0.018f, 0.016f), Vector3(0.036f, 0.02f, 0.006f));
    }
    return m;
}

void WearableModels::RegisterTemplates() {
    // The hat's key answers for all three templates, because they are only registered together
    // here.
    if (engine::Templates::IsRegistered(kHatTemplate)) return;
    engine::Templates::Register(std::string(kHatTemplate), [](engine::GameObject& root) {
        Build(root, HatMesh(), "TopHat", Color(0.08f, 0.08f, 0.09f), Color(0.7f, 0.1f, 0.1f), 0.35f);
    });
    engine::Templates::Register(std::string(kGlassesTemplate), [](engine::GameObject& root) {
        Build(root, GlassesMesh(), "Sunglasses", Color(0.05f, 0.05f, 0.07f), Color(0.75f, 0.65f, 0.3f), 0.9f);
    });
    engine::Templates::Register(std::string(kMaskTemplate), [](engine::GameObject& root) {
        Build(root, MaskMesh(), "HeroMask", Color(0.55f, 0.05f, 0.08f), Color(0.95f, 0.95f, 0.95f), 0.3f);
    });
}

const std::shared_ptr<engine::Mesh>& WearableModels::JacketMesh() {
    // The static local builds the mesh once, on the first call, and each caller gets a reference
    // to the same one. The zip strips sit barely in the cloth: the chest box's front is at z 0.125
    // and its strip spans 0.123 to 0.133. A deeper torso box needs its strip moved forward, or the
    // zip disappears inside.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        using engine::PrimitiveMesh;
        // A size over the shirt, so it reads as a jacket over the body.
        std::vector<engine::MeshPiece> pieces = {
            On(B::Spine, PrimitiveMesh::Cube({0.36f, 0.24f, 0.22f}), {0, 0.1f, 0}, 0),
            On(B::Spine1, PrimitiveMesh::Cube({0.44f, 0.3f, 0.25f}), {0, 0.13f, 0}, 0),
            On(B::Spine1, PrimitiveMesh::Cube({0.24f, 0.07f, 0.21f}), {0, 0.285f, -0.01f}, 0),
            On(B::LClavicle, PrimitiveMesh::Capsule(0.06f, 0.17f, 12, 8), {-0.07f, 0, 0}, 0),
            On(B::RClavicle, PrimitiveMesh::Capsule(0.06f, 0.17f, 12, 8), {0.07f, 0, 0}, 0),
            On(B::LUpperArm, PrimitiveMesh::Capsule(0.066f, 0.32f, 12, 8), {0, -0.14f, 0}, 0),
            On(B::RUpperArm, PrimitiveMesh::Capsule(0.066f, 0.32f, 12, 8), {0, -0.14f, 0}, 0),
            On(B::Spine1, PrimitiveMesh::Cube({0.016f, 0.3f, 0.01f}), {0, 0.13f, 0.128f}, 1),
            On(B::Spine, PrimitiveMesh::Cube({0.016f, 0.24f, 0.01f}), {0, 0.1f, 0.113f}, 1),
        };
        return BodySlots::Garment("LeatherJacket", std::move(pieces));
    }();
    return mesh;
}

std::vector<std::shared_ptr<engine::Material>> WearableModels::JacketMaterials() {
    // The order follows the material numbers given to the jacket's pieces: 0 leather, 1 zip.
    return {CityMaterials::Plain("Leather", Color(0.12f, 0.09f, 0.08f), 0.5f),
            CityMaterials::Plain("Zip", Color(0.75f, 0.75f, 0.78f), 0.8f)};
}

const std::shared_ptr<engine::Mesh>& WearableModels::BootsMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        using engine::PrimitiveMesh;
        // Knee high: the shafts cover the shins whose renderer the boots hide.
        std::vector<engine::MeshPiece> pieces;
        for (B calf : {B::LCalf, B::RCalf})
            pieces.push_back(On(calf, PrimitiveMesh::Capsule(0.07f, 0.47f, 12, 8), {0, -0.21f, 0}, 0));
        for (B foot : {B::LFoot, B::RFoot}) {
            pieces.push_back(On(foot, PrimitiveMesh::Cube({0.115f, 0.09f, 0.26f}), {0, -0.04f, 0.05f}, 0));
            // The sole is a little wider and longer than the foot box and reaches down to -0.0925
            // against the foot's -0.085, so it shows as a rim and touches the ground first.
            pieces.push_back(On(foot, PrimitiveMesh::Cube({0.12f, 0.025f, 0.275f}), {0, -0.08f, 0.05f}, 1));
        }
        return BodySlots::Garment("KneeBoots", std::move(pieces));
    }();
    return mesh;
}

std::vector<std::shared_ptr<engine::Material>> WearableModels::BootsMaterials() {
    return {CityMaterials::Plain("BootLeather", Color(0.35f, 0.2f, 0.1f), 0.4f),
            CityMaterials::Plain("BootSole", Color(0.06f, 0.05f, 0.05f), 0.1f)};
}

}  // namespace Content
