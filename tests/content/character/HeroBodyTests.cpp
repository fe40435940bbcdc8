// The hero drawn per wearable slot: the plain body split into the slot renderers without a
// part lost, the attachment points on their bones, his own look as default clothes, a ragdoll
// dressed the same way, and garments that cover exactly the slots they take.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/character/BodySlots.h"
#include "content/character/PlayerBody.h"
#include "content/economy/WearableModels.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/economy/StuffHelper.h"
#include "game/player/Player.h"
#include "game/player/RenderAlpha.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::BipedBone;
using Content::BodySlots;
using Content::HumanoidSkeleton;
using engine::GameObject;
using engine::SkinnedMeshRenderer;
using Game::Items::SkinSlot;
using Game::Shop::StuffHelper;

class HeroBody : public bodytest::HumanBodyTest {
protected:
    // Registers the templates on each call, so a test can ask for one without depending on another
    // test having run first. The result is the shared template itself, not a placed copy, so tests
    // should only read it.
    static GameObject* Template(std::string_view name) {
        Content::PlayerBody::RegisterTemplates();
        return engine::Templates::Get(name).Get();
    }
    // The bones a slot renderer's pieces ride.
    static std::set<std::string> BonesOf(const SkinnedMeshRenderer& r) {
        // A piece names its bone by index into the renderer's own bone list, and at() throws on an
        // index outside that list instead of reading past it. Several pieces on one bone merge
        // into a single name.
        std::set<std::string> bones;
        for (const engine::MeshPiece& p : r.SharedMesh()->Pieces())
            bones.insert(r.MeshBones().at(size_t(p.bone)).Get()->GetGameObject()->Name());
        return bones;
    }
};

TEST_F(HeroBody, ThePlainBodyIsSplitIntoTheSlotRenderersWithoutAPartLost) {
    for (std::string_view name : {Content::PlayerBody::kTemplateName, Content::PlayerBody::kRagdollName}) {
        GameObject* model = Template(name);
        auto* helper = model->GetComponent<StuffHelper>();
        ASSERT_NE(helper, nullptr) << name;
        engine::Transform* drawn = model->GetTransform()->Find("Model");
        ASSERT_NE(drawn, nullptr);
        // Totals the pieces over the slots for comparison with the skeleton's drawn parts, so a
        // part dropped in the split or given to two slots changes the sum.
        size_t pieces = 0;
        for (SkinSlot slot : BodySlots::kSlots) {
            SkinnedMeshRenderer* r = helper->SlotRenderers.GetRenderer(slot).Get();
            ASSERT_NE(r, nullptr) << BodySlots::Name(slot);
            EXPECT_EQ(r->GetTransform()->Parent(), drawn);
            EXPECT_EQ(r->GetGameObject()->Name(), BodySlots::Name(slot));
            // The two external slots have nothing to draw on the plain body: their renderers must
            // exist, but switched off and with a mesh that has no pieces.
            const bool external = slot == SkinSlot::ExternalBody || slot == SkinSlot::ExternalFoots;
            EXPECT_EQ(r->Enabled(), !external) << BodySlots::Name(slot);
            EXPECT_EQ(r->SharedMesh()->Pieces().empty(), external);
            // Face is left out because the other slots must already account for each drawn part.
            // It has pieces of its own, so adding them would overshoot the total.
            if (slot != SkinSlot::Face) pieces += r->SharedMesh()->Pieces().size();
        }
        EXPECT_EQ(pieces, HumanoidSkeleton::DrawnParts().size()) << name;
    }
    const auto* helper = Template(Content::PlayerBody::kTemplateName)->GetComponent<StuffHelper>();
    // The sets are compared whole, so a slot fails on an extra bone as well as on a missing one.
    // Arms, for example, may ride the upper arm bones only, and a forearm piece there would be an
    // error.
    const struct {
        SkinSlot slot;
        std::set<std::string> bones;
    } slots[] = {
        {SkinSlot::Head, {"Bip001 Neck", "Bip001 Head"}},
        {SkinSlot::Face, {"Bip001 Head"}},
        {SkinSlot::Arms, {"Bip001 L UpperArm", "Bip001 R UpperArm"}},
        {SkinSlot::Hands, {"Bip001 L Hand", "Bip001 R Hand"}},
        {SkinSlot::Thighs, {"Bip001 Pelvis", "Bip001 L Thigh", "Bip001 R Thigh"}},
        {SkinSlot::Foots, {"Bip001 L Foot", "Bip001 R Foot"}},
    };
    for (const auto& s : slots)
        EXPECT_EQ(BonesOf(*helper->SlotRenderers.GetRenderer(s.slot).Get()), s.bones) << BodySlots::Name(s.slot);
}

