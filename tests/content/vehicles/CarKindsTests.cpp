// The car kinds beside the city car: each with its name, size, paints, model data and fittings;
// resting on its tyres parked and driven; and its wreck, charred, with loose wheel bodies on
// both sides.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/effects/ExplosionContent.h"
#include "content/effects/VehicleSmokeContent.h"
#include "content/vehicles/CarKinds.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Explosion.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DestroyedCar.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/player/HumanBodyFixture.h"

namespace {

using Content::CarKinds;
using Content::CarModel;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Vehicle::CarSpecific;
using Game::Vehicle::DrivableCar;
using Game::Vehicle::VehicleList;
using Game::Vehicle::VehicleSize;

// Checks the car templates in three ways: by reading their parts and numbers, by letting copies
// settle under physics, and by comparing the smoke, flame and blast templates that go with them.
// The fixture registers the templates before each test, and Template fetches them by name. Mass,
// health and height are compared with the kinds' own table, while kExpected states size, height
// range and paint count independently. A material counts as body paint purely by the mark in its
// name, and a null material is not paint; PaintSlots builds on that rule.
bool Painted(const engine::Material* m) {
    return m && m->Name().find(CarModel::kPaintMark) != std::string::npos;
}

// The tests want exactly 1 for each body renderer, so a part without a paint slot fails just as
// one with two does.
int PaintSlots(const engine::RendererComponent& r) {
    int n = 0;
    for (const auto& m : r.SharedMaterials()) n += Painted(m.get());
    return n;
}

class CarKindsTest : public bodytest::HumanBodyTest {
protected:
    void SetUp() override {
        HumanBodyTest::SetUp();
        CarKinds::RegisterTemplates();
    }
    // A missing name is reported here but null is still returned, because a gtest ASSERT can't be
    // used in a function that returns a value. A caller that must not go on with null stops the
    // test itself with ASSERT_NE.
    static GameObject* Template(const std::string& name) {
        GameObject* go = engine::Templates::Get(name).Get();
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
};

// What one kind must show. The height range includes both ends and is held against the model
// data's MaxHeight; paints is the exact number of body materials.
struct Expected {
    VehicleList list;
    VehicleSize size;
    float minHeight, maxHeight;
    size_t paints;
};

// Needs one row per registered kind, or the count check at the start of the test fails. The order
// is free, since each kind is looked up by its list value.
const Expected kExpected[] = {
    {VehicleList::Van, VehicleSize::Big, 1.9f, 2.1f, 4},
    {VehicleList::Arancione, VehicleSize::Low, 1.1f, 1.3f, 4},
    {VehicleList::Taxi, VehicleSize::Normal, 1.5f, 1.7f, 1},
    {VehicleList::Ambulance, VehicleSize::Big, 2.1f, 2.3f, 1},
    {VehicleList::Police, VehicleSize::Normal, 1.5f, 1.7f, 1},
};

TEST_F(CarKindsTest, EachKindCarriesItsNameSizePaintsModelDataAndAWreckWithWheelsOnBothSides) {
    ASSERT_EQ(CarKinds::All().size(), std::size(kExpected));
    // Both sets outlive the loop, so a template or paint name shared by two kinds fails when the
    // second one tries to insert it.
    std::set<std::string> paintNames, templateNames;
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& e = kExpected[i];
        const CarKinds::Kind* kind = CarKinds::Find(e.list);
        ASSERT_NE(kind, nullptr) << i;
        SCOPED_TRACE(kind->name);
        EXPECT_TRUE(templateNames.insert(kind->Car()).second) << "one template per kind";
        GameObject* root = Template(kind->Car());
        ASSERT_NE(root, nullptr);
        auto* car = root->GetComponent<DrivableCar>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->carSize, e.size);
        EXPECT_FLOAT_EQ(root->GetComponent<engine::Rigidbody>()->Mass(), kind->mass);

