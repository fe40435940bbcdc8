/*
 * Builds the scene's pickup templates out of boxes, cylinders and an ellipsoid, and computes their
 * sounds from formulas. For each template, Build calls Template for the object with its trigger,
 * component and centre, fills a MeshBuilder, and hands that to Look, which hangs the drawn part
 * under the centre. The components gather in one list that is moved into the manager at the end,
 * next to the clips from MakeSound. The templates stay inactive under an inactive holder; only the
 * manager's object is switched on.
 */
#include "content/pickups/PickupContent.h"

#include "content/economy/CatalogueContent.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "content/audio/Synth.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameLayers.h"

namespace Content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace P = Game::PickUps;
using Game::Weapons::AmmoTypes;

namespace {

// Colour of each ammunition kind's band, so the boxes tell their kinds apart.
Color AmmoColor(AmmoTypes t) {
    // Indexed by the numeric value of the ammunition kind, so the order must follow the enum. The
    // bound of 10 below and the loop over kinds in Build have to grow together with this table.
    static const Color colors[]{{0.85f, 0.7f, 0.2f}, {0.75f, 0.45f, 0.15f}, {0.3f, 0.55f, 0.25f},
                                {0.2f, 0.4f, 0.2f},  {0.8f, 0.15f, 0.1f},  {0.9f, 0.45f, 0.1f},
                                {0.6f, 0.6f, 0.65f}, {0.35f, 0.4f, 0.2f},  {0.2f, 0.6f, 0.95f},
                                {0.55f, 0.3f, 0.95f}};
    const int32_t i = int32_t(t);
    // A value outside the table gets a neutral grey instead of reading past the array.
    return i >= 0 && i < 10 ? colors[i] : Color(0.5f, 0.5f, 0.5f);
}

// A drawn part under the spinning centre.
void Look(GameObject& center, const std::string& name, const MeshBuilder& mesh,
          std::vector<std::shared_ptr<engine::Material>> materials) {
    // The first argument of each Box, Cylinder or Ellipsoid call picks the entry of this material
    // list, so both must keep the same order.
    GameObject* part = GameObject::Create(name);
    part->GetTransform()->SetParent(center.GetTransform(), false);
    part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.ToMesh(name));
    part->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
}

// The template's root: an inactive object with its trigger and the spinning centre above it.
template <typename T>
T* Template(GameObject& holder, const std::string& name, GameObject*& center) {
    GameObject* root = GameObject::Create(name);
    // Switched off before any component is added, so a half-filled template never runs as a live
    // pickup.
    root->SetActive(false);
    root->GetTransform()->SetParent(holder.GetTransform(), false);
    root->SetLayer(Game::GameLayers::Item);
    auto* trigger = root->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(PickupContent::TriggerRadius);
    // Centred at the height of the model: with a radius of 0.8 the trigger reaches from 0.3 below
    // the root to 1.3 above it.
    trigger->SetCenter(Vector3(0, 0.5f, 0));
    trigger->SetIsTrigger(true);
    center = GameObject::Create("RotateCenter");
    center->GetTransform()->SetParent(root->GetTransform(), false);
    center->GetTransform()->SetLocalPosition(Vector3(0, 0.5f, 0));
    T* pickup = root->AddComponent<T>();
    pickup->RotateCenter = center;
    return pickup;
}

// The white case with a red cross on both faces; size grows with the kit.
void FirstAidKit(GameObject& center, float s) {
    MeshBuilder mesh(2);
    mesh.Box(0, Vector3(-0.3f, -0.2f, -0.12f) * s, Vector3(0.3f, 0.2f, 0.12f) * s, 1, false);
    // The cross starts 0.005 outside the case's faces at 0.12, so red and white don't share a
    // plane and flicker. Every corner is multiplied by s, which keeps that gap in proportion.
    for (float z : {-0.125f, 0.125f}) {
        const float d = z < 0 ? -0.01f : 0.01f;
        mesh.Box(1, Vector3(-0.05f, -0.15f, z) * s, Vector3(0.05f, 0.15f, z + d) * s, 1, false);
        mesh.Box(1, Vector3(-0.15f, -0.05f, z) * s, Vector3(0.15f, 0.05f, z + d) * s, 1, false);
    }
    Look(center, "Kit", mesh,
         {CityMaterials::Plain("KitWhite", Color(0.95f, 0.95f, 0.93f), 0.4f),
          CityMaterials::Plain("KitCross", Color(0.85f, 0.08f, 0.08f), 0.3f)});
}

