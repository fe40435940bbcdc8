/*
 * Defines the biped as two constant tables, one of bones and one of drawn primitives, and builds
 * models from them. The bone table gives names, parents and local offsets, from which paths,
 * model-space positions and the transform hierarchy are derived. BuildModel creates the bones
 * first, then one skinned renderer whose parts look those bones up by path, then the animator with
 * its avatar. Paths, meshes and drawn parts are computed once and shared by all models, while
 * materials are made per model from its look.
 */
#include "content/animation/HumanoidSkeleton.h"

#include <array>

#include "content/animation/HumanoidBoneMap.h"
#include "engine/animation/Animator.h"
#include "engine/math/Matrix4x4.h"
#include "engine/object/Objects.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Content {

using engine::Vector3;

namespace {

// One row per bone, indexed by the BipedBone value, so rows have to stay in the order of the enum.
// A parent's row must also come before its children's, because BuildBones creates bones in a
// single pass. A forgotten last row would still compile and leave a nameless bone under Root.
struct BoneInfo {
    std::string_view name;
    BipedBone parent;
    Vector3 offset;
};

// The thighs hang from the spine bone, as the game's hips lookup expects.
constexpr BoneInfo kBones[kBipedBoneCount] = {
    {"Bip001", BipedBone::Root, {0, HumanoidSkeleton::kHipHeight, 0}},
    {"Bip001 Pelvis", BipedBone::Root, {0, 0, 0}},
    {"Bip001 Spine", BipedBone::Pelvis, {0, 0.08f, 0}},
    {"Bip001 Spine1", BipedBone::Spine, {0, 0.2f, 0}},
    {"Bip001 Neck", BipedBone::Spine1, {0, 0.25f, 0}},
    {"Bip001 Head", BipedBone::Neck, {0, 0.1f, 0}},
    {"Bip001 HeadNub", BipedBone::Head, {0, 0.24f, 0}},
    {"Bip001 L Clavicle", BipedBone::Neck, {-0.04f, -0.03f, 0}},
    {"Bip001 L UpperArm", BipedBone::LClavicle, {-0.15f, 0, 0}},
    {"Bip001 L Forearm", BipedBone::LUpperArm, {0, -0.28f, 0}},
    {"Bip001 L Hand", BipedBone::LForearm, {0, -0.25f, 0}},
    {"Bip001 R Clavicle", BipedBone::Neck, {0.04f, -0.03f, 0}},
    {"Bip001 R UpperArm", BipedBone::RClavicle, {0.15f, 0, 0}},
    {"Bip001 R Forearm", BipedBone::RUpperArm, {0, -0.28f, 0}},
    {"Bip001 R Hand", BipedBone::RForearm, {0, -0.25f, 0}},
    {"Bip001 L Thigh", BipedBone::Spine, {-0.1f, -0.1f, 0}},
    {"Bip001 L Calf", BipedBone::LThigh, {0, -0.45f, 0}},
    {"Bip001 L Foot", BipedBone::LCalf, {0, -0.44f, 0}},
    {"Bip001 L Toe0", BipedBone::LFoot, {0, -0.07f, 0.13f}},
    {"Bip001 R Thigh", BipedBone::Spine, {0.1f, -0.1f, 0}},
    {"Bip001 R Calf", BipedBone::RThigh, {0, -0.45f, 0}},
    {"Bip001 R Foot", BipedBone::RCalf, {0, -0.44f, 0}},
    {"Bip001 R Toe0", BipedBone::RFoot, {0, -0.07f, 0.13f}},
};

// Builds each path by walking from the bone up to Root and putting each parent's name in front.
// LThigh goes through Spine and Pelvis and gives "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001
// L Thigh". Done once, so Path can hand out references that stay valid.
const std::array<std::string, kBipedBoneCount>& Paths() {
    static const std::array<std::string, kBipedBoneCount> paths = [] {
        std::array<std::string, kBipedBoneCount> p;
        for (int32_t i = 0; i < kBipedBoneCount; ++i) {
            std::string path(kBones[i].name);
            // Root is its own parent, so the walk has to stop at index 0; following parents any
            // further would never end. For Root itself the body doesn't run and the path is just
            // its name.
            for (int32_t b = i; b != 0;) {
                b = int32_t(kBones[b].parent);
                path = std::string(kBones[b].name) + "/" + path;
            }
            p[size_t(i)] = std::string(HumanoidSkeleton::kRigName) + "/" + path;
        }
        return p;
    }();
    return paths;
}

// Mixes the bits of x and maps the result to 0 to 1, both ends included. The unsigned products
// wrap, which is intended here, and the same x gives the same value on each run.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Keeps 24 bits because a float holds integers of that size exactly.
    return float(x & 0xffffff) / float(0xffffff);
}

}  // namespace

