#pragma once
// Turns a city layout into scene objects: meshes with the city's materials, static
// colliders on the game's layers, water trigger volumes, traffic lights, subway
// entrances, the named points, and the navigation mesh. Every part can be built on its
// own (one scene-builder step each) or all at once.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "content/city/CityLayout.h"
#include "content/city/CityMaterials.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/object/Handle.h"

namespace engine {
class GameObject;
}

namespace Content {

struct PropShape;

struct CityBuildStats {
    int32_t objects = 0;
    int32_t colliders = 0;
    int64_t triangles = 0;  // of the meshes drawn (shared meshes counted once per user)
    bool navigationBaked = false;
    engine::NavMeshCacheResult navigation = engine::NavMeshCacheResult::Missing;
};

class CityBuilder {
public:
    explicit CityBuilder(std::shared_ptr<const CityLayout> layout);

    const CityLayout& Layout() const { return *layout_; }
    engine::GameObject* Root() const;
    const CityBuildStats& Stats() const { return stats_; }

    // The "City" root; the parts below create their objects under it.
    void BuildRoot();
    void BuildGround();
    void BuildBuildings();
    void BuildProps();
    void BuildTrafficLights();
    void BuildSubways();
    void BuildPoints();
    // Loads or bakes the navigation mesh and makes it current. An empty path uses the
    // city's cache file in the persistent folder.
    void BuildNavigation(const std::filesystem::path& cacheFile = {});
    // Everything above, in order.
    void BuildAll(bool navigation = true, const std::filesystem::path& cacheFile = {});

private:
    engine::GameObject* Group(const char* name);
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent, int32_t layer,
                             const engine::Vector3& position);
    void AddMesh(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh,
                 std::vector<std::shared_ptr<engine::Material>> materials, bool castShadows = true);
    void AddBox(engine::GameObject* go, const engine::Vector3& center, const engine::Vector3& size, bool trigger = false);
    void AddShape(engine::GameObject* go, const PropShape& shape);
    void AddInsideGuard(engine::GameObject* go, const Building& b, const engine::Vector3& at);

    std::shared_ptr<const CityLayout> layout_;
    std::unique_ptr<CityMaterials> materials_;
    engine::Handle<engine::GameObject> root_;
    CityBuildStats stats_;
};

}  // namespace Content
