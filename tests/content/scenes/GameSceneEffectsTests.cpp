// What the game scene carries for hits: the effect singletons, the blood overlay on the game
// screen, the pool that blood templates come from, and the body's sounds by name.
#include <memory>

#include <gtest/gtest.h>

#include "content/audio/BodySounds.h"
#include "content/scenes/GameScenes.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/PoolManager.h"
#include "game/player/HitEffects.h"
#include "tests/game/core/GameScenesFixture.h"

namespace {

using engine::GameObject;
using namespace Game::Character::Extras;

class GameSceneEffects : public coretest::GameScenesTest {};

TEST_F(GameSceneEffects, TheGameSceneHoldsTheHitEffectsTheOverlayThePoolAndTheBodySounds) {
    ASSERT_TRUE(E().LoadSceneNow(Content::kGameScene));
    Frames(3);
    EXPECT_NE(Game::GlobalComponent::PoolManager::Existing(), nullptr);

    struct Singleton {
        const char* object;
        engine::Component* instance;
    };
    for (const Singleton& s : {Singleton{"BloodHitEffect", BloodHitEffect::Instance()},
                               Singleton{"SparksHitEffect", SparksHitEffect::Instance()},
                               Singleton{"WaterSpraySFX", WaterSpraySFX::Instance()},
                               Singleton{"BloodScreen", BloodScreenSplash::Instance()}}) {
        SCOPED_TRACE(s.object);
        ASSERT_NE(s.instance, nullptr);
        EXPECT_EQ(s.instance->GetGameObject(), GameObject::Find(s.object));
    }
    EXPECT_EQ(BloodHitEffect::Instance()->emmiters.size(), 2u);
    EXPECT_FALSE(SparksHitEffect::Instance()->emmiters.empty());

    // The overlay lies under the game screen's HUD and is clear until a hit.
    BloodScreenSplash* splash = BloodScreenSplash::Instance();
    engine::Image* overlay = splash->bloodTexture.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetColor().a, 0.0f);
    const auto* own = overlay->GetGameObject()->GetComponentInParent<engine::Canvas>();
    const auto* screen = GameObject::Find("UI/Canvas")->GetComponent<engine::Canvas>();
    EXPECT_LT(own->SortingOrder(), screen->SortingOrder());
    splash->Hit();
    Frame();
    EXPECT_NEAR(overlay->GetColor().a, splash->MaxAlpha, 1e-6f);

    for (const char* name : Content::BodySounds::Footsteps) EXPECT_NE(engine::AudioClip::Load(name), nullptr) << name;
    for (const char* name : Content::BodySounds::Splashes) EXPECT_NE(engine::AudioClip::Load(name), nullptr) << name;
}

}  // namespace