// Feeds the hash a different number for each attribute, so that one person's colours don't all
// move together. Skin and hair come from short lists, while the clothes take a random hue at a
// fixed saturation. Large seeds wrap in the unsigned arithmetic and stay valid.
HumanoidLook HumanoidLook::FromSeed(uint32_t seed) {
    static constexpr engine::Color skins[] = {
        {0.95f, 0.8f, 0.68f}, {0.87f, 0.69f, 0.55f}, {0.7f, 0.5f, 0.36f}, {0.45f, 0.3f, 0.2f}};
    static constexpr engine::Color hairs[] = {
        {0.1f, 0.07f, 0.05f}, {0.35f, 0.22f, 0.1f}, {0.8f, 0.65f, 0.35f}, {0.55f, 0.55f, 0.55f}};
    HumanoidLook l;
    // The hash can return exactly 1, which gives index 4; the remainder brings it back to 0 and
    // keeps the read inside the list.
    l.skin = skins[uint32_t(Hash01(seed * 3 + 1) * 4) % 4];
    l.hair = hairs[uint32_t(Hash01(seed * 3 + 2) * 4) % 4];
    l.shirt = engine::Color::HSVToRGB(Hash01(seed * 7 + 3), 0.55f, 0.75f);
    // The third argument varies brightness from 0.25 to 0.55, so trousers stay darker than the
    // shirt's fixed 0.75.
    l.trousers = engine::Color::HSVToRGB(Hash01(seed * 7 + 4), 0.35f, 0.25f + 0.3f * Hash01(seed + 9));
    l.shoes = engine::Color::HSVToRGB(Hash01(seed * 7 + 5), 0.3f, 0.15f);
    return l;
}

// These lookups index the tables directly, so the argument has to be a real bone; Count lies one
// past the end.
std::string_view HumanoidSkeleton::Name(BipedBone b) { return kBones[int32_t(b)].name; }
const std::string& HumanoidSkeleton::Path(BipedBone b) { return Paths()[size_t(b)]; }
BipedBone HumanoidSkeleton::Parent(BipedBone b) { return kBones[int32_t(b)].parent; }
Vector3 HumanoidSkeleton::RestPosition(BipedBone b) { return kBones[int32_t(b)].offset; }

// Adding up offsets is enough because rest rotations are all identity; with a rotated bone this
// sum would be wrong. LFoot has y = 1.0 + 0 + 0.08 - 0.1 - 0.45 - 0.44 = 0.09, and its foot box,
// 0.09 high and centred 0.045 below the bone, puts the sole at 0.
Vector3 HumanoidSkeleton::ModelPosition(BipedBone b) {
    Vector3 p = kBones[int32_t(b)].offset;
    for (int32_t i = int32_t(b); i != 0;) {
        i = int32_t(kBones[i].parent);
        p += kBones[i].offset;
    }
    return p;
}

// Creates the hierarchy in table order and remembers each transform by bone index, so that a child
// can find its parent without a search.
engine::Transform* HumanoidSkeleton::BuildBones(engine::GameObject& root) {
    engine::GameObject* rig = engine::GameObject::Create(std::string(kRigName));
    rig->GetTransform()->SetParent(root.GetTransform(), false);
    std::array<engine::Transform*, kBipedBoneCount> made{};
    for (int32_t i = 0; i < kBipedBoneCount; ++i) {
        engine::GameObject* g = engine::GameObject::Create(std::string(kBones[i].name));
        // Root names itself as parent, and its own slot is still null at this point, so it is hung
        // under the rig instead.
        engine::Transform* parent = i == 0 ? rig->GetTransform() : made[size_t(kBones[i].parent)];
        g->GetTransform()->SetParent(parent, false);
        g->GetTransform()->SetLocalPosition(kBones[i].offset);
        made[size_t(i)] = g->GetTransform();
    }
    return rig->GetTransform();
}

