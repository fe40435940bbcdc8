/*
 * Splits a humanoid body into clothing slots, each drawn by its own skinned renderer, so that one
 * slot can be changed without the others. Bones decide which slot a drawn part belongs to; the
 * parts become one mesh per slot, built once and shared by all bodies, while the materials are
 * made anew from each look. Two orders hold this together: a mesh piece names its bone by number
 * in the bone list and its material by position in the slot's paint list. The stuff helper is
 * filled last, from the renderers and bones, and may also receive a default garment for each slot.
 */
#include "content/character/BodySlots.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/economy/StuffHelper.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using B = BipedBone;
using SkinSlot = Game::Items::SkinSlot;

// The look's colours and the face's own.
enum class Paint : int32_t { Skin = 0, Shirt, Trousers, Shoes, Hair, Eyes, Lips, Count };
// The colours of the look must come first in Paint and in the same order as LookColour, because
// values are converted between the two by number.
constexpr int32_t kPaintCount = int32_t(Paint::Count);
using Paints = std::array<std::shared_ptr<engine::Material>, kPaintCount>;

// Each call creates new materials, so two bodies with the same look can still be recoloured apart.
Paints MakePaints(const HumanoidLook& look) {
    static constexpr const char* names[kPaintCount] = {"Skin", "Shirt", "Trousers", "Shoes", "Hair", "Eyes", "Lips"};
    Paints paints;
    for (int32_t i = 0; i < kPaintCount; ++i) {
        const engine::Color colour = i < int32_t(LookColour::Count) ? HumanoidSkeleton::Colour(look, LookColour(i))
                                     : Paint(i) == Paint::Eyes  ? engine::Color(0.08f, 0.06f, 0.05f)
                                                                : engine::Color(0.62f, 0.32f, 0.3f);
        paints[size_t(i)] = engine::Material::Create("Standard");
        paints[size_t(i)]->SetName(names[i]);
        paints[size_t(i)]->SetMainColor(colour);
    }
    return paints;
}

// The slot that draws the plain body's part on a bone.
SkinSlot SlotOfBone(B bone) {
    switch (bone) {
        case B::Neck:
        case B::Head: return SkinSlot::Head;
        case B::Spine:
        case B::Spine1:
        case B::LClavicle:
        case B::RClavicle: return SkinSlot::Body;
        case B::LUpperArm:
        case B::RUpperArm: return SkinSlot::Arms;
        case B::LForearm:
        case B::RForearm: return SkinSlot::Forearms;
        case B::LHand:
        case B::RHand: return SkinSlot::Hands;
        case B::Pelvis:
        case B::LThigh:
        case B::RThigh: return SkinSlot::Thighs;
        case B::LCalf:
        case B::RCalf: return SkinSlot::Shins;
        // Catches the feet and toes, and also any bone added later without a case of its own.
        default: return SkinSlot::Foots;
    }
}

// One rigid shape of the body: its mesh is placed by offset in the space of the bone it moves
// with.
struct Piece {
    B bone;
    std::shared_ptr<engine::Mesh> mesh;
    Matrix4x4 offset;
    Paint paint;
};

Matrix4x4 At(const Vector3& p) { return Matrix4x4::TRS(p, Quaternion::Identity(), Vector3::One()); }

// Eyes, brows and a mouth on the head's front.
std::vector<Piece> FacePieces() {
    // Positions are relative to the head bone, with y up the head and z out of the face. The loop
    // mirrors eye and brow across x = 0, and the brows take the hair's paint so they follow its
    // colour.
    const auto eye = engine::PrimitiveMesh::Sphere(0.016f, 8, 6);
    const auto brow = engine::PrimitiveMesh::Cube(Vector3(0.036f, 0.009f, 0.012f));
    const auto mouth = engine::PrimitiveMesh::Cube(Vector3(0.042f, 0.009f, 0.012f));
    std::vector<Piece> face;
    for (float x : {-0.038f, 0.038f}) {
        face.push_back({B::Head, eye, At({x, 0.135f, 0.1f}), Paint::Eyes});
        face.push_back({B::Head, brow, At({x, 0.165f, 0.1f}), Paint::Hair});
    }
    face.push_back({B::Head, mouth, At({0, 0.07f, 0.108f}), Paint::Lips});
    return face;
}

