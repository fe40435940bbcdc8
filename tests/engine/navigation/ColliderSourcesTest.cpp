#include <gtest/gtest.h>

#include "NavigationTestWorld.h"
#include "engine/navigation/ColliderSources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"

namespace engine::test {
namespace {

class ColliderSourcesTest : public NavigationWorld {
protected:
    void TearDown() override {
        ColliderSources::ResetLayerAreas();
        NavigationWorld::TearDown();
    }
    static BoxCollider* SceneBox(const char* name, const Vector3& center, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(center);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // A 20 x 20 m floor with its top at y = 0.
    static BoxCollider* SceneFloor() { return SceneBox("Floor", {10, -0.5f, 10}, {20, 1, 20}); }
    void Bake(const std::vector<NavMeshBuildSource>& sources) {
        ASSERT_FALSE(sources.empty());
        Install(sources);
    }
    static bool Walkable(const Vector3& p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 0.2f, NavMesh::AllAreas) && FlatDistance(hit.position, p) < 0.05f;
    }
};

// Walks a polyline in 5 cm steps; true when a point lies in the rectangle [lo, hi] on x/z.
bool Crosses(const std::vector<Vector3>& points, const Vector3& lo, const Vector3& hi) {
    for (size_t i = 1; i < points.size(); ++i) {
        const int steps = std::max(1, int(FlatDistance(points[i - 1], points[i]) / 0.05f));
        for (int s = 0; s <= steps; ++s) {
            const Vector3 p = Vector3::Lerp(points[i - 1], points[i], float(s) / float(steps));
            if (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z) return true;
        }
    }
    return false;
}

TEST_F(ColliderSourcesTest, PathGoesAroundBoxCollidersBakedFromTheScene) {
    SceneFloor();
    // Two walls leaving a gap at opposite ends: the path has to weave.
    SceneBox("WallA", {7, 1, 7}, {2, 2, 12});    // x 6..8, z 1..13
    SceneBox("WallB", {13, 1, 13}, {2, 2, 12});  // x 12..14, z 7..19
    Bake(CollectColliderSources());

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 10}, {18, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    const std::vector<Vector3> corners = CornersOf(path);
    EXPECT_FALSE(Crosses(corners, {6, 0, 1}, {8, 0, 13}));
    EXPECT_FALSE(Crosses(corners, {12, 0, 7}, {14, 0, 19}));
    // Past WallA's north end (8.4, 13.4) and WallB's south end (11.6, 6.6): about 22 m, not 16.
    EXPECT_GT(path.Length(), 21.5f);
    EXPECT_LT(path.Length(), 23.5f);
    EXPECT_FALSE(Walkable({7, 0, 7}));
    // The tops of the walls are surfaces too (2 m up, 2 m wide, more than an agent's width).
    EXPECT_TRUE(Walkable({7, 2, 7}));
}

TEST_F(ColliderSourcesTest, OnlyStaticEnabledSolidCollidersOnTheMaskCount) {
    SceneFloor();
    struct Case {
        const char* name;
        Vector3 at;
        bool blocks;
    };
    const Case cases[] = {
        {"Static", {4, 0.5f, 4}, true},       {"Kinematic", {10, 0.5f, 4}, true},
        {"Dynamic", {16, 0.5f, 4}, false},    {"Trigger", {4, 0.5f, 16}, false},
        {"Disabled", {10, 0.5f, 16}, false},  {"Inactive", {16, 0.5f, 16}, false},
        {"OffMask", {10, 0.5f, 10}, false},
    };
    const int32_t ignored = LayerMask::NameToLayer("Ignore Raycast");
    ASSERT_GE(ignored, 0);
    for (const Case& c : cases) {
        BoxCollider* box = SceneBox(c.name, c.at, {2, 1, 2});
        const std::string name = c.name;
        if (name == "Kinematic" || name == "Dynamic") {
            auto* rb = box->GetGameObject()->AddComponent<Rigidbody>();
            rb->SetIsKinematic(name == "Kinematic");
        }
        if (name == "Trigger") box->SetIsTrigger(true);
        if (name == "Disabled") box->SetEnabled(false);
        if (name == "Inactive") box->GetGameObject()->SetActive(false);
        if (name == "OffMask") box->GetGameObject()->SetLayer(ignored);
    }
    Bake(CollectColliderSources(~(1 << ignored)));
    for (const Case& c : cases) EXPECT_EQ(Walkable({c.at.x, 0, c.at.z}), !c.blocks) << c.name;
}

TEST_F(ColliderSourcesTest, ShapesBecomeTheirBoxesAndMeshes) {
    SceneFloor();
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({5, 0, 5});
    ball->AddComponent<SphereCollider>()->SetRadius(1.5f);
    // A raised ramp-free platform as a mesh: one quad 1 m up, wound to face up.
    GameObject* deck = GameObject::Create("Deck");
    deck->GetTransform()->SetPosition({15, 1, 15});
    auto* mesh = deck->AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh->SetMesh({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {0, 1, 2, 0, 2, 3}));
    // Scaled with the object: a 1 m box scaled to 3 m.
    BoxCollider* crate = SceneBox("Crate", {15, 0.5f, 5}, {1, 1, 1});
    crate->GetTransform()->SetLocalScale({3, 1, 3});
    Bake(CollectColliderSources());
    EXPECT_FALSE(Walkable({5, 0, 5}));
    EXPECT_FALSE(Walkable({15, 0, 5}));
    EXPECT_FALSE(Walkable({16.2f, 0, 5}));
    EXPECT_TRUE(Walkable({17.2f, 0, 5}));
    EXPECT_TRUE(Walkable({15, 1, 15}));
}

TEST_F(ColliderSourcesTest, WaterLayerGivesTheWaterArea) {
    SceneFloor();
    const int32_t water = LayerMask::NameToLayer("Water");
    ASSERT_GE(water, 0);
    // A strip across the middle, its top a little above the floor.
    SceneBox("River", {10, -0.45f, 10}, {2, 1, 20})->GetGameObject()->SetLayer(water);
    ColliderSources::SetLayerArea(water, NavMesh::GetAreaFromName("Water"));
    const int32_t token = NavMeshBuilder::AddSourceProvider(ColliderSources::Provider());
    std::vector<NavMeshBuildSource> sources = NavMeshBuilder::CollectSources();
    NavMeshBuilder::RemoveSourceProvider(token);
    Bake(sources);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWater);
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 10}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkable);
    // Without water in the mask the far bank cannot be reached.
    NavMeshPath path;
    NavMesh::CalculatePath({5, 0, 10}, {15, 0, 10}, ~(1 << NavMesh::kWater), path);
    EXPECT_NE(path.Status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 10}, {15, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);

    // The explicit rule wins over the table; no rule at all gives the default area.
    std::vector<NavMeshBuildSource> plain = CollectColliderSources(-1, [](int32_t) { return -1; });
    for (const NavMeshBuildSource& s : plain) EXPECT_EQ(s.area, NavMesh::kWalkable);
    LogCapture log;
    ColliderSources::SetLayerArea(40, 1);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

}  // namespace
}  // namespace engine::test
