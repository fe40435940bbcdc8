/*
 * Checks the one-line digest of a scene on a tiny hierarchy: a root and a child at (1, 2, 3).
 * Line() digests the active scene as it is at that moment, with or without a player position. The
 * tests change one thing at a time and compare the new line with the first one, so each change has
 * to be undone before the next.
 */
#include "app/RunDigest.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class RunDigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        root = GameObject::Create("Root");
        child = GameObject::Create("Child");
        child->GetTransform()->SetParent(root->GetTransform());
        child->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
    }
    void TearDown() override { engine_.reset(); }
    // Without an argument there is no player, and the line must not mention one.
    std::string Line(std::optional<Vector3> player = std::nullopt) {
        return App::DigestLine(App::DigestScene(*engine_->ActiveScene(), player));
    }
    std::unique_ptr<engine::Engine> engine_;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
};

TEST_F(RunDigestTest, NamesActivationAndMillimetresChangeIt) {
    const std::string base = Line();
    EXPECT_EQ(base.rfind("digest ", 0), 0u) << base;
    EXPECT_NE(base.find(" of 2 objects in \""), std::string::npos) << base;
    EXPECT_EQ(base.find("player"), std::string::npos) << "no player yet: nothing said of one";

    // Less than half a millimetre is the same place.
    child->GetTransform()->SetLocalPosition(Vector3(1.0003f, 2, 3));
    // At a step of one millimetre, 1.0003 rounds to 1.000, the same as 1. The child keeps this
    // offset until the first change below replaces it.
    EXPECT_EQ(Line(), base);

    // A change and its reverse. These are plain function pointers, so the lambdas capture nothing
    // and are handed both objects.
    struct Change {
        const char* what;
        void (*apply)(GameObject* root, GameObject* child);
        void (*undo)(GameObject* root, GameObject* child);
    };
    const Change changes[] = {
        {"a millimetre", [](GameObject*, GameObject* c) { c->GetTransform()->SetLocalPosition(Vector3(1.001f, 2, 3)); },
         [](GameObject*, GameObject* c) { c->GetTransform()->SetLocalPosition(Vector3(1, 2, 3)); }},
        {"a name", [](GameObject*, GameObject* c) { c->SetName("Other"); },
         [](GameObject*, GameObject* c) { c->SetName("Child"); }},
        {"activation", [](GameObject*, GameObject* c) { c->SetActive(false); },
         [](GameObject*, GameObject* c) { c->SetActive(true); }},
        {"the parent moves", [](GameObject* r, GameObject*) { r->GetTransform()->SetPosition(Vector3(0, 0, 1)); },
         [](GameObject* r, GameObject*) { r->GetTransform()->SetPosition(Vector3(0, 0, 0)); }},
        {"the hierarchy", [](GameObject*, GameObject* c) { c->GetTransform()->SetParent(nullptr); },
         [](GameObject* r, GameObject* c) { c->GetTransform()->SetParent(r->GetTransform()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(root, child);
        // When the child is detached, the root is back at the origin, so the child's world
        // position stays the same and the parent link alone must alter the digest.
        EXPECT_NE(Line(), base);
        c.undo(root, child);
        // The digest depends on the present state and not on the path to it; a change left behind
        // would also spoil the next case.
        EXPECT_EQ(Line(), base);
    }
}

TEST_F(RunDigestTest, ThePlayerIsSaidToTheMillimetre) {
    // 1.23449 is cut to 1.234, and -0.0001 must print as 0.000 without a minus sign.
    EXPECT_NE(Line(Vector3(1.23449f, -0.0001f, 5)).find("; player at (1.234, 0.000, 5.000)"), std::string::npos)
        << Line(Vector3(1.23449f, -0.0001f, 5));
}

}  // namespace