std::vector<Piece> PiecesOf(SkinSlot slot) {
    if (slot == SkinSlot::Face) return FacePieces();
    std::vector<Piece> pieces;
    // The outer layers have no part of the plain body, so they start with no pieces.
    if (slot == SkinSlot::ExternalBody || slot == SkinSlot::ExternalFoots) return pieces;
    for (const DrawnPart& p : HumanoidSkeleton::DrawnParts())
        if (SlotOfBone(p.bone) == slot) pieces.push_back({p.bone, p.mesh, p.offset, Paint(int32_t(p.colour))});
    return pieces;
}

// A slot's paints in the order its pieces first use them.
std::vector<Paint> PaintsOf(SkinSlot slot) {
    // This order is the contract between a slot's mesh and its materials. The face's pieces use
    // Eyes, Hair, Eyes, Hair, Lips, giving the list Eyes, Hair, Lips and the piece indices 0, 1,
    // 0, 1, 2.
    std::vector<Paint> order;
    for (const Piece& p : PiecesOf(slot))
        if (std::find(order.begin(), order.end(), p.paint) == order.end()) order.push_back(p.paint);
    return order;
}

// A slot that is not in kSlots gives the index one past the end, where Mesh keeps its empty mesh.
size_t SlotIndex(SkinSlot slot) {
    for (size_t i = 0; i < std::size(BodySlots::kSlots); ++i)
        if (BodySlots::kSlots[i] == slot) return i;
    return std::size(BodySlots::kSlots);
}

std::vector<std::shared_ptr<engine::Material>> SlotMaterials(SkinSlot slot, const Paints& paints) {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (Paint p : PaintsOf(slot)) out.push_back(paints[size_t(p)]);
    return out;
}

// The new object joins the parent without keeping its world pose, so local is read in the parent's
// space and moves with it.
GameObject* Child(engine::Transform* parent, const std::string& name, const Vector3& local) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

// Looks the bone up by its path below the model's root. A missing bone is logged and returned as
// null, which callers must expect.
engine::Transform* BoneOf(GameObject& model, B bone) {
    engine::Transform* t = model.GetTransform()->Find(HumanoidSkeleton::Path(bone));
    if (!t) engine::Log::Errorf("{}: no bone {}", model.Name(), HumanoidSkeleton::Name(bone));
    return t;
}

}  // namespace

// These names also become the names of renderer objects, meshes and default garments, so a change
// here reaches anything that finds those by name.
std::string_view BodySlots::Name(SkinSlot slot) {
    switch (slot) {
        case SkinSlot::Head: return "Head";
        case SkinSlot::Face: return "Face";
        case SkinSlot::Body: return "Body";
        case SkinSlot::Arms: return "Arms";
        case SkinSlot::Forearms: return "Forearms";
        case SkinSlot::Hands: return "Hands";
        case SkinSlot::Thighs: return "Thighs";
        case SkinSlot::Shins: return "Shins";
        case SkinSlot::Foots: return "Foots";
        case SkinSlot::ExternalBody: return "ExternalBody";
        case SkinSlot::ExternalFoots: return "ExternalFoots";
        default: return "";
    }
}

std::shared_ptr<engine::Mesh> BodySlots::Garment(std::string_view name, std::vector<engine::MeshPiece> pieces) {
    auto mesh = std::make_shared<engine::Mesh>(std::string(name));
    mesh->SetPieces(std::move(pieces));
    return mesh;
}

// Built on the first call and kept for the life of the program. All bodies get the same mesh
// objects, so editing one in place would change everybody; a garment needs a mesh of its own.
const std::shared_ptr<engine::Mesh>& BodySlots::Mesh(SkinSlot slot) {
    static const auto meshes = [] {
        // One place more than there are slots, for the empty mesh that answers an unknown slot.
        std::array<std::shared_ptr<engine::Mesh>, std::size(kSlots) + 1> m;
        for (size_t i = 0; i < std::size(kSlots); ++i) {
            const std::vector<Paint> paints = PaintsOf(kSlots[i]);
            std::vector<engine::MeshPiece> pieces;
            for (const Piece& p : PiecesOf(kSlots[i])) {
                const auto at = std::find(paints.begin(), paints.end(), p.paint);
                // The bone's number serves as its index in the list from Bones, and the position
                // in paints as the index in the list from SlotMaterials. Reordering either list
                // alone would attach pieces to wrong bones or colour them wrongly.
                pieces.push_back({int32_t(p.bone), p.mesh, p.offset, int32_t(at - paints.begin())});
            }
            m[i] = Garment(std::string("Body") + std::string(Name(kSlots[i])), std::move(pieces));
        }
        m.back() = Garment("NoSlot", {});
        return m;
    }();
    return meshes[SlotIndex(slot)];
}

