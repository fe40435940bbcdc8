#include <string>

#include "game/core/BaseListScriptable.h"
#include "game/core/CoreTestFixture.h"
#include "game/core/GameManager.h"
#include "game/core/ISingleton.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/platform/SDKManager.h"

using namespace engine;
using Game::GlobalComponent::BaseListScriptable;
using Game::GlobalComponent::GameManager;
using Game::GlobalComponent::ISingleton;
using Game::GlobalComponent::SDKManager;

namespace {

struct Radar : ISingleton<Radar> {
    int32_t id = 0;
};

struct Names : BaseListScriptable<std::string> {
    Names() { m_Details = {"a", "b"}; }
};

class SwitchesAndSingletons : public coretest::CoreTest {};

TEST_F(SwitchesAndSingletons, TheFirstSingletonStaysAndALaterLookupFindsOne) {
    EXPECT_EQ(Radar::Instance(), nullptr);
    Radar* first = GameObject::Create("R1")->AddComponent<Radar>();
    Radar* second = GameObject::Create("R2")->AddComponent<Radar>();
    EXPECT_EQ(Radar::Instance(), first);
    EXPECT_TRUE(Handle<Radar>(second));  // not destroyed
    Destroy(first->GetGameObject());
    EXPECT_EQ(Radar::Instance(), second);
}

TEST_F(SwitchesAndSingletons, TheGameManagerIsFoundAgainAfterItsObjectIsGone) {
    GameManager* a = GameObject::Create("GM1")->AddComponent<GameManager>();
    GameManager* b = GameObject::Create("GM2")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), a);
    Destroy(a->GetGameObject());
    EXPECT_EQ(GameManager::Instance(), b);
    Destroy(b->GetGameObject());
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(SwitchesAndSingletons, ReviewModeIsTakenFromTheBridgeManagerWhenTheGameManagerIsMade) {
    struct Case {
        bool test, useSdk, sdkState, sceneValue, expected;
    };
    const Case cases[] = {
        {true, false, false, false, true},  // forced on whatever the SDK said
        {true, true, false, false, true},
        {false, true, true, false, true},   // the SDK's answer
        {false, true, false, true, false},
        {false, false, true, true, true},   // no answer: the scene's own value
        {false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SDKManager& sdk = SDKManager::Instance();
        sdk.TestExamineVersion = c.test;
        sdk.UseSDKExamineVersion = c.useSdk;
        sdk.ToExamineVersion = c.sdkState;
        GameObject* go = GameObject::Create("GameManager");
        go->SetActive(false);
        auto* gm = go->AddComponent<GameManager>();
        gm->ToExamineVersion = c.sceneValue;
        go->SetActive(true);
        EXPECT_EQ(gm->ToExamineVersion, c.expected)
            << c.test << c.useSdk << c.sdkState << c.sceneValue;
        Destroy(go);
    }
}

TEST_F(SwitchesAndSingletons, EachAccessPolicyBehavesAsItsManagersNeed) {
    using namespace Game::GlobalComponent;
    // An empty strict slot names its class.
    try {
        PoolManager::Instance();
        ADD_FAILURE() << "an empty slot must throw";
    } catch (const NotInitializedException& e) {
        EXPECT_STREQ(e.what(), "PoolManager is not initialized");
    }
    // The first pool manager keeps the slot.
    PoolManager* pool = GameObject::Create("Pool")->AddComponent<PoolManager>();
    GameObject::Create("Pool2")->AddComponent<PoolManager>();
    EXPECT_EQ(&PoolManager::Instance(), pool);

    // A second copy of a kept manager destroys its own object.
    PlayerInfoManager* kept = GameObject::Create("Info")->AddComponent<PlayerInfoManager>();
    // The handle is taken while the copy lives: its memory is freed at the end of the frame.
    const Handle<PlayerInfoManager> copy(GameObject::Create("Info2")->AddComponent<PlayerInfoManager>());
    Frame();
    EXPECT_EQ(PlayerInfoManager::Instance(), kept);
    EXPECT_FALSE(copy);

    // Found by type: an empty slot looks in the scene.
    Radar* radar = GameObject::Create("R")->AddComponent<Radar>();
    EXPECT_EQ(Radar::Instance(), radar);

    // One call empties every slot.
    ProcessState::ResetAll();
    EXPECT_THROW(PoolManager::Instance(), NotInitializedException);
    EXPECT_EQ(PlayerInfoManager::Instance(), nullptr);
    EXPECT_EQ(Radar::Instance(), radar);  // found again in the scene
}

TEST_F(SwitchesAndSingletons, ListAssetsReadByIndexAndFallBackOutOfRange) {
    Names names;
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(names[1], "b");
    LogCapture log;
    EXPECT_EQ(names[2], "");
    EXPECT_EQ(names[-1], "");
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 2);
}

}  // namespace