namespace {

// Repeats the LookColour values, so a slot can be cast to a LookColour and either one serves as
// the index of a material in AddDrawnParts.
enum Slot : int32_t {
    kSkin = int32_t(LookColour::Skin),
    kShirt = int32_t(LookColour::Shirt),
    kTrousers = int32_t(LookColour::Trousers),
    kShoes = int32_t(LookColour::Shoes),
    kHair = int32_t(LookColour::Hair),
    kSlotCount = int32_t(LookColour::Count)
};

struct Part {
    BipedBone bone;
    enum Shape { Box, Capsule, Sphere } shape;
    Vector3 size;    // box extents; capsule (radius, height, -); sphere (radius, -, -)
    Vector3 offset;  // centre in the bone's space
    // Stretches a sphere into an ellipsoid. The skull's 0.11 radius scaled by 1.1 reaches y = 0.11
    // + 0.121 = 0.231, and the hair's 0.115 scaled by 0.7 reaches 0.16 + 0.0805 = 0.2405, so the
    // hair just covers the top.
    Vector3 scale;   // applied to the shape
    Slot slot;
};

// Jointed limbs, a torso in a shirt, a head with hair, trousers and shoes.
const Part kParts[] = {
    {BipedBone::Pelvis, Part::Box, {0.32f, 0.16f, 0.2f}, {0, 0.02f, 0}, {1, 1, 1}, kTrousers},
    {BipedBone::Spine, Part::Box, {0.33f, 0.22f, 0.19f}, {0, 0.1f, 0}, {1, 1, 1}, kShirt},
    {BipedBone::Spine1, Part::Box, {0.4f, 0.27f, 0.22f}, {0, 0.13f, 0}, {1, 1, 1}, kShirt},
    {BipedBone::Neck, Part::Capsule, {0.05f, 0.14f, 0}, {0, 0.05f, 0}, {1, 1, 1}, kSkin},
    {BipedBone::Head, Part::Sphere, {0.11f, 0, 0}, {0, 0.11f, 0.01f}, {0.9f, 1.1f, 1}, kSkin},
    {BipedBone::Head, Part::Sphere, {0.115f, 0, 0}, {0, 0.16f, -0.01f}, {0.92f, 0.7f, 1.02f}, kHair},
    {BipedBone::Head, Part::Box, {0.04f, 0.03f, 0.02f}, {0, 0.1f, 0.11f}, {1, 1, 1}, kSkin},  // nose
    {BipedBone::LClavicle, Part::Capsule, {0.05f, 0.16f, 0}, {-0.07f, 0, 0}, {1, 1, 1}, kShirt},
    {BipedBone::RClavicle, Part::Capsule, {0.05f, 0.16f, 0}, {0.07f, 0, 0}, {1, 1, 1}, kShirt},
    {BipedBone::LUpperArm, Part::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, {1, 1, 1}, kShirt},
    {BipedBone::RUpperArm, Part::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, {1, 1, 1}, kShirt},
    {BipedBone::LForearm, Part::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, {1, 1, 1}, kSkin},
    {BipedBone::RForearm, Part::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, {1, 1, 1}, kSkin},
    {BipedBone::LHand, Part::Box, {0.05f, 0.1f, 0.035f}, {0, -0.05f, 0}, {1, 1, 1}, kSkin},
    {BipedBone::RHand, Part::Box, {0.05f, 0.1f, 0.035f}, {0, -0.05f, 0}, {1, 1, 1}, kSkin},
    {BipedBone::LThigh, Part::Capsule, {0.075f, 0.46f, 0}, {0, -0.21f, 0}, {1, 1, 1}, kTrousers},
    {BipedBone::RThigh, Part::Capsule, {0.075f, 0.46f, 0}, {0, -0.21f, 0}, {1, 1, 1}, kTrousers},
    {BipedBone::LCalf, Part::Capsule, {0.06f, 0.45f, 0}, {0, -0.21f, 0}, {1, 1, 1}, kTrousers},
    {BipedBone::RCalf, Part::Capsule, {0.06f, 0.45f, 0}, {0, -0.21f, 0}, {1, 1, 1}, kTrousers},
    {BipedBone::LFoot, Part::Box, {0.1f, 0.09f, 0.24f}, {0, -0.045f, 0.05f}, {1, 1, 1}, kShoes},
    {BipedBone::RFoot, Part::Box, {0.1f, 0.09f, 0.24f}, {0, -0.045f, 0.05f}, {1, 1, 1}, kShoes},
};

// Reads size according to the shape: three extents for a box, x and y for a capsule, x alone for a
// sphere.
std::shared_ptr<engine::Mesh> MeshOf(const Part& p) {
    switch (p.shape) {
        case Part::Box: return engine::PrimitiveMesh::Cube(p.size);
        case Part::Capsule: return engine::PrimitiveMesh::Capsule(p.size.x, p.size.y, 12, 8);
        case Part::Sphere: return engine::PrimitiveMesh::Sphere(p.size.x, 14, 10);
    }
    // Reached only by a value outside the enum; it still yields a mesh.
    return engine::PrimitiveMesh::Cube(p.size);
}

// Meshes are the same for everybody; built once.
const std::vector<std::shared_ptr<engine::Mesh>>& PartMeshes() {
    // Keeps the order of kParts, which lets DrawnParts pair mesh i with part i.
    static const std::vector<std::shared_ptr<engine::Mesh>> meshes = [] {
        std::vector<std::shared_ptr<engine::Mesh>> m;
        for (const Part& p : kParts) m.push_back(MeshOf(p));
        return m;
    }();
    return meshes;
}

}  // namespace