std::vector<std::shared_ptr<engine::Material>> BodySlots::Materials(SkinSlot slot, const HumanoidLook& look) {
    // Gives materials in the order the slot's mesh expects, but fresh ones: they are not those
    // that a body's renderers already hold.
    return SlotMaterials(slot, MakePaints(look));
}

std::vector<engine::Handle<engine::Transform>> BodySlots::Bones(GameObject& model) {
    std::vector<engine::Handle<engine::Transform>> bones;
    // Goes through the bones by number and adds an entry even for a missing one. Skipping it would
    // shift the bones after it and break the mesh pieces' indices.
    for (int32_t b = 0; b < kBipedBoneCount; ++b) bones.emplace_back(BoneOf(model, B(b)));
    return bones;
}

Game::Shop::SlotRenderer BodySlots::AddRenderers(GameObject& drawn, GameObject& model, const HumanoidLook& look) {
    // Made once for all slots, so slots that use the same paint, such as skin on two parts,
    // receive the same material object.
    const Paints paints = MakePaints(look);
    const std::vector<engine::Handle<engine::Transform>> bones = Bones(model);
    // The renderers hang under drawn, while the bones that move them are looked up in model; the
    // two may be different objects.
    std::array<engine::Handle<engine::SkinnedMeshRenderer>, std::size(kSlots)> made;
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        GameObject* go = Child(drawn.GetTransform(), std::string(Name(kSlots[i])), Vector3::Zero());
        auto* renderer = go->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->SetMeshBones(bones);
        renderer->SetRootBone(bones.front().Get());
        renderer->SetSharedMesh(Mesh(kSlots[i]));
        renderer->SetSharedMaterials(SlotMaterials(kSlots[i], paints));
        // Nothing is worn over the body until a garment fills these.
        if (Mesh(kSlots[i])->Pieces().empty()) renderer->SetEnabled(false);
        made[i] = renderer;
    }
    Game::Shop::SlotRenderer slots;
    // Fields are filled by position, so kSlots must list the slots in just this order. Inserting
    // one in the middle would hand each later field its neighbour's renderer.
    slots.HeadRenderer = made[0];
    slots.FaceRenderer = made[1];
    slots.BodyRenderer = made[2];
    slots.ArmsRenderer = made[3];
    slots.ForearmsRenderer = made[4];
    slots.HandsRenderer = made[5];
    slots.ThighsRenderer = made[6];
    slots.ShinsRenderer = made[7];
    slots.FootsRenderer = made[8];
    slots.ExternalBodyRenderer = made[9];
    slots.ExternalFootsRenderer = made[10];
    return slots;
}

