// The street's people where the game places them, drawn in the game scene (offscreen OpenGL):
// the civilians across the street and the gang at the corner as the hero sees them, then the
// gang turned on him with their pistols drawn and firing after he shot one of them. Skips when
// no OpenGL context can be made; the pictures are left in the shared city-test folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/npc/NpcTemplates.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/player/Player.h"
#include "tests/content/city/GameSceneShotFixture.h"

namespace {

constexpr int32_t kW = 1280, kH = 640;

using Content::BipedBone;
using Content::HumanoidSkeleton;
using Content::NpcGroup;
using Content::NpcTemplates;
using engine::GameObject;
using engine::Vector3;
using Game::NPC::HumanoidNPC;
using Game::NPC::SmartHumanoidController;
using testsupport::Picture;
using testsupport::Rgb;

bool Red(const Rgb& c) { return c.r > c.g + 50 && c.r > c.b + 50; }
int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
// A few red pixels near a screen point: a head at nine metres is only a handful wide.
bool RedNear(const Picture& p, const Vector3& s, int r = 4) {
    int red = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) red += Red(p.ScreenAt(s.x + float(dx), s.y + float(dy)));
    return red >= 3;
}
// The brightest small patch near a screen point.
int BrightestNear(const Picture& p, const Vector3& s, int r) {
    int most = 0;
    for (int dy = -r; dy <= r; dy += 2)
        for (int dx = -r; dx <= r; dx += 2)
            most = std::max(most, Brightness(p.ScreenAround(s + Vector3(float(dx), float(dy), 0), 1)));
    return most;
}

