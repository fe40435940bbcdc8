// The looks of the city's people: what tells the groups apart, the ragdoll of each look drawn
// exactly as its body, and bad input answered with a logged error.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidRagdoll.h"
#include "content/npc/NpcLooks.h"
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/GameLayers.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::HumanoidSkeleton;
using Content::NpcGroup;
using Content::NpcHeadwear;
using Content::NpcLegs;
using Content::NpcLook;
using Content::NpcLooks;
using Content::NpcTop;
using engine::Color;
using engine::GameObject;
using engine::SkinnedMeshRenderer;

// Checks the tables of looks and the models built from them. The first test walks the tables and
// holds clothes, headwear and colours against rules for each group, using the small colour
// predicates below. The second builds a body and fetches the ragdoll for every look, flattens both
// into lists of drawn parts and compares them entry by entry. The last feeds in bad groups and a
// model without bones, and counts the errors logged. Looks and templates are compared by address,
// so each must stay one lasting object.
class NpcLooksTest : public bodytest::HumanBodyTest {};

// Strong red with little of the rest: 0.7, 0.1, 0.1 passes, while an orange of 0.7, 0.3, 0.1 does
// not.
bool Reddish(const Color& c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; }
// Blue must lead both others by more than 0.1 and still be dark: 0.1, 0.12, 0.3 passes, and 0.2,
// 0.3, 0.8 is too bright.
bool DarkBlue(const Color& c) { return c.b > c.r + 0.1f && c.b > c.g + 0.1f && c.b < 0.45f; }
// Alpha is left out, and the small tolerance absorbs rounding.
bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

TEST_F(NpcLooksTest, TheGroupsAreToldApartByWhatTheyWear) {
    const auto& civilians = NpcLooks::Looks(NpcGroup::Civilian);
    const auto& gang = NpcLooks::Looks(NpcGroup::Gang);
    const auto& police = NpcLooks::Looks(NpcGroup::Police);
    // The checks further down compare with the first entry, so an empty table has to stop the test
    // here.
    ASSERT_FALSE(gang.empty());
    ASSERT_FALSE(police.empty());

    // Men and women in varied outfits, none dressed like the gang or the police.
    int men = 0, women = 0;
    // Sets keep each value once, so their size counts different garments and not people.
    std::set<int> tops, legs;
    for (const NpcLook& l : civilians) {
        SCOPED_TRACE(l.name);
        (l.woman ? women : men)++;
        tops.insert(int(l.top));
        legs.insert(int(l.legs));
        EXPECT_NE(l.group, NpcGroup::Gang);
        EXPECT_FALSE(Reddish(l.colours.shirt) || Reddish(l.accent));
        EXPECT_FALSE(DarkBlue(l.colours.shirt));
        EXPECT_TRUE(l.headwear != NpcHeadwear::Bandana && l.headwear != NpcHeadwear::Hood &&
                    l.headwear != NpcHeadwear::PeakedCap);
        EXPECT_NE(l.top, NpcTop::Uniform);
    }
    EXPECT_GE(men, 3);
    EXPECT_GE(women, 3);
    EXPECT_GE(tops.size(), 2u);
    EXPECT_TRUE(legs.count(int(NpcLegs::Skirt)) && legs.count(int(NpcLegs::Trousers)));

    // Every gang member shows the gang's one red on the head: a bandana or a hood up.
    for (const NpcLook& l : gang) {
        SCOPED_TRACE(l.name);
        // The place of the red depends on the headwear: a bandana takes the accent colour, while a
        // hood is part of the top and takes the shirt's.
        const bool bandana = l.headwear == NpcHeadwear::Bandana && Reddish(l.accent);
        const bool hood = l.headwear == NpcHeadwear::Hood && Reddish(l.colours.shirt);
        EXPECT_TRUE(bandana || hood);
        // Each member's red is compared with that of the first member, which is picked by the
        // first one's own headwear. A hooded member's shirt may thus be held against a bandana's
        // accent.
        EXPECT_TRUE(Same(bandana ? l.accent : l.colours.shirt, gang.front().headwear == NpcHeadwear::Bandana
                                                                    ? gang.front().accent
                                                                    : gang.front().colours.shirt));
    }
    // The police alike: the dark-blue uniform and the peaked cap.
    for (const NpcLook& l : police) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.top, NpcTop::Uniform);
        EXPECT_EQ(l.headwear, NpcHeadwear::PeakedCap);
        EXPECT_TRUE(DarkBlue(l.colours.shirt));
        EXPECT_TRUE(Same(l.colours.shirt, police.front().colours.shirt));
    }

    // Names are unique (they name the ragdoll templates) and find their look; picking wraps.
    std::set<std::string> names;
    for (NpcGroup g : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police})
        for (const NpcLook& l : NpcLooks::Looks(g)) {
            // One set serves all three groups, so a name may not return in another group either.
            EXPECT_TRUE(names.insert(l.name).second) << l.name;
            // The address must match: the search hands back the table's own entry, not a copy.
            EXPECT_EQ(NpcLooks::Find(l.name), &l);
            EXPECT_EQ(l.group, g) << l.name;
        }
    EXPECT_EQ(NpcLooks::Find("Nobody"), nullptr);
    // The two picks lie one table length apart. With four looks, 1 and 5 would both land on entry
    // 1.
    EXPECT_EQ(&NpcLooks::Pick(NpcGroup::Gang, 1), &NpcLooks::Pick(NpcGroup::Gang, uint32_t(1 + gang.size())));
    EXPECT_NE(&NpcLooks::Pick(NpcGroup::Civilian, 0), &NpcLooks::Pick(NpcGroup::Civilian, 1));
}