TEST_F(HeroBody, TheAttachmentPointsSitOnTheirBonesAndTheLookIsTheDefaultClothes) {
    GameObject* model = Template(Content::PlayerBody::kTemplateName);
    auto* helper = model->GetComponent<StuffHelper>();
    // Each slot is paired with the object name and the bone it must hang from. Several points
    // share a bone, such as the hat, glasses and mask on the head, or the huckle and palm of one
    // hand.
    const struct {
        SkinSlot slot;
        const char* name;
        BipedBone bone;
    } points[] = {{SkinSlot::Hat, "HatPlaceholder", BipedBone::Head},
                  {SkinSlot::Glass, "GlassPlaceholder", BipedBone::Head},
                  {SkinSlot::Mask, "MaskPlaceholder", BipedBone::Head},
                  {SkinSlot::AddBody, "Bodyholder", BipedBone::Spine1},
                  {SkinSlot::LeftBracelet, "LeftBraceletPlaceholder", BipedBone::LForearm},
                  {SkinSlot::RightBracelet, "RightBraceletPlaceholder", BipedBone::RForearm},
                  {SkinSlot::LeftHuckle, "LeftHucklePlaceholder", BipedBone::LHand},
                  {SkinSlot::RightHuckle, "RightHucklePlaceholder", BipedBone::RHand},
                  {SkinSlot::LeftPalm, "LeftPalmPlaceholder", BipedBone::LHand},
                  {SkinSlot::RightPalm, "RightPalmPlaceholder", BipedBone::RHand},
                  {SkinSlot::LeftToe, "LeftToePlaceholder", BipedBone::LToe},
                  {SkinSlot::RightToe, "RightToePlaceholder", BipedBone::RToe}};
    for (const auto& p : points) {
        engine::Transform* t = helper->GetPlaceholder(p.slot).Get();
        ASSERT_NE(t, nullptr) << p.name;
        EXPECT_EQ(t->GetGameObject()->Name(), p.name);
        // The bone is found by its full path from the model's root, so a point with the right name
        // on the wrong bone still fails.
        EXPECT_EQ(t->Parent(), model->GetTransform()->Find(HumanoidSkeleton::Path(p.bone))) << p.name;
    }
    // The hat sits on the crown, above the eyes the glasses cover.
    EXPECT_GT(helper->HatPlaceholder.Get()->Position().y, helper->GlassPlaceholder.Get()->Position().y + 0.05f);
    EXPECT_EQ(helper->Head.Get(), model->GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::Head)));
    EXPECT_EQ(helper->RightHand.Get(), model->GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::RHand)));

    // One default garment for each slot, the empty external ones included.
    ASSERT_EQ(helper->DefaultClotheses.size(), std::size(BodySlots::kSlots));
    for (const auto& handle : helper->DefaultClotheses) {
        const Game::Items::GameItemClothes* c = handle.Get();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->OccupiedSlots.size(), 1u);
        // The renderer is found through the slot the garment occupies, so the order of the default
        // list doesn't matter.
        const SkinnedMeshRenderer* r = helper->SlotRenderers.GetRenderer(c->OccupiedSlots[0]).Get();
        EXPECT_EQ(c->SkinMesh, r->SharedMesh());
        EXPECT_EQ(c->SkinMaterials, r->SharedMaterials());
        EXPECT_FALSE(c->OnlyChangeMat);
        // A default garment mirrors its renderer's state: the one for ExternalBody is hidden
        // because that renderer is off, the one for Head is not.
        EXPECT_EQ(c->HideByDefault, !r->Enabled());
    }
    // The ragdoll takes its clothes from its body; it has the points and renderers itself.
    const auto* ragdoll = Template(Content::PlayerBody::kRagdollName)->GetComponent<StuffHelper>();
    EXPECT_TRUE(ragdoll->DefaultClotheses.empty());
    EXPECT_NE(ragdoll->HatPlaceholder.Get(), nullptr);
    EXPECT_EQ(model->GetComponent<Game::Character::Player>()->Ragdoll.Get(),
              Template(Content::PlayerBody::kRagdollName));
}