class NpcStreetShot : public citytest::GameSceneDrawing {
protected:
    void SetUp() override {
        if (!OpenDrawing(kW, kH)) SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context or renderer");
        // The animator controllers as the build writes them, so pistols come up.
        dataDir_ = citytest::SharedCityFolder() / ("npc-street-data-" + std::to_string(::getpid()));
        ASSERT_TRUE(Content::ControllerGenerator::WriteAll(dataDir_));
        engine::Platform::SetDataPath(dataDir_.string());
        EnterGameScene();
        GameObject* body = GameObject::Find("Player");
        ASSERT_NE(body, nullptr);
        player_ = body->GetComponent<Game::Character::Player>();
        ASSERT_NE(player_, nullptr);
        // The placer puts everybody out on its first updates; the walkers get going.
        Frames(240);
        if (GameObject* ui = GameObject::Find("UI/Canvas")) ui->SetActive(false);
        camera_ = Game::Character::Camera::CameraManager::Instance()->NexilCamera();
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        GameSceneDrawing::TearDown();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // The group's people in play, as the street placer put them.
    std::vector<HumanoidNPC*> Placed(NpcGroup group) const {
        std::vector<HumanoidNPC*> out;
        const GameObject* placer = GameObject::Find("StreetNpcs");
        if (!placer) return out;
        const auto& names = NpcTemplates::Names(group);
        for (const auto& spot : placer->GetComponent<Content::StreetNpcs>()->Spots()) {
            HumanoidNPC* npc = spot.npc.Get();
            if (npc && npc->GetGameObject()->ActiveInHierarchy() &&
                std::find(names.begin(), names.end(), spot.placement.templateName) != names.end())
                out.push_back(npc);
        }
        return out;
    }
    static SmartHumanoidController* Smart(HumanoidNPC* npc) {
        return dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
    }
    static Vector3 Middle(const std::vector<HumanoidNPC*>& group) {
        Vector3 sum(0, 0, 0);
        for (HumanoidNPC* npc : group) sum = sum + npc->GetTransform()->Position();
        return sum * (1.0f / float(group.size()));
    }
    void LookFrom(const Vector3& eye, const Vector3& at) {
        HoldCamera();
        camera_->GetTransform()->SetPosition(eye);
        camera_->GetTransform()->LookAt(at);
        Game::Character::Camera::CameraManager::Instance()->GetCurrentCameraMode()->OnActivate();
        Frames(2);
    }
    // Through the hero's eyes, just ahead of his face, towards a point.
    void HerosView(const Vector3& at) {
        const engine::Transform* t = player_->GetTransform();
        const Vector3 eye = t->Position() + Vector3(0, 1.65f, 0);
        const Vector3 to = (at - eye).Normalized();
        LookFrom(eye + Vector3(to.x, 0, to.z).Normalized() * 0.35f, at);
    }
    // The hero stands this far from the middle of a group, facing it.
    void StandFacing(const Vector3& middle, float metres) {
        const Vector3 away = player_->GetTransform()->Position() - middle;
        const Vector3 flat = Vector3(away.x, 0, away.z).Normalized();
        player_->GetTransform()->SetPositionAndRotation(middle + flat * metres + Vector3(0, 0.1f, 0),
                                                        engine::Quaternion::LookRotation(-flat));
    }
    Vector3 Screen(const Vector3& world) const { return camera_->WorldToScreenPoint(world); }
    static bool OnScreen(const Vector3& s) { return s.z > 0 && s.x > 4 && s.y > 4 && s.x < kW - 5 && s.y < kH - 5; }
    // The crown of the head: a gang member's bandana or hood.
    Vector3 Crown(HumanoidNPC* npc) const {
        const engine::Transform* head = npc->GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::Head));
        EXPECT_NE(head, nullptr) << npc->GetGameObject()->Name();
        return head ? Screen(head->TransformPoint({0, 0.2f, 0.06f})) : Vector3(-1, -1, -1);
    }
    template <typename Done>
    bool Until(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    std::filesystem::path dataDir_;
    Game::Character::Player* player_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(NpcStreetShot, TheHeroSeesTheCiviliansAcrossTheStreetAndTheGangAtTheCorner) {
    const auto civilians = Placed(NpcGroup::Civilian);
    const auto gang = Placed(NpcGroup::Gang);
    ASSERT_FALSE(civilians.empty());
    ASSERT_EQ(gang.size(), 3u);

    // From where he starts, over to the walkers on the far sidewalk: nobody in red.
    HerosView(Middle(civilians) + Vector3(0, 1.0f, 0));
    const Picture walkers = Shoot("npc-street-civilians.png", kW, kH);
    ASSERT_EQ(walkers.w, kW);
    int seen = 0;
    for (HumanoidNPC* c : civilians) {
        const Vector3 s = Crown(c);
        if (!OnScreen(s)) continue;
        ++seen;
        EXPECT_FALSE(RedNear(walkers, s, 2)) << c->GetGameObject()->Name() << " " << s.x << " " << s.y;
    }
    EXPECT_GE(seen, 2) << "the walkers in view";

    // Walked up to the corner: the gang stands there, every head in red.
    StandFacing(Middle(gang), 9.0f);
    Frames(30);
    HerosView(Middle(gang) + Vector3(0, 1.2f, 0));
    const Picture corner = Shoot("npc-street-gang.png", kW, kH);
    ASSERT_EQ(corner.w, kW);
    for (HumanoidNPC* member : gang) {
        SCOPED_TRACE(member->GetGameObject()->Name());
        const Vector3 s = Crown(member);
        ASSERT_TRUE(OnScreen(s)) << s.x << " " << s.y;
        EXPECT_TRUE(RedNear(corner, s)) << s.x << " " << s.y;
        EXPECT_EQ(member->CurrentControllerType(), Game::NPC::NPCControllerType::Simple) << "standing about";
    }
}

TEST_F(NpcStreetShot, ShotAtTheGangTurnsOnTheHeroWithPistolsDrawnAndFiring) {
    const auto gang = Placed(NpcGroup::Gang);
    ASSERT_EQ(gang.size(), 3u);
    const Vector3 corner = Middle(gang);
    StandFacing(corner, 9.0f);
    Frames(60);
    auto* holder = player_->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(holder, nullptr);
    Game::Weapons::RangedWeapon* pistol = nullptr;
    for (size_t i = 0; i < holder->WeaponSet.Slots.size() && !pistol; ++i) {
        auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(holder->WeaponSet.Slots[i].WeaponInstance.Get());
        if (gun && gun->RangedWeaponType == Game::Weapons::RangedWeaponType::Pistol) {
            holder->ChooseSlot(int32_t(i));
            pistol = gun;
        }
    }
    ASSERT_NE(pistol, nullptr);
    Frames(90);
    // Over the hero's shoulder at the corner, the camera held there: the gang calm first.
    const engine::Transform* t = player_->GetTransform();
    const Vector3 flat = Vector3(corner.x - t->Position().x, 0, corner.z - t->Position().z).Normalized();
    const Vector3 side = Vector3::Cross(Vector3::Up(), flat).Normalized();
    LookFrom(t->Position() - flat * 2.0f + side * 1.0f + Vector3(0, 1.9f, 0), corner + Vector3(0, 1.1f, 0));
    const Picture calm = Shoot("npc-street-gang-calm.png", kW, kH);
    ASSERT_EQ(calm.w, kW);

    HumanoidNPC* shot = gang[0];
    const float health = shot->StatusNpc.Get()->Health.Current;
    ASSERT_TRUE(Until([&] {
        pistol->Attack(player_, shot->StatusNpc.Get());
        return shot->StatusNpc.Get()->Health.Current < health;
    }, 120)) << "the shot lands";
    // The two friends of the one shot draw and open fire.
    std::vector<Game::Weapons::RangedWeapon*> guns;
    for (HumanoidNPC* friendOf : {gang[1], gang[2]}) {
        SCOPED_TRACE(friendOf->GetGameObject()->Name());
        ASSERT_TRUE(Until([&] { return Smart(friendOf) && Smart(friendOf)->EnemyTarget() == player_; }, 120));
        SmartHumanoidController* smart = Smart(friendOf);
        ASSERT_TRUE(Until([&] { return smart->AttackEnemy(); }, 300)) << "it fights";
        auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(smart->WeaponController.Get()->CurrentWeapon());
        ASSERT_NE(gun, nullptr) << "a pistol in hand";
        ASSERT_TRUE(gun->Muzzle.Get());
        guns.push_back(gun);
    }

    // Every frame drawn until one of the friends' pistols fires, so the picture holds the shot.
    std::vector<int32_t> loaded;
    for (auto* gun : guns) loaded.push_back(gun->ammoInCartridgeCount);
    Picture fire;
    Game::Weapons::RangedWeapon* fired = nullptr;
    for (int i = 0; i < 300 && !fired; ++i) {
        fire = Shoot("npc-street-gang-fight.png", kW, kH);
        for (size_t g = 0; g < guns.size() && !fired; ++g)
            if (guns[g]->ammoInCartridgeCount < loaded[g]) fired = guns[g];
    }
    ASSERT_NE(fired, nullptr) << "a gang pistol fires";
    ASSERT_EQ(fire.w, kW);
    // The friends' red heads in the frame, their pistols out in front of them towards the hero.
    for (size_t g = 0; g < guns.size(); ++g) {
        HumanoidNPC* member = gang[g + 1];
        SCOPED_TRACE(member->GetGameObject()->Name());
        const Vector3 s = Crown(member);
        ASSERT_TRUE(OnScreen(s)) << s.x << " " << s.y;
        EXPECT_TRUE(RedNear(fire, s)) << s.x << " " << s.y;
        EXPECT_TRUE(guns[g]->GetGameObject()->ActiveInHierarchy()) << "the pistol drawn";
        const Vector3 chest = member->GetTransform()->Position() + Vector3(0, 1.3f, 0);
        const Vector3 muzzle = guns[g]->Muzzle.Get()->Position();
        const Vector3 toHero = t->Position() + Vector3(0, 1.3f, 0) - chest;
        EXPECT_GT(Vector3::Dot(muzzle - chest, toHero.Normalized()), 0.2f) << "held out towards the hero";
    }
    // The shot's burst is emitted at a gang pistol's muzzle (two firing in one frame share it);
    // the shot burns bright there, where its streak starts, against the calm street.
    auto* effects = Game::Weapons::WeaponManager::Instance();
    ASSERT_TRUE(effects && effects->GunShotSfx.Get());
    EXPECT_TRUE(effects->isFlashing);
    const Vector3 burst = effects->GunShotSfx.Get()->GetTransform()->Position();
    std::vector<Vector3> gangMuzzles;
    for (HumanoidNPC* member : gang)
        if (auto* smart = Smart(member))
            if (auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(smart->WeaponController.Get()->CurrentWeapon()))
                gangMuzzles.push_back(gun->Muzzle.Get()->Position());
    auto nearestGangMuzzle = [&](const Vector3& at) {
        float nearest = 1e9f;
        for (const Vector3& m : gangMuzzles) nearest = std::min(nearest, Vector3::Distance(at, m));
        return nearest;
    };
    EXPECT_LT(nearestGangMuzzle(burst), 0.6f) << "the burst at a gang pistol, not the hero's nine metres off";
    // What burns in the picture is this shot's flash, at the gang pistol: not the hero's own
    // from a few frames before, left at his lowered pistol.
    int flashParticles = 0;
    for (const auto& h : effects->GunShotSfx.Get()->emmiters)
        if (const engine::ParticleSystem* p = h.Get())
            for (const auto& particle : p->Particles()) {
                ++flashParticles;
                EXPECT_LT(nearestGangMuzzle(particle.position), 0.6f) << p->GetGameObject()->Name();
            }
    EXPECT_GT(flashParticles, 0);
    const Vector3 m = Screen(burst);
    ASSERT_TRUE(OnScreen(m)) << m.x << " " << m.y;
    const int lit = BrightestNear(fire, m, 6), before = BrightestNear(calm, m, 6);
    EXPECT_GT(lit, 500) << "flash at " << m.x << " " << m.y;
    EXPECT_GT(lit, before + 150) << "flash at " << m.x << " " << m.y;
    // The hero's hand is as dark as in the calm picture: no bright block round his pistol.
    const Vector3 hand = Screen(pistol->GetTransform()->Position());
    ASSERT_TRUE(OnScreen(hand)) << hand.x << " " << hand.y;
    const int handLit = BrightestNear(fire, hand, 24), handCalm = BrightestNear(calm, hand, 24);
    EXPECT_LT(handLit, handCalm + 100) << "at the hero's pistol " << hand.x << " " << hand.y;
}

}  // namespace