// Calls sample once per output sample, in rising time, with seconds as the argument; the noise in
// MakeSound carries state from call to call and relies on that order. The length is cut to whole
// samples: 0.35 s at 22050 Hz gives 7717.
std::vector<float> Tone(float seconds, auto&& sample) {
    std::vector<float> s(size_t(seconds * float(PickupContent::Rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = sample(float(i) / float(PickupContent::Rate));
    return s;
}

float Sine(float hz, float t) { return std::sin(2 * std::numbers::pi_v<float> * hz * t); }

}  // namespace

std::shared_ptr<engine::AudioClip> PickupContent::MakeSound(P::PickupType kind) {
    std::vector<float> s;
    switch (kind) {
        case P::PickupType::Money:  // two bright coin pings
            s = Tone(0.35f, [](float t) {
                // The second ping starts at 0.08 s, and measuring its decay from there makes it
                // begin at full strength instead of already faded.
                const float hz = t < 0.08f ? 1318.5f : 1975.5f;
                const float at = t < 0.08f ? t : t - 0.08f;
                return Sine(hz, t) * std::exp(-at * 14) + 0.3f * Sine(hz * 2.7f, t) * std::exp(-at * 30);
            });
            break;
        case P::PickupType::Bullets: {  // a metal clack: noise over a low knock
            // The fixed seed makes the clip the same on every run. Both seed and filter live
            // outside the lambda, which captures them by reference, because each sample continues
            // from the previous one.
            uint32_t seed = 7;
            Synth::LowPass lp{0.5f};
            s = Tone(0.18f, [&](float t) {
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly; dividing by 2^24 gives 0 up to but not
                // including 1, then the range becomes -1 to 1.
                const float noise = float(seed >> 8) / float(1u << 24) * 2 - 1;
                return lp(noise) * std::exp(-t * 35) + 0.6f * Sine(180, t) * std::exp(-t * 25);
            });
            break;
        }
        case P::PickupType::HealthPack:  // a soft rising sweep
            // The frequency is multiplied by t inside the sine, so the pitch heard climbs twice as
            // fast as the formula suggests: 440 + 1000t, from 440 Hz to 890 Hz at the end. The
            // half sine wave over 0.45 s fades it in and out without a click.
            s = Tone(0.45f, [](float t) { return Sine(440 + 500 * t, t) * std::sin(std::numbers::pi_v<float> * t / 0.45f); });
            break;
        case P::PickupType::QuestItem:  // a three-note arpeggio
            s = Tone(0.5f, [](float t) {
                const float hz = t < 0.12f ? 523.3f : t < 0.24f ? 659.3f : 784.0f;
                // The decay restarts every 0.12 s, falling to about 0.49 each time, so the last
                // note, begun at 0.24 s, is struck again at 0.36 and 0.48.
                return Sine(hz, t) * std::exp(-std::fmod(t, 0.12f) * 6);
            });
            break;
        case P::PickupType::Weapon:  // the slide racked: two clicks
            s = Tone(0.3f, [](float t) {
                const float a = std::exp(-t * 60) * Sine(900, t);
                const float u = t - 0.15f;
                // Without the test, the exponential would be huge before the second click is due:
                // about 1800 at t = 0.
                const float b = u > 0 ? std::exp(-u * 50) * Sine(650, t) : 0;
                return a + b;
            });
            break;
        default:
            return nullptr;
    }
    return Synth::Finish(std::string("Pickup") + std::to_string(int32_t(kind)), s, 0.7f, Rate);
}

P::PickUpManager* PickupContent::Build() {
    GameObject* holder = GameObject::Create("PickupTemplates");
    holder->SetActive(false);
    std::vector<engine::Handle<P::PickUp>> templates;
    // Each Template call points this at the new template's centre, so Look must run before the
    // next Template call or the model lands on the wrong pickup.
    GameObject* c = nullptr;

    {  // a short stack of gold coins
        templates.emplace_back(Template<P::MoneyPickup>(*holder, "MoneyPickup", c));
        MeshBuilder mesh;
        // Coins 0.05 thick rise in steps of 0.06, and every other one is shifted by 0.03, so the
        // edges stay visible as separate coins.
        for (int i = 0; i < 4; ++i)
            mesh.Cylinder(0, Vector3(0.03f * float(i % 2), -0.2f + 0.06f * float(i), 0), 0.18f, 0.05f, 16);
        Look(*c, "Coins", mesh, {CityMaterials::Plain("Gold", Color(1.0f, 0.8f, 0.2f), 0.8f)});
    }
    {  // a cut gem: a double pyramid
        templates.emplace_back(Template<P::GemPickUp>(*holder, "GemPickup", c));
        MeshBuilder mesh;
        // Six sides and only two rings leave a single belt of corners between the tips, which
        // gives the flat facets.
        mesh.Ellipsoid(0, Vector3::Zero(), Vector3(0.22f, 0.32f, 0.22f), 6, 2);
        Look(*c, "Gem", mesh, {CityMaterials::Plain("Gem", Color(0.3f, 0.85f, 1.0f), 0.9f)});
    }
    for (int32_t k = 0; k < 10; ++k) {  // an olive box with the kind's band and rounds on top
        const auto kind = AmmoTypes(k);
        auto* b = Template<P::BulletsPickup>(*holder, "BulletsPickup_" + std::string(Game::Weapons::ToString(kind)), c);
        b->BulletType = kind;
        templates.emplace_back(b);
        MeshBuilder mesh(3);
        mesh.Box(0, Vector3(-0.3f, -0.18f, -0.18f), Vector3(0.3f, 0.12f, 0.18f), 1, false);
        // The band is 0.01 larger than the box on its four sides, otherwise it would be hidden
        // inside it. The rounds stand on the lid at x = -0.18, -0.06, 0.06 and 0.18.
        mesh.Box(1, Vector3(-0.31f, -0.06f, -0.19f), Vector3(0.31f, 0.02f, 0.19f), 1, false);
        for (int i = 0; i < 4; ++i) mesh.Cylinder(2, Vector3(-0.18f + 0.12f * float(i), 0.12f, 0), 0.035f, 0.14f, 8);
        Look(*c, "AmmoBox", mesh,
             {CityMaterials::Plain("AmmoOlive", Color(0.3f, 0.35f, 0.2f), 0.2f),
              CityMaterials::Plain("AmmoBand", AmmoColor(kind), 0.3f),
              CityMaterials::Plain("Brass", Color(0.85f, 0.65f, 0.25f), 0.7f)});
    }
    const P::HealthPackType kits[]{P::HealthPackType::Small, P::HealthPackType::Medium, P::HealthPackType::Large};
    for (P::HealthPackType kind : kits) {
        auto* h = Template<P::HealthPickup>(*holder, "HealthPickup_" + std::string(P::ToString(kind)), c);
        h->HealthPackType = kind;
        templates.emplace_back(h);
        // The size comes from the enum's number: 0 gives 0.8, 1 gives 1.1 and 2 gives 1.4, so
        // renumbering the kinds resizes the kits.
        FirstAidKit(*c, 0.8f + 0.3f * float(int32_t(kind)));
    }
    {  // an energy drink can
        templates.emplace_back(Template<P::EnergyPickup>(*holder, "EnergyPickup", c));
        MeshBuilder mesh(2);
        mesh.Cylinder(0, Vector3(0, -0.22f, 0), 0.12f, 0.44f, 16);
        mesh.Cylinder(1, Vector3(0, -0.08f, 0), 0.125f, 0.14f, 16);
        Look(*c, "Can", mesh,
             {CityMaterials::Plain("CanSilver", Color(0.75f, 0.77f, 0.8f), 0.7f),
              CityMaterials::Plain("CanBolt", Color(0.4f, 1.0f, 0.2f), 0.4f)});
    }
    {  // a pistol: slide, grip and barrel
        auto* gun = Template<P::WeaponPickup>(*holder, "WeaponPickup", c);
        // Only the ID is stored, so this works although the game scene builds the catalogue after
        // the pickups.
        gun->GameItemWeaponId = CatalogueContent::kPistolID;
        templates.emplace_back(gun);
        MeshBuilder mesh;
        mesh.Box(0, Vector3(-0.25f, 0.02f, -0.04f), Vector3(0.2f, 0.12f, 0.04f), 1, false);
        mesh.Box(0, Vector3(-0.22f, -0.2f, -0.035f), Vector3(-0.1f, 0.02f, 0.035f), 1, false);
        Look(*c, "Pistol", mesh, {CityMaterials::Plain("Gunmetal", Color(0.15f, 0.15f, 0.17f), 0.5f)});
    }
    {  // a brown case with a handle
        auto* q = Template<P::QuestPickUp>(*holder, "QuestPickup", c);
        q->type = Game::GlobalComponent::Qwest::QwestPickupType::Case;
        // Chinese for "suitcase".
        q->showName = "手提箱";
        templates.emplace_back(q);
        MeshBuilder mesh(2);
        mesh.Box(0, Vector3(-0.3f, -0.2f, -0.08f), Vector3(0.3f, 0.18f, 0.08f), 1, false);
        mesh.Box(1, Vector3(-0.1f, 0.18f, -0.02f), Vector3(0.1f, 0.24f, 0.02f), 1, false);
        Look(*c, "Case", mesh,
             {CityMaterials::Plain("Leather", Color(0.45f, 0.26f, 0.12f), 0.3f),
              CityMaterials::Plain("Handle", Color(0.1f, 0.08f, 0.06f), 0.2f)});
    }
    {  // a gift box with a ribbon
        auto* g = Template<P::CollectionPickup>(*holder, "CollectionPickup", c);
        templates.emplace_back(g);
        MeshBuilder mesh(2);
        mesh.Box(0, Vector3(-0.22f, -0.22f, -0.22f), Vector3(0.22f, 0.22f, 0.22f), 1, false);
        // Two crossing bands, each 0.01 proud of the box, meet on its top and bottom.
        mesh.Box(1, Vector3(-0.04f, -0.23f, -0.23f), Vector3(0.04f, 0.23f, 0.23f), 1, false);
        mesh.Box(1, Vector3(-0.23f, -0.23f, -0.04f), Vector3(0.23f, 0.23f, 0.04f), 1, false);
        Look(*c, "Gift", mesh,
             {CityMaterials::Plain("GiftRed", Color(0.8f, 0.1f, 0.2f), 0.3f),
              CityMaterials::Plain("Ribbon", Color(1.0f, 0.85f, 0.2f), 0.6f)});
    }

    GameObject* go = GameObject::Create("PickUpManager");
    // Kept inactive until the list and the clips are set, so nothing that starts on activation
    // finds them empty.
    go->SetActive(false);
    auto* manager = go->AddComponent<P::PickUpManager>();
    manager->Pickups = std::move(templates);
    manager->MoneyPickupSound = MakeSound(P::PickupType::Money);
    manager->BulletsPickupSound = MakeSound(P::PickupType::Bullets);
    manager->HealthPackPickupSound = MakeSound(P::PickupType::HealthPack);
    manager->QuestItemPickupSound = MakeSound(P::PickupType::QuestItem);
    manager->WeaponItemPickupSound = MakeSound(P::PickupType::Weapon);
    go->SetActive(true);
    return manager;
}

}  // namespace Content