// Each part by its bone's name, mesh, pose and colour.
struct DrawnPart {
    // The bone is kept by name because the body and the ragdoll each have bones of their own,
    // whose addresses differ.
    std::string bone;
    // Borrowed, not owned: it is good only while the mesh itself is kept alive.
    const engine::Mesh* mesh;
    engine::Matrix4x4 offset;
    Color colour;
};

// Flattens a model's drawn parts in the renderer's order. A model without the holder or its
// renderer gives an empty list, which the size check in the caller turns into a failure.
std::vector<DrawnPart> Drawn(GameObject& model) {
    std::vector<DrawnPart> out;
    engine::Transform* holder = model.GetTransform()->Find(NpcLooks::kDrawnName);
    if (!holder) return out;
    auto* r = holder->GetGameObject()->GetComponent<SkinnedMeshRenderer>();
    if (!r) return out;
    for (const engine::BonePart& p : r->Parts()) {
        // The checked access throws on a material index outside the list instead of reading past
        // it.
        const auto& material = r->SharedMaterials().at(size_t(p.materialIndex));
        out.push_back({p.bone.Get() ? p.bone.Get()->GetGameObject()->Name() : "", p.mesh.get(), p.offset,
                       material->MainColor()});
    }
    return out;
}

TEST_F(NpcLooksTest, EachLookFallsAsARagdollDrawnLikeItsBody) {
    for (NpcGroup g : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police})
        for (const NpcLook& look : NpcLooks::Looks(g)) {
            SCOPED_TRACE(look.name);
            GameObject* body = GameObject::Create("Body");
            engine::Animator* animator = NpcLooks::BuildModel(*body, look);
            ASSERT_NE(animator, nullptr);
            EXPECT_TRUE(animator->GetAvatar());
            engine::Handle<GameObject> ragdoll = NpcLooks::Ragdoll(look);
            ASSERT_TRUE(ragdoll.Get());
            EXPECT_EQ(ragdoll.Get(), NpcLooks::Ragdoll(look).Get()) << "one template per look";
            EXPECT_EQ(ragdoll.Get(), engine::Templates::Get(NpcLooks::RagdollTemplateName(look)).Get());

            const std::vector<DrawnPart> standing = Drawn(*body), fallen = Drawn(*ragdoll.Get());
            // Two empty lists would compare equal, so a least number of parts is asked for first.
            ASSERT_GT(standing.size(), 20u);
            ASSERT_EQ(standing.size(), fallen.size());
            // Parts are paired by index, so body and ragdoll must add theirs in the same order.
            for (size_t i = 0; i < standing.size(); ++i) {
                EXPECT_EQ(standing[i].bone, fallen[i].bone) << i;
                EXPECT_EQ(standing[i].mesh, fallen[i].mesh) << i;
                // Offsets are compared without a tolerance, unlike colours, so both models have to
                // reach them by the same sums.
                EXPECT_EQ(standing[i].offset, fallen[i].offset) << i;
                EXPECT_TRUE(Same(standing[i].colour, fallen[i].colour)) << i;
            }
            // A limp body on the ragdoll layer, its animator off until it gets up.
            for (const Content::RagdollPart& part : Content::HumanoidRagdoll::Parts()) {
                engine::Transform* bone = ragdoll.Get()->GetTransform()->Find(HumanoidSkeleton::Path(part.bone));
                ASSERT_NE(bone, nullptr);
                EXPECT_NE(bone->GetGameObject()->GetComponent<engine::Rigidbody>(), nullptr);
                EXPECT_EQ(bone->GetGameObject()->Layer(), Game::GameLayers::SmallDynamic);
            }
            EXPECT_FALSE(ragdoll.Get()->GetComponent<engine::Animator>()->Enabled());
            // Removed at once, as no frame runs in this loop to carry out a later removal.
            engine::DestroyImmediate(body);
        }
    // Registering them all again leaves the templates made.
    const GameObject* first = NpcLooks::Ragdoll(NpcLooks::Looks(NpcGroup::Police).front()).Get();
    // A second registration must keep the old objects, because NPC templates hold on to their
    // ragdoll by handle.
    NpcLooks::RegisterTemplates();
    EXPECT_EQ(NpcLooks::Ragdoll(NpcLooks::Looks(NpcGroup::Police).front()).Get(), first);
}

TEST_F(NpcLooksTest, BadInputIsLoggedWithAFallback) {
    // The capture starts before the bad calls, so that it sees their errors.
    engine::LogCapture log;
    // An unknown group gives the civilians.
    EXPECT_EQ(&NpcLooks::Looks(NpcGroup::Count), &NpcLooks::Looks(NpcGroup::Civilian));
    EXPECT_EQ(&NpcLooks::Pick(NpcGroup(-3), 0), &NpcLooks::Looks(NpcGroup::Civilian).front());
    // One error for each of the two bad calls above; the lookups of the civilians add none.
    EXPECT_EQ(log.Count(engine::LogType::Error, "no group"), 2);
    // Drawn parts need the bones to ride.
    GameObject* bare = GameObject::Create("Bare");
    EXPECT_EQ(NpcLooks::AddDrawn(*bare, *bare, NpcLooks::Looks(NpcGroup::Gang).front()), nullptr);
    // The refusal must come before anything is added, so no half-made renderer stays behind.
    EXPECT_EQ(bare->GetComponent<SkinnedMeshRenderer>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "holds no skeleton"), 1);
}

}  // namespace
