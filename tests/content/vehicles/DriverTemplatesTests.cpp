// The NPCs at the wheel: one per civilian look and a policeman, each seated on the humanoid
// skeleton in the car's seat pose, naming the NPC of its look to get out as, with a seat proxy
// that knows it.
#include <string>

#include <gtest/gtest.h>

#include "content/animation/HumanoidSkeleton.h"
#include "content/npc/NpcTemplates.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "content/vehicles/DriverTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "game/npc/DriverStatus.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DummyDriver.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::BipedBone;
using Content::DriverTemplates;
using Content::HumanoidSkeleton;
using Content::NpcGroup;
using engine::GameObject;
using engine::Vector3;

// The tests also fetch car and NPC templates by name, so those must be available too once the
// set-up has run.
class DriverTemplatesTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        DriverTemplates::RegisterTemplates();
    }
};

// A missing bone is recorded as a failure and yields zero, so the remaining looks are still
// checked instead of the run ending on a null pointer.
Vector3 BoneIn(const GameObject& root, BipedBone bone) {
    const engine::Transform* t = root.GetTransform()->Find(HumanoidSkeleton::Path(bone));
    EXPECT_NE(t, nullptr) << HumanoidSkeleton::Path(bone);
    return t ? root.GetTransform()->InverseTransformPoint(t->Position()) : Vector3::Zero();
}

TEST_F(DriverTemplatesTest, EachLookSitsAtTheWheelAsTheCarsSeatPoseAndGetsOutAsItsOwnNpc) {
    const auto& civilians = Content::NpcTemplates::Names(NpcGroup::Civilian);
    const auto& police = Content::NpcTemplates::Names(NpcGroup::Police);
    const auto& names = DriverTemplates::Names();
    // Together with the index rule in the loop this fixes the order as well: the civilians in
    // their own order, then the policeman.
    ASSERT_EQ(names.size(), civilians.size() + 1) << "every civilian look and one policeman";
    auto* seat = engine::Templates::Get(Content::CarTemplates::kCarSpecific)->GetComponent<Game::Vehicle::CarSpecific>();
    const GameObject& seatSkeleton = *seat->Skeleton.Get();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        GameObject* root = engine::Templates::Get(names[i]).Get();
        ASSERT_NE(root, nullptr);
        auto* driver = root->GetComponent<Game::Vehicle::DummyDriver>();
        ASSERT_NE(driver, nullptr);
        // With three civilians, indices 0 to 2 would take the civilian of the same index and index
        // 3 the first police look.
        const std::string& npc = i < civilians.size() ? civilians[i] : police.front();
        // Compares pointers: the driver must name the registered template itself, so that the
        // figure getting out has the look of the one seen driving.
        EXPECT_EQ(driver->DriverNPC.Get(), engine::Templates::Get(npc).Get()) << npc;

        // The seated body: "Bip001" under "metarig", posed still, the hips where the seat's are.
        GameObject* model = driver->DriverModel.Get();
        ASSERT_NE(model, nullptr);
        const engine::Transform* rig = model->GetTransform()->Find(HumanoidSkeleton::kRigName);
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->Find(HumanoidSkeleton::Name(BipedBone::Root)), nullptr);
        // A running animator would write its own pose over the bones and undo the seated one.
        EXPECT_FALSE(model->GetComponent<engine::Animator>()->Enabled()) << "nothing stands it up again";
        for (BipedBone bone : {BipedBone::Pelvis, BipedBone::Head}) {
            // Each bone is measured in its own model's space, so the comparison does not depend on
            // where the two templates stand.
            const Vector3 seen = BoneIn(*model, bone), want = BoneIn(seatSkeleton, bone);
            EXPECT_LT(Vector3::Distance(seen, want), 0.01f) << HumanoidSkeleton::Name(bone);
        }
        // Sitting: the head a seated height above the hips, far less than standing.
        const float sitting = BoneIn(*model, BipedBone::Head).y - BoneIn(*model, BipedBone::Pelvis).y;
        EXPECT_GT(sitting, 0.4f);
        // A standing head is far more than 0.2 above hip height, so this catches an upright figure
        // that the previous check would accept.
        EXPECT_LT(BoneIn(*model, BipedBone::Head).y, HumanoidSkeleton::kHipHeight + 0.2f);

        // The seat proxy hears of its driver.
        auto* status = driver->DriverStatus.Get();
        ASSERT_NE(status, nullptr);
        // The link must run both ways: the driver holds the proxy, and the proxy leads back to the
        // driver.
        EXPECT_EQ(status->dummyDriver.Get(), driver);
        EXPECT_TRUE(status->GetTransform()->IsChildOf(root->GetTransform()));
    }
}

TEST_F(DriverTemplatesTest, TheCarsLetADriverOutAtTheForcedExitAndDropACorpseAtTheCorpseExit) {
    auto* car = engine::Templates::Get(Content::CarTemplates::kCar)->GetComponent<Game::Vehicle::DrivableCar>();
    const auto& points = car->VehiclePoints.EnterFromPositions;
    // Fatal, because the fixed indices below would read past the end of a shorter list.
    ASSERT_GE(points.size(), 5u);
    // The exits are told apart by position in the list, so reordering the points would send
    // drivers and corpses to the wrong places. The names pin the order down.
    EXPECT_EQ(points[2]->GetGameObject()->Name(), "ForcedExit");
    EXPECT_EQ(points[4]->GetGameObject()->Name(), "CorpseExit");
    const engine::Transform* t = car->GetTransform();
    // The casts give both indices the type of the loop variable, free of any signed conversion.
    for (size_t i : {size_t(2), size_t(4)}) {
        const Vector3 at = t->InverseTransformPoint(points[i]->Position());
        // The point must lie on the left and more than 0.5 beyond the body: with half the width at
        // 0.9, x would have to be below -1.4.
        EXPECT_LT(at.x, -Content::CarModel::kWidth * 0.5f - 0.5f) << i << ": clear of the driver's door";
        EXPECT_NEAR(at.y, 0, 1e-4f);
    }
}

}  // namespace