Game::Shop::StuffHelper* BodySlots::AddStuffHelper(GameObject& model, GameObject& drawn, const HumanoidLook& look,
                                                   bool withDefaultClothes) {
    auto* helper = model.AddComponent<Game::Shop::StuffHelper>();
    // Comes before the default clothes, which take their materials from these renderers.
    helper->SlotRenderers = AddRenderers(drawn, model, look);
    // Describes one attachment point: the helper's field to fill, the name of the new object, the
    // bone it hangs on and its place in that bone's space.
    struct Point {
        engine::Handle<engine::Transform> Game::Shop::StuffHelper::*field;
        const char* name;
        B bone;
        Vector3 local;
    };
    // Crown of the head, the eyes, the face, the chest, the wrists, the knuckles, the palms, the toes.
    const Point points[] = {
        {&Game::Shop::StuffHelper::HatPlaceholder, "HatPlaceholder", B::Head, {0, 0.205f, -0.005f}},
        {&Game::Shop::StuffHelper::GlassPlaceholder, "GlassPlaceholder", B::Head, {0, 0.138f, 0.112f}},
        {&Game::Shop::StuffHelper::MaskPlaceholder, "MaskPlaceholder", B::Head, {0, 0.12f, 0.105f}},
        {&Game::Shop::StuffHelper::Bodyholder, "Bodyholder", B::Spine1, {0, 0.13f, 0}},
        {&Game::Shop::StuffHelper::LeftBraceletPlaceholder, "LeftBraceletPlaceholder", B::LForearm, {0, -0.22f, 0}},
        {&Game::Shop::StuffHelper::RightBraceletPlaceholder, "RightBraceletPlaceholder", B::RForearm, {0, -0.22f, 0}},
        {&Game::Shop::StuffHelper::LeftHucklePlaceholder, "LeftHucklePlaceholder", B::LHand, {0, -0.09f, 0.02f}},
        {&Game::Shop::StuffHelper::RightHucklePlaceholder, "RightHucklePlaceholder", B::RHand, {0, -0.09f, 0.02f}},
        {&Game::Shop::StuffHelper::LeftPalmPlaceholder, "LeftPalmPlaceholder", B::LHand, {0, -0.05f, 0}},
        {&Game::Shop::StuffHelper::RightPalmPlaceholder, "RightPalmPlaceholder", B::RHand, {0, -0.05f, 0}},
        {&Game::Shop::StuffHelper::LeftToePlaceholder, "LeftToePlaceholder", B::LToe, {0, 0, 0}},
        {&Game::Shop::StuffHelper::RightToePlaceholder, "RightToePlaceholder", B::RToe, {0, 0, 0}},
    };
    // The new object is a child of the bone, so whatever is attached to it follows the animation.
    // If the bone is missing, no object is made and the field keeps its initial value.
    for (const Point& p : points)
        if (engine::Transform* bone = BoneOf(model, p.bone))
            helper->*p.field = Child(bone, p.name, p.local)->GetTransform();
    // These fields point at the bones themselves and not at added children; a missing bone leaves
    // its field null.
    helper->LeftUpperArm = BoneOf(model, B::LUpperArm);
    helper->LeftForeArm = BoneOf(model, B::LForearm);
    helper->LeftHand = BoneOf(model, B::LHand);
    helper->RightUpperArm = BoneOf(model, B::RUpperArm);
    helper->RightForeArm = BoneOf(model, B::RForearm);
    helper->RightHand = BoneOf(model, B::RHand);
    helper->Head = BoneOf(model, B::Head);
    helper->Chest = BoneOf(model, B::Spine1);
    helper->Spine = BoneOf(model, B::Spine);
    // Without default clothes the helper still has its renderers, placeholders and bones, but no
    // garment is added to DefaultClotheses here.
    if (!withDefaultClothes) return helper;

    // The hero's own look, slot by slot, sharing the renderers' materials.
    GameObject* holder = Child(model.GetTransform(), kDefaultClothesName, Vector3::Zero());
    // One garment per slot, the empty outer layers included, so each slot has an entry to go back
    // to when something worn there is taken off.
    for (SkinSlot slot : kSlots) {
        GameObject* go = Child(holder->GetTransform(), "Default" + std::string(Name(slot)), Vector3::Zero());
        auto* clothes = go->AddComponent<Game::Items::GameItemClothes>();
        clothes->OccupiedSlots = {slot};
        // The garment's mesh and its materials must come from the same slot, since the mesh refers
        // to materials by position.
        clothes->SkinMesh = Mesh(slot);
        if (engine::SkinnedMeshRenderer* r = helper->SlotRenderers.GetRenderer(slot).Get())
            clothes->SkinMaterials = r->SharedMaterials();
        // True for the outer layers, which have nothing to draw, in step with their renderers
        // being switched off above.
        clothes->HideByDefault = Mesh(slot)->Pieces().empty();
        clothes->ShopVariables.Name = std::string(Name(slot));
        clothes->ShopVariables.HideInShop = true;
        helper->DefaultClotheses.emplace_back(clothes);
    }
    return helper;
}

}  // namespace Content
