#pragma once
// Object-creation test: creates copies of templates at points, every physics step once its
// first interval has passed, until InstantiateObjectsCount attempts were made. Its score is
// the scene-set starting Result less 10 per failed creation.
#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/core/PerformanceTest.h"

namespace Game::GlobalComponent {

class InstantiateTest : public PerformanceTest {
public:
    static constexpr float FailedCreationCost = 10;

    std::vector<engine::Handle<engine::GameObject>> InstantiateObjects;
    std::vector<engine::Handle<engine::Transform>> InstantiatePoints;
    float MaxObjectOnScene = 50;
    float InstantiateObjectsCount = 100;
    float timer = 0;
    std::vector<engine::Handle<engine::GameObject>> ObjectsInScene;
    float Counter = 1;  // objects per physics step
    int32_t count = 0;  // creations attempted

    void Init() override;
    void EndTesting() override;
    void FixedUpdate() override;

private:
    void CreateOne();
    bool running_ = false;
};

}  // namespace Game::GlobalComponent