        // Its own paints, each in the paint slot, and the parked body with its fittings repainted.
        ASSERT_EQ(car->BodyMaterials.size(), e.paints);
        for (const auto& m : car->BodyMaterials) {
            EXPECT_TRUE(Painted(m.get())) << m->Name();
            EXPECT_TRUE(paintNames.insert(m->Name()).second) << m->Name() << " is another kind's";
        }
        ASSERT_GE(car->BodyRenderers.size(), 2u) << "the parked body and its fittings";
        for (const auto& r : car->BodyRenderers) EXPECT_EQ(PaintSlots(*r.Get()), 1) << r->GetGameObject()->Name();

        // The model data: the kind's name, its height, drivers in the seat below the roof.
        auto* data = car->VehicleSpecificPrefab.Get();
        ASSERT_NE(data, nullptr);
        // The car must point to a CarSpecific, not just to some vehicle data, as the roof height
        // and the renderers below are read through that type.
        auto* specific = dynamic_cast<CarSpecific*>(data);
        ASSERT_NE(specific, nullptr);
        EXPECT_EQ(specific->GetGameObject(), Template(kind->Specific()));
        EXPECT_EQ(specific->Name, e.list);
        EXPECT_GE(specific->MaxHeight, e.minHeight);
        EXPECT_LE(specific->MaxHeight, e.maxHeight);
        EXPECT_GE(specific->BodyRenderers.size(), 4u) << "body, both doors, fittings";
        for (const auto& r : specific->BodyRenderers) EXPECT_EQ(PaintSlots(*r.Get()), 1);
        const float seat = specific->Skeleton->GetTransform()->LocalPosition().y;
        // The head is taken to be 1.25 above the skeleton's origin, with 0.05 of slack, and the
        // roof is the common body height times the kind's stretch. A skeleton at 0.3 puts the head
        // at 1.55, so the roof has to be higher than 1.5.
        EXPECT_LT(seat + 1.25f, CarModel::kHeight * kind->stretch.y + 0.05f) << "the head under the roof";
        // The seat height is kept in two places, the model data and the car's own points, so
        // changing one means changing the other.
        EXPECT_NEAR(car->VehiclePoints.DriverPosition->LocalPosition().y, seat, 1e-4f);

        // The body box reaches the top of the fittings that a shot should hit.
        auto* status = root->GetComponentInChildren<Game::Vehicle::VehicleStatus>(true);
        ASSERT_NE(status, nullptr);
        EXPECT_FLOAT_EQ(status->Health.Max, kind->health);
        // The highest top face among the boxes on the status object counts. A centre is the middle
        // of its box, so half the size is added: centre 1.0 and height 1.2 give a top of 1.6. With
        // no box the value stays 0.
        float top = 0;
        for (const auto* box : status->GetGameObject()->GetComponents<engine::BoxCollider>())
            top = std::max(top, box->Center().y + box->Size().y * 0.5f);
        EXPECT_NEAR(top, kind->Height(), 0.25f);

