// The game scene's sectors: a grid over the whole city, and the street props and traffic-light
// posts switched by sector as the player runs across the city.
#include <cstdio>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "content/scenes/CitySectors.h"
#include "content/scenes/GameScenes.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/core/GameLayers.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GlobalComponent::SectorManager;
using Game::GlobalComponent::StashManager;

// Both tests start from the loaded game scene and the same list of switched objects; Count then
// compares the state of each object with the sector grid, so a test needs only to move the player,
// run a frame and count again.
class CitySectors : public coretest::GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
        Frame();
        GameObject* city = GameObject::Find("City");
        ASSERT_NE(city, nullptr);
        // Only the direct children of the two groups are gathered, since the tests expect
        // switching on each whole prop or post.
        for (const char* group : {"Props", "Traffic Lights"})
            for (engine::Transform* t : city->GetTransform()->Find(group)->Children()) managed_.push_back(t->GetGameObject());
        player_ = GameObject::FindWithTag(Game::GameTags::Player);
        ASSERT_NE(player_, nullptr);
    }
    // Managed objects that are on, and those whose state disagrees with their sector.
    void Count(int32_t& on, int32_t& wrong) const {
        SectorManager& sectors = SectorManager::Instance();
        std::vector<int32_t> active;
        sectors.GetAllActiveSectorsNonAlloc(active);
        const std::set<int32_t> set(active.begin(), active.end());
        // Both totals restart here, so callers can pass the same two variables again and again.
        on = wrong = 0;
        for (GameObject* go : managed_) {
            // An object's sector comes from its own position, and it should be on exactly when
            // that sector is among the active ones.
            const bool should = set.count(sectors.GetSector(go->GetTransform()->Position())) > 0;
            on += go->ActiveSelf() ? 1 : 0;
            // A mismatch counts either way: on in an inactive sector, or off in an active one.
            wrong += go->ActiveSelf() != should ? 1 : 0;
        }
    }

    std::vector<GameObject*> managed_;
    GameObject* player_ = nullptr;
};

TEST_F(CitySectors, TheGridCoversTheCityAndTheStashHoldsItsPropsAndPosts) {
    const Content::CityLayout& city = *Content::CurrentCityLayout();
    SectorManager& sectors = SectorManager::Instance();
    EXPECT_EQ(sectors.GetTransform()->Position(), city.world.Center(0));
    EXPECT_EQ(sectors.SectorLineCount, Content::CitySectors::LineCount(city));
    // The comparisons are strict, so the grid has to reach past the city's bounds on all four
    // sides.
    EXPECT_LT(sectors.StartPoint().x, city.world.minX);
    EXPECT_LT(sectors.StartPoint().z, city.world.minZ);
    EXPECT_GT(sectors.EndPoint().x, city.world.maxX);
    EXPECT_GT(sectors.EndPoint().z, city.world.maxZ);
    StashManager* stash = StashManager::Instance();
    ASSERT_NE(stash, nullptr);
    EXPECT_EQ(stash->GetGameObject(), GameObject::Find("City"));
    EXPECT_EQ(stash->RootCity.Get(), GameObject::Find("City"));
    ASSERT_GT(managed_.size(), 1000u);
    // Equal totals mean the stash has filed as many objects as the two groups hold; one missed or
    // filed twice would show here.
    EXPECT_EQ(stash->FiledObjects(), managed_.size());
    EXPECT_EQ(stash->ObjectsInSector(-1), 0u);
}

TEST_F(CitySectors, ARunAcrossTheCitySwitchesPropsBySector) {
    const Content::CityLayout& city = *Content::CurrentCityLayout();
    SectorManager& sectors = SectorManager::Instance();
    int32_t on = 0, wrong = 0;
    Count(on, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(on, 0);
    EXPECT_LT(size_t(on), managed_.size() / 2);
    std::printf("at the start, sector %d: %d of %zu props and posts on\n", sectors.ViewerSector(), on, managed_.size());

    // South-west to north-east over the land at 25 m/s, the player carried along.
    const Vector3 from(city.land.minX + 40, 0, city.land.minZ + 40);
    const Vector3 to(city.land.maxX - 40, 0, city.land.maxZ - 40);
    const float seconds = Vector3::Distance(from, to) / 25.0f;
    // At 60 steps a second, 25 m/s is about 0.42 m a step; a 1000 m diagonal would take 40 s, or
    // 2400 steps.
    const int frames = int(seconds * 60);
    std::set<int32_t> visited;
    std::set<int32_t> counts;
    int32_t last = sectors.ViewerSector();
    // The 120 extra steps keep the player at the far corner, because the fraction below is capped
    // at 1.
    for (int i = 0; i <= frames + 120; ++i) {
        const Vector3 p = Vector3::Lerp(from, to, std::min(1.0f, float(i) / float(frames)));
        player_->GetTransform()->SetPosition({p.x, city.GroundHeightAt(p.x, p.z) + 1.0f, p.z});
        Frame();
        // Counting happens only on the frame where the viewer's sector changes, so the objects
        // must already be switched by the end of that same frame.
        if (sectors.ViewerSector() == last) continue;
        last = sectors.ViewerSector();
        visited.insert(last);
        Count(on, wrong);
        // A set keeps distinct totals, so the check for three of them below fails if the number of
        // objects on hardly varies along the way.
        counts.insert(on);
        std::printf("sector %d: %d on\n", last, on);
        EXPECT_EQ(wrong, 0) << "sector " << last;
    }
    EXPECT_GE(visited.size(), 6u);
    EXPECT_GE(counts.size(), 3u);
    // At the far corner the start's props are off.
    EXPECT_FALSE(sectors.IsInActiveSector(from));
    // This last count covers the state after the stand at the corner, when no sector change need
    // have triggered one.
    Count(on, wrong);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