TEST_F(HeroBody, APlacedHeroHidesAndShowsEverySlotAndKeepsTheEmptyOnesOff) {
    // Place puts a copy into the world, unlike the tests that inspect the template.
    GameObject* body = Content::PlayerBody::Place(engine::Vector3::Zero(), engine::Quaternion::Identity());
    Frames(2);
    auto* alpha = body->GetComponent<Game::Character::RenderAlpha>();
    EXPECT_EQ(alpha->rd.size(), std::size(BodySlots::kSlots));
    auto* helper = body->GetComponent<StuffHelper>();
    // Copies of the template point at their own renderers and bones.
    SkinnedMeshRenderer* head = helper->SlotRenderers.HeadRenderer.Get();
    // If the copy still referred to the template's renderers or bones, fading or posing this hero
    // would act on the template instead.
    EXPECT_TRUE(head->GetTransform()->IsChildOf(body->GetTransform()));
    EXPECT_TRUE(head->MeshBones().front().Get()->IsChildOf(body->GetTransform()));
    alpha->AlphaChange(0);
    EXPECT_FALSE(head->GetGameObject()->ActiveInHierarchy());
    alpha->AlphaChange(1);
    EXPECT_TRUE(head->GetGameObject()->ActiveInHierarchy());
    // Full alpha brings back the slot objects but must not enable a renderer that was off. Object
    // activity and the renderer's enabled flag are separate, which is why the head is checked by
    // the first and this slot by the second.
    EXPECT_FALSE(helper->SlotRenderers.ExternalBodyRenderer.Get()->Enabled());
}

TEST_F(HeroBody, AGarmentCoversTheBonesOfExactlyTheSlotsItTakes) {
    const auto* helper = Template(Content::PlayerBody::kTemplateName)->GetComponent<StuffHelper>();
    // The order of the slots matters: the garment is drawn by the renderer of the first one, so
    // the boots are checked against the bone list of Foots, not Shins.
    const struct {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        size_t materials;
        std::vector<SkinSlot> slots;
    } garments[] = {{"jacket", Content::WearableModels::JacketMesh(), Content::WearableModels::JacketMaterials().size(),
                     {SkinSlot::Body, SkinSlot::Arms}},
                    {"boots", Content::WearableModels::BootsMesh(), Content::WearableModels::BootsMaterials().size(),
                     {SkinSlot::Foots, SkinSlot::Shins}}};
    for (const auto& g : garments) {
        // The union of the bones under the slots taken; for the jacket, those of Body and Arms
        // together.
        std::set<std::string> covered;
        for (SkinSlot slot : g.slots) {
            const auto bones = BonesOf(*helper->SlotRenderers.GetRenderer(slot).Get());
            covered.insert(bones.begin(), bones.end());
        }
        // Shown on the first slot's renderer, over the same bones.
        SkinnedMeshRenderer* first = helper->SlotRenderers.GetRenderer(g.slots[0]).Get();
        std::set<std::string> worn;
        for (const engine::MeshPiece& p : g.mesh->Pieces()) {
            // The garment's bone indices are resolved in the first slot's renderer, so its mesh
            // must be built for that bone list. An index beyond the list throws.
            worn.insert(first->MeshBones().at(size_t(p.bone)).Get()->GetGameObject()->Name());
            // Indices count from 0, so a garment with two materials may use 0 and 1.
            EXPECT_LT(size_t(p.materialIndex), g.materials) << g.name;
        }
        // A bone missing here would leave part of a taken slot uncovered, and an extra one would
        // reach beyond the slots the garment claims.
        EXPECT_EQ(worn, covered) << g.name;
    }
}

}  // namespace