        // The wreck: charred all over, two loose wheel bodies on each side.
        GameObject* wreck = Template(kind->Wreck());
        ASSERT_NE(wreck, nullptr);
        // Compared as pointers: the car must refer to the registered wreck itself, and a copy that
        // looks the same would fail.
        EXPECT_EQ(status->DestroyReplace.Get(), wreck);
        EXPECT_EQ(status->Explosion.Get(), Template(std::string(Content::VehicleSmokeContent::kCarExplosion)));
        EXPECT_NE(wreck->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(wreck->GetComponent<engine::BoxCollider>(), nullptr);
        // Inactive children are searched too, so a hidden part of the wreck has to be charred as
        // well.
        for (const auto* r : wreck->GetComponentsInChildren<engine::MeshRenderer>(true))
            for (const auto& m : r->SharedMaterials()) EXPECT_EQ(m->Name(), "CarCharred") << r->GetGameObject()->Name();
        // Smoke while it is hurt, flames when it is critical; the wreck throws its own wheels off.
        using Level = Game::Vehicle::VehicleStatus::SmokeState;
        ASSERT_EQ(status->CarSmokes.size(), 3u);
        EXPECT_EQ(status->GetCurrentSmoke(Level::Low), Template(std::string(Content::VehicleSmokeContent::kLowSmoke)));
        EXPECT_EQ(status->GetCurrentSmoke(Level::Medium), Template(std::string(Content::VehicleSmokeContent::kMediumSmoke)));
        EXPECT_EQ(status->GetCurrentSmoke(Level::Critical), Template(std::string(Content::VehicleSmokeContent::kFlames)));
        EXPECT_NE(status->SmokePoint.Get(), nullptr);
        const auto* destroyed = wreck->GetComponent<Game::Vehicle::DestroyedCar>();
        ASSERT_NE(destroyed, nullptr);
        EXPECT_EQ(destroyed->LeftWheels.size(), 2u);
        EXPECT_EQ(destroyed->RightWheels.size(), 2u);
        // Walks the wheels through the hierarchy, apart from the two lists above, of which only
        // the counts are checked.
        for (const char* sideName : {CarKinds::kLeftWheels, CarKinds::kRightWheels}) {
            const engine::Transform* side = wreck->GetTransform()->Find(sideName);
            ASSERT_NE(side, nullptr) << sideName;
            ASSERT_EQ(side->ChildCount(), 2) << sideName;
            for (int32_t w = 0; w < 2; ++w) {
                const GameObject* wheel = side->GetChild(w)->GetGameObject();
                EXPECT_NE(wheel->GetComponent<engine::Rigidbody>(), nullptr);
                EXPECT_NE(wheel->GetComponent<engine::SphereCollider>(), nullptr);
                EXPECT_NE(wheel->GetComponent<engine::MeshRenderer>(), nullptr);
                const float x = wheel->GetTransform()->LocalPosition().x;
                // Tests both directions at once: a left wheel needs a negative x and a right wheel
                // must not have one. At x = -0.8 under the right holder this compares true with
                // false and fails. The x is measured from the holder, so the side offset belongs
                // on the wheel. The std::string makes the names compare as text, not as pointers.
                EXPECT_EQ(x < 0, sideName == std::string(CarKinds::kLeftWheels)) << wheel->Name();
            }
        }
    }
}

// The same copy is settled twice, first on its parked support and then on its wheel colliders.
// Both states must keep the root near height 0, so that a car neither hops nor sinks when it
// changes from one to the other.
TEST_F(CarKindsTest, EveryKindRestsOnItsTyresParkedAndOnItsSpringsDriven) {
    for (const CarKinds::Kind& kind : CarKinds::All()) {
        SCOPED_TRACE(kind.name);
        // Starts slightly above the street, so the car settles down onto it instead of being
        // pushed out of it.
        GameObject* copy = engine::Instantiate(Template(kind.Car()), Vector3(0, 0.02f, 0), Quaternion::Identity());
        auto* car = copy->GetComponent<DrivableCar>();
        auto* body = copy->GetComponent<engine::Rigidbody>();
        // Set before the first frame, so the whole settling runs with the car's own balance point.
        body->SetCenterOfMass(car->VehiclePoints.CenterOfMass->LocalPosition());
        Frames(100);
        EXPECT_NEAR(copy->GetTransform()->Position().y, 0, 0.02f) << "parked on the street";
        EXPECT_LT(Quaternion::Angle(copy->GetTransform()->Rotation(), Quaternion::Identity()), 1.0f);
        // No frame runs between these two switches, so the car is not stepped with both supports
        // or with neither. Were the substrate collider left on, it could carry the car, and the
        // height check would say nothing about the springs.
        car->Wheels->SetActive(true);
        car->VehicleSubstrateColider->SetActive(false);
        Frames(150);
        for (const engine::WheelCollider* w : car->Wheels->GetComponentsInChildren<engine::WheelCollider>(false))
            EXPECT_TRUE(w->IsGrounded()) << w->GetGameObject()->Name();
        // The tolerance is wider than the parked 0.02, as the springs find their own balance
        // height.
        EXPECT_NEAR(copy->GetTransform()->Position().y, 0, 0.05f) << "as high as parked";
        EXPECT_LT(body->Velocity().Magnitude(), 0.05f) << "settled";
        // Removed at once, because the next kind is placed at the same spot and would collide with
        // a car still standing there.
        engine::DestroyImmediate(copy);
    }
}

// No effect is played here; the test reads the settings stored in the templates.
TEST_F(CarKindsTest, TheSmokeRisesOnAndOnInSoftPuffsTheFlamesGlowAndTheCarBlastOutreachesARockets) {
    using S = Content::VehicleSmokeContent;
    struct Case {
        std::string_view name;
        size_t systems;
        bool glowing;  // flames add light; smoke darkens what is behind it
    } cases[] = {{S::kLowSmoke, 1, false}, {S::kMediumSmoke, 1, false}, {S::kFlames, 2, true}};
    // Carries the first system's lowest start alpha from one case to the next. The order of the
    // cases therefore matters: medium smoke is compared with the light smoke just before it.
    float lastAlpha = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        GameObject* root = Template(std::string(c.name));
        ASSERT_NE(root, nullptr);
        const auto systems = root->GetComponentsInChildren<engine::ParticleSystem>(true);
        ASSERT_EQ(systems.size(), c.systems);
        // One additive system is enough to set this, so only one of the flames' two has to glow,
        // while a smoke must have none.
        bool glows = false;
        for (engine::ParticleSystem* ps : systems) {
            EXPECT_TRUE(ps->Main().loop);
            EXPECT_TRUE(ps->Main().playOnAwake) << "on as soon as the level is reached";
            EXPECT_GT(ps->Emission().rateOverTime, 0);
            // Gravity pulls down, so a modifier below 0 lifts the particles.
            EXPECT_LT(ps->Main().gravityModifier, 0) << "rises";
            EXPECT_EQ(ps->Main().simulationSpace, engine::ParticleSimulationSpace::World) << "trails behind a moving car";
            // The cone points up.
            EXPECT_GT(ps->GetTransform()->Forward().y, 0.99f);
            const auto& m = ps->SharedMaterial();
            ASSERT_NE(m, nullptr);
            EXPECT_NE(m->MainTexture(), nullptr) << "soft round particles, not squares";
            glows = glows || m->GetShader().Name() == "Particles/Additive";
        }
        EXPECT_EQ(glows, c.glowing);
        if (c.name == S::kMediumSmoke) {
            EXPECT_GT(systems[0]->Main().startColorMin.a, lastAlpha) << "thicker than light smoke";
        }
        lastAlpha = systems[0]->Main().startColorMin.a;
    }
    Content::ExplosionContent::RegisterTemplates();
    const auto* rocket = Template(Content::ExplosionContent::kExplosionTemplate)->GetComponent<Game::Effects::Explosion>();
    const auto* car = Template(std::string(S::kCarExplosion))->GetComponent<Game::Effects::Explosion>();
    ASSERT_NE(car, nullptr);
    EXPECT_GT(car->ExplosionRange, rocket->ExplosionRange);
    // Measured in whole cars: with a length of 4.5 the range would have to exceed 9.
    EXPECT_GT(car->ExplosionRange, CarModel::kLength * 2) << "reaches the cars parked either side";
    EXPECT_GT(car->MaxDamage, rocket->MaxDamage);
    // With equal masks the two blasts reach and are blocked by the same layers, which leaves range
    // and damage as the differences checked here.
    EXPECT_EQ(car->AffectedLayerMask, rocket->AffectedLayerMask);
    EXPECT_EQ(car->ExplosionBlockerLayerMask, rocket->ExplosionBlockerLayerMask);
}

}  // namespace
