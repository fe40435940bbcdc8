// The shot effects as the game scene carries them: a dark flash light until a shot, one
// distinct muzzle burst and one stretched trace per effect kind.
#include <set>

#include <gtest/gtest.h>

#include "content/effects/ExplosionContent.h"
#include "content/effects/HitEffectsContent.h"
#include "content/effects/ShotEffectsContent.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/WeaponManager.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::ParticleSystem;
using engine::Vector3;
using namespace Game::Weapons;

// Fires each kind of shot through the weapon manager and looks at the flash light, the muzzle
// burst and the trace it sets going, then samples the textures of additive particles in three sets
// of effects. The first test makes its calls without running a frame between them, so it sees the
// effects just as the calls leave them. The second fires nothing and reads only materials.
class ShotEffectsContent : public coretest::CoreTest {};

TEST_F(ShotEffectsContent, EachKindHasItsOwnBurstAndAStretchedTraceOfOneParticle) {
    engine::GameObject* root = Content::AddShotEffects();
    WeaponManager* manager = WeaponManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetGameObject(), root);
    ASSERT_NE(manager->FlashLight.Get(), nullptr);
    EXPECT_EQ(manager->FlashLight.Get()->Intensity(), 0);

    engine::Transform* muzzle = engine::GameObject::Create("Muzzle")->GetTransform();
    muzzle->SetPosition(Vector3(2, 1, 0));
    // The muzzle faces along x while the trace is sent along z, so the direction check below shows
    // that the trace follows the direction it is given and not the muzzle.
    muzzle->SetForward(Vector3(1, 0, 0));
    // Plain addresses let bursts and traces share one set; an insert that reports false means two
    // kinds share an effect.
    std::set<const void*> seen;
    for (ShotSFXType type : {ShotSFXType::Gun, ShotSFXType::Laser, ShotSFXType::AlternativeLaser}) {
        SCOPED_TRACE(int(type));
        GunSFX* shot = manager->GetShotSFX(type);
        TraceSFX* trace = manager->GetTraceSFX(type);
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(trace, nullptr);
        EXPECT_TRUE(seen.insert(shot).second);
        EXPECT_TRUE(seen.insert(trace).second);
        ASSERT_FALSE(shot->emmiters.empty());
        ASSERT_FALSE(trace->ps.empty());

        manager->StartShootSFX(muzzle, type);
        EXPECT_EQ(manager->FlashLight.Get()->Intensity(), 1);
        for (const auto& h : shot->emmiters) EXPECT_TRUE(h.Get()->IsPlaying());

        manager->StartTraceSfx(muzzle, type, Vector3(0, 0, 1), 50);
        for (const auto& h : trace->ps) {
            ParticleSystem* p = h.Get();
            EXPECT_EQ(p->Renderer().renderMode, engine::ParticleRenderMode::Stretch);
            // This has to stop the test when it fails, since the next line reads the first
            // particle.
            ASSERT_EQ(p->ParticleCount(), 1);
            // A dot product above 0.99 allows about 8 degrees off the line.
            EXPECT_GT(Vector3::Dot(p->Particles()[0].velocity.Normalized(), Vector3(0, 0, 1)), 0.99f);
        }
    }
}

// A flash quad a third of a metre wide reads as a glow only if its texture fades to nothing
// before the quad's edge; a bare material draws it as a bright square.
TEST_F(ShotEffectsContent, LightAddingParticlesGlowOutToASoftRoundEdge) {
    struct Row {
        const char* name;
        engine::GameObject* root;
    } rows[] = {
        {"shots", Content::AddShotEffects()},
        {"sparks", Content::AddHitEffects().sparks},
        {"explosion", Content::ExplosionContent::AddExplosionSFX()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int additive = 0;
        row.root->ForEachComponentInChildren<ParticleSystem>(true, [&](ParticleSystem* p) {
            const auto material = p->SharedMaterial();
            // The return leaves only the lambda, so the walk goes on to the next system.
            if (!material || material->GetShader().Name() != "Particles/Additive") return;
            SCOPED_TRACE(p->GetGameObject()->Name());
            ++additive;
            // The cast gives null both for no texture and for one of another type, so a bare
            // material fails here.
            const auto* texture = dynamic_cast<const engine::Texture2D*>(material->MainTexture().get());
            ASSERT_NE(texture, nullptr);
            // The corner lies about 0.68 from the centre and the edge's middle 0.48, so the corner
            // gets the stricter limit.
            EXPECT_LT(texture->GetPixelBilinear(0.02f, 0.02f).a, 0.05f);  // corner
            EXPECT_LT(texture->GetPixelBilinear(0.5f, 0.02f).a, 0.1f);    // middle of an edge
            EXPECT_GT(texture->GetPixelBilinear(0.5f, 0.5f).a, 0.8f);     // centre
        });
        // Without this, a set with no additive systems would pass with nothing checked.
        EXPECT_GT(additive, 0);
    }
}

}  // namespace
