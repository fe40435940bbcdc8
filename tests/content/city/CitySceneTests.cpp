/*
 * Compares the game objects and colliders of the built small city with the layout they came from.
 * One test walks the object tree and checks layers and tags against a table, another casts rays
 * down onto roads, roofs, sidewalks, the bay and the hill, and the last checks the water volumes
 * and drops a ball into one. The fixture builds the city and steps the engine once before each
 * test. Only the ball test steps it further, because trigger events need the simulation to run.
 */
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "content/city/BuildingMesher.h"
#include "content/city/CityMetrics.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameLayers.h"
#include "tests/content/city/CitySceneFixture.h"

namespace {

using namespace Content;
using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::GameTags;
using M = CityMetrics;

// Visits the object itself first, then its children depth first, so the root is included in any
// count made by the callback.
void Walk(GameObject* go, const std::function<void(GameObject*)>& f) {
    f(go);
    for (engine::Transform* c : go->GetTransform()->Children()) Walk(c->GetGameObject(), f);
}

// A name shorter than the prefix is safe to pass: substr stops at its end and the comparison
// fails.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

using CityObjects = citytest::CityScene;

TEST_F(CityObjects, EveryObjectTakesItsLayerAndTagFromTheTable) {
    // A prefix ending in an underscore matches any name that starts with it; one without must
    // equal the whole name. So "Road_" covers every numbered road, while "Quay" does not claim
    // "QuayWall", which has its own row and layer.
    struct Expect {
        std::string_view prefix;
        int32_t layer;
        std::string_view tag;
    };
    const Expect expected[] = {
        {"Road_", GameLayers::Terrain, GameTags::Untagged},
        {"Junction_", GameLayers::Terrain, GameTags::Untagged},
        {"Block_", GameLayers::Terrain, GameTags::Untagged},
        {"Park_", GameLayers::Terrain, GameTags::Untagged},
        {"Hill", GameLayers::Terrain, GameTags::Untagged},
        {"Quay", GameLayers::Terrain, GameTags::Untagged},
        {"QuayWall", GameLayers::Walls, GameTags::Untagged},
        {"BoundaryWall", GameLayers::Walls, GameTags::Untagged},
        {"Pier_", GameLayers::Terrain, GameTags::Untagged},
        {"Ramp_", GameLayers::Terrain, GameTags::Untagged},
        {"Slipway", GameLayers::Terrain, GameTags::Untagged},
        {"Building_", GameLayers::ComplexStaticObject, GameTags::Untagged},
        {"PoliceStation", GameLayers::ComplexStaticObject, GameTags::Untagged},
        {"Hospital", GameLayers::ComplexStaticObject, GameTags::Untagged},
        {"Garage", GameLayers::ComplexStaticObject, GameTags::Untagged},
        {"Water_", GameLayers::Water, GameTags::Untagged},
        {"Tree_", GameLayers::SimpleStaticObject, GameTags::CameraTransparent},
        {"StreetLamp_", GameLayers::SmallDynamic, GameTags::CameraTransparent},
        {"Bench_", GameLayers::SmallDynamic, GameTags::Untagged},
        {"Hydrant_", GameLayers::SmallDynamic, GameTags::Untagged},
        {"Container_", GameLayers::SimpleStaticObject, GameTags::Untagged},
        {"LowWall_", GameLayers::SimpleStaticObject, GameTags::Untagged},
        {"Crane_", GameLayers::ComplexStaticObject, GameTags::Untagged},
        {"TrafficLight_", GameLayers::SimpleStaticObject, GameTags::CameraTransparent},
        {"Blocker", GameLayers::TrafficPseudoObstacles, GameTags::Untagged},
        {"Stairs", GameLayers::Floor, GameTags::Untagged},
    };
    // Counts matches per row, under the same index as the table.
    std::vector<int> seen(std::size(expected), 0);
    int objects = 0;
    Walk(builder_->Root(), [&](GameObject* go) {
        ++objects;
        EXPECT_FALSE(GameLayers::LayerToName(go->Layer()).empty()) << go->Name() << " on layer " << go->Layer();
        EXPECT_TRUE(GameTags::IsKnown(go->Tag())) << go->Name() << " tagged " << go->Tag();
        for (size_t k = 0; k < std::size(expected); ++k)
            if (StartsWith(go->Name(), expected[k].prefix) && (expected[k].prefix.back() == '_' || go->Name() == expected[k].prefix)) {
                ++seen[k];
                EXPECT_EQ(go->Layer(), expected[k].layer) << go->Name();
                EXPECT_EQ(go->Tag(), expected[k].tag) << go->Name();
            }
        // Whatever carries a collider is on a layer the game gives meaning to.
        if (go->GetComponent<engine::Collider>() && !StartsWith(go->Name(), "Metro_")) {
            EXPECT_NE(go->Layer(), GameLayers::Default) << go->Name();
        }
    });
    // The builder's own count must agree with the tree, root included.
    EXPECT_EQ(objects, builder_->Stats().objects);
    // A row that matched nothing would have tested nothing, for instance after an object was
    // renamed.
    for (size_t k = 0; k < std::size(expected); ++k) EXPECT_GT(seen[k], 0) << expected[k].prefix;
}

TEST_F(CityObjects, RaysDownHitStreetsSidewalksRoofsAndTheBay) {
    const CityLayout& L = City();
    // Middle of every street segment: the carriageway, on the ground layer.
    int streetHits = 0;
    for (const RoadPiece& p : L.roadPieces) {
        engine::RaycastHit hit;
        // Starts 50 above the road and slightly off the centre; the ray of 100 reaches well below
        // street level.
        const Vector3 top = p.rect.Center(50.0f) + Vector3(0.7f, 0, 0.7f);
        ASSERT_TRUE(engine::Physics::Raycast(top, Vector3::Down(), hit, 100.0f)) << top.ToString();
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f) << top.ToString();
        EXPECT_EQ(hit.collider.Get()->GetGameObject()->Layer(), GameLayers::Terrain);
        streetHits += std::fabs(hit.point.y) < 0.01f;
    }
    EXPECT_EQ(streetHits, int(L.roadPieces.size()));
    // Every roof, just inside its parapet.
    for (const Building& b : L.buildings) {
        for (const BuildingMass& m : b.masses) {
            // Starts 0.6 in from the corner with the lowest x and z, 200 above the roof, so the
            // ray of 400 passes the roof height halfway.
            const Vector3 top(m.footprint.minX + 0.6f, m.topY + 200.0f, m.footprint.minZ + 0.6f);
            // A taller mass of the same building over this corner would stop the ray first. With a
            // base up to 10 and a tower up to 30 above the same spot, the base is skipped and the
            // tower is tested on its own turn.
            bool covered = false;
            for (const BuildingMass& o : b.masses)
                if (&o != &m && o.topY > m.topY && o.footprint.Contains(top.x, top.z)) covered = true;
            if (covered) continue;
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(top, Vector3::Down(), hit, 400.0f)) << b.name;
            EXPECT_NEAR(hit.point.y, m.topY, 0.01f) << b.name;
            EXPECT_EQ(hit.collider.Get()->GetGameObject()->Name(), b.name);
            EXPECT_EQ(hit.collider.Get()->GetGameObject()->Layer(), GameLayers::ComplexStaticObject);
        }
    }
    // Sidewalk corners stand a kerb above the street.
    int sidewalkHits = 0;
    for (const RoadGraphNode& n : L.network.sidewalks.nodes) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(n.position + Vector3(0.3f, 30, 0.3f), Vector3::Down(), hit, 60.0f));
        if (hit.collider.Get()->GetGameObject()->Layer() != GameLayers::Terrain) continue;  // under a light or lamp
        EXPECT_NEAR(hit.point.y, M::kKerbHeight, 0.01f);
        ++sidewalkHits;
    }
    // Nodes under street furniture are skipped above, so not all can count, but more than three
    // quarters must. Multiplying before dividing keeps the integer result close: 50 nodes give 150
    // / 4 = 37, so at least 38 hits are needed.
    EXPECT_GT(sidewalkHits, int(L.network.sidewalks.nodes.size()) * 3 / 4);
    // Over the bay: the water's trigger first, the seabed when triggers are ignored.
    const Vector3 bay(0, 30, L.world.minZ + 10);
    engine::RaycastHit wet, floor;
    ASSERT_TRUE(engine::Physics::Raycast(bay, Vector3::Down(), wet, 100.0f));
    EXPECT_TRUE(wet.isTrigger);
    EXPECT_NEAR(wet.point.y, M::kWaterSurfaceY, 0.01f);
    EXPECT_EQ(wet.collider.Get()->GetGameObject()->Layer(), GameLayers::Water);
    // The default layers are spelled out only to reach the trigger argument after them.
    ASSERT_TRUE(engine::Physics::Raycast(bay, Vector3::Down(), floor, 100.0f, engine::Physics::kDefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(floor.point.y, M::kSeabedY, 0.01f);
    // The hill rises above the park's lawn.
    engine::RaycastHit hill;
    ASSERT_TRUE(engine::Physics::Raycast(L.hill.center + Vector3(0, 50, 0), Vector3::Down(), hill, 100.0f));
    // The tolerance is wider here than the 0.01 used for the flat surfaces.
    EXPECT_NEAR(hill.point.y, L.hill.center.y + L.hill.height, 0.3f);
}

// Counts the water volumes a body enters.
class WaterProbe : public engine::Behaviour {
public:
    int entered = 0;
    // Height of the last entered volume's origin, which is the water surface only because volumes
    // are placed with their origin there. Stays 0 until a volume is entered.
    float surface = 0;
    void OnTriggerEnter(engine::Collider& c) override {
        if (c.GetGameObject()->Layer() != GameLayers::Water) return;
        ++entered;
        surface = c.GetGameObject()->GetTransform()->Position().y;
    }
};

TEST_F(CityObjects, WaterVolumesAreTriggersOnTheWaterLayerWithTheirOriginAtTheSurface) {
    int volumes = 0;
    Walk(builder_->Root(), [&](GameObject* go) {
        if (!StartsWith(go->Name(), "Water_")) return;
        ++volumes;
        auto* box = go->GetComponent<engine::BoxCollider>();
        // A failed assertion leaves only this callback, so the walk goes on to the next object
        // without using the null pointer.
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        EXPECT_NEAR(go->GetTransform()->Position().y, M::kWaterSurfaceY, 1e-4f);
        // The top of the box, in local space, must sit at the origin: a box 4 high needs its
        // centre at -2.
        EXPECT_NEAR(box->Center().y + box->Size().y * 0.5f, 0.0f, 1e-4f);
    });
    EXPECT_EQ(volumes, int(City().water.size()));

    // A ball dropped into the bay splashes into exactly one volume and sinks to the floor.
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({City().world.CenterX() + 7, 5, City().world.minZ + 15});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    ball->AddComponent<engine::Rigidbody>();
    // Added before the first step, so the probe is present when the ball reaches the water.
    auto* probe = ball->AddComponent<WaterProbe>();
    // 150 steps of 0.02 make 3 seconds, time to fall from a height of 5 and sink.
    for (int i = 0; i < 150; ++i) engine_->Step(0.02);
    // Overlapping volumes, or leaving the water and entering again, would raise this above one.
    EXPECT_EQ(probe->entered, 1);
    EXPECT_NEAR(probe->surface, M::kWaterSurfaceY, 1e-4f);
    EXPECT_LT(ball->GetTransform()->Position().y, M::kWaterSurfaceY);
    // The seabed must hold the ball; the 0.1 allows for slight penetration.
    EXPECT_GT(ball->GetTransform()->Position().y, M::kSeabedY - 0.1f);
}

}  // namespace