// Joins the part table with the shared meshes once. Callers get shared pointers to the same
// meshes, so changing one would change all humanoids.
const std::vector<DrawnPart>& HumanoidSkeleton::DrawnParts() {
    static const std::vector<DrawnPart> parts = [] {
        std::vector<DrawnPart> out;
        const auto& meshes = PartMeshes();
        for (size_t i = 0; i < std::size(kParts); ++i) {
            const Part& p = kParts[i];
            // The rotation is fixed to identity: a part can be shifted and scaled on its bone but
            // not turned.
            out.push_back({p.bone, meshes[i], engine::Matrix4x4::TRS(p.offset, engine::Quaternion::Identity(), p.scale),
                           LookColour(p.slot)});
        }
        return out;
    }();
    return parts;
}

engine::Color HumanoidSkeleton::Colour(const HumanoidLook& look, LookColour colour) {
    switch (colour) {
        case LookColour::Skin: return look.skin;
        case LookColour::Shirt: return look.shirt;
        case LookColour::Trousers: return look.trousers;
        case LookColour::Shoes: return look.shoes;
        case LookColour::Hair: return look.hair;
        // Count is no colour; it leaves the switch and gets skin, as does a value cast from
        // outside the enum.
        case LookColour::Count: break;
    }
    return look.skin;
}

// Puts one renderer on holder and binds its parts to the bones of model, which may be a different
// object. BuildBones must have run on model before, since the rig and its bones are looked up
// here.
void HumanoidSkeleton::AddDrawnParts(engine::GameObject& holder, engine::GameObject& model, const HumanoidLook& look) {
    engine::Transform* rig = model.GetTransform()->Find(kRigName);
    auto* renderer = holder.AddComponent<engine::SkinnedMeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> materials;
    // Colours and names are listed in Slot order. A part refers to its material by position, so
    // swapping two entries here would dress the wrong parts.
    const engine::Color colours[kSlotCount] = {look.skin, look.shirt, look.trousers, look.shoes, look.hair};
    static constexpr const char* names[kSlotCount] = {"Skin", "Shirt", "Trousers", "Shoes", "Hair"};
    for (int32_t s = 0; s < kSlotCount; ++s) {
        auto m = engine::Material::Create("Standard");
        m->SetName(names[s]);
        m->SetMainColor(colours[s]);
        materials.push_back(std::move(m));
    }
    renderer->SetSharedMaterials(std::move(materials));
    // The bare name is enough because Bip001 is a direct child of the rig; other bones need their
    // full path.
    renderer->SetRootBone(rig->Find(std::string(Name(BipedBone::Root))));
    for (const DrawnPart& p : DrawnParts())
        renderer->AddPart(model.GetTransform()->Find(Path(p.bone)), p.mesh, p.offset, int32_t(p.colour));
}

// The bones have to come first, because the drawn parts look them up. Root serves as both holder
// and model here.
void HumanoidSkeleton::BuildModel(engine::GameObject& root, const HumanoidLook& look) {
    BuildBones(root);
    AddDrawnParts(root, root, look);
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetAvatar(Avatar());
}

void HumanoidSkeleton::RegisterTemplate() {
    // Passes no look, so instances of the template wear the default colours.
    engine::Templates::Register(std::string(kTemplateName), [](engine::GameObject& root) { BuildModel(root); });
}

std::shared_ptr<const engine::Avatar> HumanoidSkeleton::Avatar() { return HumanoidBoneMap::Avatar(); }

}  // namespace Content
