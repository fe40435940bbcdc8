/*
 * Loads the game's scenes one after another into a real engine and checks what stands in them:
 * named objects, light and fog, cameras, layers and the generated city. The fixture builds a new
 * engine for each test; its load helper switches the scene and steps one frame, and the tests then
 * look objects up by name. Much of what they read is static state, such as render settings,
 * collision rules and the city seed, so teardown has to put back what a test changed. The last
 * test loads the scenes for the templates they register, then clones each template and searches
 * the copy for references back to its source.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "content/animation/AnimationContent.h"
#include "content/city/CitySeed.h"
#include "content/scenes/GameScenes.h"
#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/object/HeldHandles.h"
#include "engine/object/Objects.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameLayers.h"
#include "tests/content/city/SharedCityFolder.h"

namespace {

using engine::GameObject;

// The game scene's navigation cache lives in the persistent folder; tests share one.
class GameScenes : public ::testing::Test {
protected:
    // The persistent folder is set before any scene loads, because that is where the navigation
    // cache is looked for.
    void SetUp() override {
        engine::Platform::SetPersistentDataPath(citytest::SharedCityProfile().string());
        Content::RegisterGameScenes();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
    }
    // The engine goes first, while the seed, folder and layer names its scene was loaded with
    // still stand. These three outlive the engine, so without the resets they would leak into the
    // next test.
    void TearDown() override {
        engine_.reset();
        Content::CitySeed::Reset();
        engine::Platform::SetPersistentDataPath("");
        engine::LayerMask::ResetLayerNames();
    }
    // A failed load leaves only this helper, as ASSERT returns from the function it stands in; the
    // calling test carries on without the frame being stepped.
    void Load(const char* scene) {
        ASSERT_TRUE(engine_->LoadSceneNow(scene));
        engine_->Step(1.0 / 60.0);
    }
    std::unique_ptr<engine::Engine> engine_;
};

// Walks depth first, each parent before its children, and appends to the list without clearing it.
// It goes by transforms, not by name lookup, so it needs a non-null root.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    engine::Transform* t = go->GetTransform();
    for (int32_t i = 0; i < t->ChildCount(); ++i) Collect(t->GetChild(i)->GetGameObject(), out);
}

// Reads global state, so a scene must have been loaded first; the game scene and the front-end
// scenes share these checks.
void ExpectDaylight() {
    using engine::RenderSettings;
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_LT(RenderSettings::FogStartDistance(), RenderSettings::FogEndDistance());
    ASSERT_NE(RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(RenderSettings::Skybox()->GetShader().Name(), "Skybox/Procedural");
    engine::Light* sun = RenderSettings::Sun();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->Type(), engine::LightType::Directional);
    EXPECT_NE(sun->Shadows(), engine::LightShadows::None);
    // The sun shines down.
    EXPECT_LT(sun->GetTransform()->Forward().y, -0.3f);
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    // Things past the fog's end are wholly fogged, so a far plane beyond it cuts them off unseen.
    EXPECT_GT(cam->FarClipPlane(), RenderSettings::FogEndDistance());
    // Names and numbers are two routes to the same layer, so both must agree.
    EXPECT_EQ(engine::LayerMask::NameToLayer("MiniMap"), Game::GameLayers::MiniMap);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Water"), Game::GameLayers::Water);
}

TEST_F(GameScenes, TheGameSceneHoldsTheCityItsDaylightAndTheCameraRig) {
    Load(Content::kGameScene);
    ExpectDaylight();
    GameObject* rig = GameObject::Find("GameCamera");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->GetComponentInChildren<engine::Camera>(), nullptr);
    EXPECT_EQ(rig->GetComponentInChildren<engine::Camera>(), engine::Camera::Main());
    EXPECT_TRUE(engine::Camera::Main()->GetGameObject()->CompareTag("MainCamera"));
    for (const char* name : {"City", "Buildings", "Streets", "Traffic Lights", "Metro", "PlayerStart",
                             "HospitalRessurectPoint", "PoliceRessurectPoint", "Port_1", "PoliceStation", "Water_1"})
        EXPECT_NE(GameObject::Find(name), nullptr) << name;
    EXPECT_NE(engine::NavMesh::GetNavMeshData(), nullptr);
    ASSERT_NE(Content::CurrentCityLayout(), nullptr);
    EXPECT_EQ(Content::CurrentCityLayout()->seed, Content::CitySeed::Get());
    EXPECT_EQ(GameObject::Find("Buildings")->GetTransform()->ChildCount(),
              int32_t(Content::CurrentCityLayout()->buildings.size()));
    // The call tells whether a pair is ignored: false means characters do collide with the
    // terrain.
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(Game::GameLayers::Character, Game::GameLayers::Terrain));
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(Game::GameLayers::MiniMap, Game::GameLayers::Character));
}

TEST_F(GameScenes, TheCitySeedPicksTheCity) {
    Content::CitySeed::Set(4242);
    Load(Content::kGameScene);
    // Position and count are kept as plain values, since the second load brings in another city
    // under the same names.
    const engine::Vector3 a = GameObject::Find("PlayerStart")->GetTransform()->Position();
    const size_t buildings = GameObject::Find("Buildings")->GetTransform()->Children().size();
    Content::CitySeed::Reset();
    Load(Content::kGameScene);
    const engine::Vector3 b = GameObject::Find("PlayerStart")->GetTransform()->Position();
    // Either difference is enough: two seeds may happen to give equally many buildings, or the
    // same start.
    EXPECT_TRUE(a != b || buildings != GameObject::Find("Buildings")->GetTransform()->Children().size());
}

TEST_F(GameScenes, TheFrontEndScenesHoldACameraAndABackdrop) {
    for (const char* scene : {Content::kMenuScene, Content::kPerformanceScene}) {
        SCOPED_TRACE(scene);
        Load(scene);
        ExpectDaylight();
        GameObject* backdrop = GameObject::Find("Backdrop");
        ASSERT_NE(backdrop, nullptr);
        GameObject* buildings = GameObject::Find("Buildings");
        ASSERT_NE(buildings, nullptr);
        EXPECT_GT(buildings->GetTransform()->ChildCount(), 3);
        // The camera looks at the backdrop: most of its buildings are in view.
        engine::Camera* cam = engine::Camera::Main();
        int inView = 0;
        for (engine::Transform* b : buildings->GetTransform()->Children()) {
            const engine::Vector3 v = cam->WorldToViewportPoint(b->Position());
            // Counts a building by its position alone: in front of the camera (z above 0) and
            // inside the 0 to 1 viewport square.
            inView += v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
        }
        // Integer division sets the bar: with 10 buildings 10 / 3 is 3, so at least 4 must be in
        // view.
        EXPECT_GT(inView, buildings->GetTransform()->ChildCount() / 3);
    }
}

// Every registered template (those the scene builders and content factories register,
// so later ones are checked too) clones into a copy whose handles never point back into
// the template: handles into the original hierarchy are remapped to the copy's own.
TEST_F(GameScenes, NoHandleOrPointerOfATemplateCopyPointsIntoItsTemplate) {
    Content::AnimationContent::Register();
    // Scene builders register the templates their scenes use.
    for (const std::string& scene : Content::GameSceneNames()) {
        ASSERT_TRUE(engine_->LoadSceneNow(scene)) << scene;
        engine_->Step(1.0 / 60.0);
    }
    // Taken only after every scene has loaded, since loading is what registers many of the
    // templates.
    const std::vector<std::string> names = engine::Templates::RegisteredNames();
    ASSERT_FALSE(names.empty());
    size_t checkedHandles = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* original = engine::Templates::Get(name).Get();
        ASSERT_NE(original, nullptr);
        std::vector<GameObject*> source;
        Collect(original, source);
        const std::unordered_set<const GameObject*> inTemplate(source.begin(), source.end());
        // Holds components as well as objects, because a raw pointer may refer to either.
        std::vector<const engine::Object*> parts;
        for (GameObject* go : source) {
            parts.push_back(go);
            for (const auto& c : go->Components()) parts.push_back(c.get());
        }

        GameObject* copy = engine::Instantiate(original);
        ASSERT_NE(copy, nullptr);
        std::vector<GameObject*> copied;
        Collect(copy, copied);
        for (GameObject* go : copied)
            for (const auto& c : go->Components()) {
                for (engine::HandleId id : engine::HeldHandles(*c)) {
                    engine::Object* target = engine::HandleTable::Resolve(id);
                    // A handle that resolves to nothing cannot point into the template, and is
                    // left out of the count.
                    if (!target) continue;
                    ++checkedHandles;
                    const auto* targetObject = dynamic_cast<const GameObject*>(target);
                    // A component is traced to its owner, so one set of game objects answers for
                    // both kinds of target.
                    if (!targetObject) targetObject = static_cast<const engine::Component*>(target)->GetGameObject();
                    EXPECT_FALSE(inTemplate.contains(targetObject))
                        << c->ToString() << " holds " << target->ToString() << " of the template";
                }
                // Raw pointers escape the remap.
                for (const engine::Object* back : engine::MembersReferring(*c, parts))
                    ADD_FAILURE() << c->ToString() << " refers to " << back->ToString() << " of the template";
            }
        // The step after Destroy lets the copy go before the next template is cloned.
        engine::Destroy(copy);
        engine_->Step(1.0 / 60.0);
    }
    // Guards against an empty pass: if no handle had been resolved, the checks above would have
    // proved nothing.
    EXPECT_GT(checkedHandles, 0u);
}

}  // namespace
