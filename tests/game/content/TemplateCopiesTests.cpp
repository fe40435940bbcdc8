// Every registered template (those the scene builders and content factories register,
// so later ones are checked too) clones into a copy whose handles never point back into
// the template: handles into the original hierarchy are remapped to the copy's own.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "content/animation/AnimationContent.h"
#include "content/city/CitySeed.h"
#include "content/scenes/GameScenes.h"
#include "engine/object/HeldHandles.h"
#include "engine/object/Objects.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Platform.h"
#include "tests/game/content/SharedCityFolder.h"

namespace {

using engine::Component;
using engine::GameObject;

// Depth first, parent before children. It appends to out without clearing it, so callers pass an
// empty vector.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    engine::Transform* t = go->GetTransform();
    for (int32_t i = 0; i < t->ChildCount(); ++i) Collect(t->GetChild(i)->GetGameObject(), out);
}

class TemplateCopies : public ::testing::Test {
protected:
    void SetUp() override {
        // The data path and the content registrations are in place before the engine is created.
        engine::Platform::SetPersistentDataPath(citytest::SharedCityProfile().string());
        Content::RegisterGameScenes();
        Content::AnimationContent::Register();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true, true});
    }
    void TearDown() override {
        // The engine goes first, while the path, the city seed and the layer names it ran with are
        // still set. The resets after it keep this global state from reaching the next test.
        engine_.reset();
        Content::CitySeed::Reset();
        engine::Platform::SetPersistentDataPath("");
        engine::LayerMask::ResetLayerNames();
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(TemplateCopies, NoHandleOfACopyPointsIntoItsTemplate) {
    // Scene builders register the templates their scenes use.
    for (const std::string& scene : Content::GameSceneNames()) {
        ASSERT_TRUE(engine_->LoadSceneNow(scene)) << scene;
        engine_->Step(1.0 / 60.0);
    }
    // Read after the scene loop, since loading a scene is what registers some of the templates; an
    // earlier list would leave those unchecked.
    const std::vector<std::string> names = engine::Templates::RegisteredNames();
    // With no names the loop below would pass without testing anything.
    ASSERT_FALSE(names.empty());
    size_t checkedHandles = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* original = engine::Templates::Get(name).Get();
        ASSERT_NE(original, nullptr);
        std::vector<GameObject*> source;
        Collect(original, source);
        const std::unordered_set<const GameObject*> inTemplate(source.begin(), source.end());
        // Holds the objects and their components, for the raw pointer search. The set above needs
        // objects only, because handle targets are first reduced to their GameObject.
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
                    // An empty or dead handle points nowhere, so it is neither a failure nor
                    // counted as checked.
                    if (!target) continue;
                    ++checkedHandles;
                    const auto* targetObject = dynamic_cast<const GameObject*>(target);
                    // A handle to a component is judged by the object that carries it, so one
                    // lookup covers both kinds of target.
                    if (!targetObject) targetObject = static_cast<const Component*>(target)->GetGameObject();
                    EXPECT_FALSE(inTemplate.contains(targetObject))
                        << c->ToString() << " holds " << target->ToString() << " of the template";
                }
                // Raw pointers escape the remap.
                for (const engine::Object* back : engine::MembersReferring(*c, parts))
                    ADD_FAILURE() << c->ToString() << " refers to " << back->ToString() << " of the template";
            }
        // Destroyed and followed by a step before the next name, so that copies do not pile up in
        // the scene.
        engine::Destroy(copy);
        engine_->Step(1.0 / 60.0);
    }
    // Guards the test itself: if HeldHandles reported nothing, the expectations above would never
    // run.
    EXPECT_GT(checkedHandles, 0u);
}

}  // namespace
