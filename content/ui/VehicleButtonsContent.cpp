#include "content/ui/VehicleButtonsContent.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "content/ui/UIWidgets.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/input/ControlPanels.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr const char* kKeyName = "GetInOut";
constexpr int32_t kFace = 128;

constexpr float kLight = 0.96f, kDark = 0.16f;

// A round-ended stroke from a (radius ra) to b (radius rb), in units of the face (y up).
struct Stroke {
    Vector2 a, b;
    float ra, rb;
    float shade = kLight;
    float Outside(Vector2 p) const {
        const Vector2 ab = b - a;
        const float len2 = Vector2::Dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        return (p - (a + ab * t)).Magnitude() - (ra + (rb - ra) * t);
    }
};
using Strokes = std::vector<Stroke>;

Stroke Dot(Vector2 c, float r, float shade = kLight) { return {c, c, r, r, shade}; }
Stroke Bar(Vector2 a, Vector2 b, float r, float shade = kLight) { return {a, b, r, r, shade}; }

// A dark tyre with a light rim and hub.
void Wheel(Strokes& s, Vector2 c, float r) {
    s.push_back(Dot(c, r));
    s.push_back(Dot(c, r * 0.78f, kDark));
    s.push_back(Dot(c, r * 0.35f));
}

// A thin wheel rim: short bars round the circle.
void Ring(Strokes& s, Vector2 c, float r, float width) {
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * engine::Mathf::PI * float(i) / kSides, a1 = 2 * engine::Mathf::PI * float(i + 1) / kSides;
        s.push_back(Bar(c + Vector2(std::cos(a0), std::sin(a0)) * r, c + Vector2(std::cos(a1), std::sin(a1)) * r, width));
    }
}

// Light strokes with a darker outline (dark ones without) over a dark disc; a later stroke
// draws over earlier ones.
std::shared_ptr<engine::Sprite> Face(const char* name, const Strokes& strokes) {
    const Color disc(0.08f, 0.12f, 0.2f, 0.78f), edge(1, 1, 1, 0.55f);
    const float px = 1.f / float(kFace);
    std::vector<Color> pixels(size_t(kFace * kFace));
    for (int32_t y = 0; y < kFace; ++y)
        for (int32_t x = 0; x < kFace; ++x) {
            const Vector2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
            const float r = (p - Vector2(0.5f, 0.5f)).Magnitude();
            Color c = r > 0.455f ? edge : disc;
            c.a *= std::clamp((0.48f - r) / px + 0.5f, 0.f, 1.f);
            for (const Stroke& s : strokes) {
                const float d = s.Outside(p);
                const float cover = std::clamp(0.5f - d / px, 0.f, 1.f);
                if (cover <= 0) continue;
                const bool rim = s.shade > 0.5f && d > -2.5f * px;
                const float shade = rim ? 0.55f : s.shade;
                c = Color::Lerp(c, Color(shade, shade, shade, 1), cover);
            }
            pixels[size_t(y * kFace + x)] = c;
        }
    return W::MakeSprite(name, kFace, pixels);
}

Strokes CarStrokes() {
    // A saloon: low body with its bonnet and boot, the cabin with two windows, two wheels.
    Strokes s{Bar({0.19f, 0.42f}, {0.81f, 0.42f}, 0.075f), Bar({0.37f, 0.53f}, {0.59f, 0.53f}, 0.075f),
              Bar({0.385f, 0.555f}, {0.45f, 0.555f}, 0.035f, kDark), Bar({0.52f, 0.555f}, {0.58f, 0.555f}, 0.035f, kDark)};
    Wheel(s, {0.32f, 0.34f}, 0.085f);
    Wheel(s, {0.68f, 0.34f}, 0.085f);
    return s;
}

Strokes MotorbikeStrokes() {
    // Fat wheels, the engine, the tank and seat over it, the fork and bars at the front.
    Strokes s;
    Wheel(s, {0.26f, 0.36f}, 0.11f);
    Wheel(s, {0.74f, 0.36f}, 0.11f);
    s.push_back(Bar({0.26f, 0.36f}, {0.46f, 0.44f}, 0.025f));
    s.push_back(Bar({0.42f, 0.40f}, {0.54f, 0.40f}, 0.05f));
    s.push_back(Bar({0.34f, 0.53f}, {0.62f, 0.54f}, 0.045f));
    s.push_back(Bar({0.74f, 0.36f}, {0.66f, 0.64f}, 0.025f));
    s.push_back(Bar({0.62f, 0.66f}, {0.72f, 0.68f}, 0.025f));
    return s;
}

Strokes BicycleStrokes() {
    // Thin rims and spokes' hubs, the diamond frame, saddle and bars.
    Strokes s;
    Ring(s, {0.28f, 0.36f}, 0.12f, 0.018f);
    Ring(s, {0.72f, 0.36f}, 0.12f, 0.018f);
    for (auto [a, b] : {std::pair{Vector2(0.28f, 0.36f), Vector2(0.46f, 0.36f)}, {{0.46f, 0.36f}, {0.64f, 0.56f}},
                        {{0.28f, 0.36f}, {0.40f, 0.58f}}, {{0.40f, 0.58f}, {0.46f, 0.36f}},
                        {{0.40f, 0.58f}, {0.64f, 0.56f}}, {{0.64f, 0.56f}, {0.72f, 0.36f}},
                        {{0.38f, 0.62f}, {0.44f, 0.62f}}, {{0.64f, 0.56f}, {0.66f, 0.66f}}})
        s.push_back(Bar(a, b, 0.018f));
    s.push_back(Bar({0.63f, 0.67f}, {0.70f, 0.66f}, 0.02f));
    return s;
}

Strokes TankStrokes() {
    // The track with its road wheels, the hull over it, the turret and the long gun.
    Strokes s{Bar({0.20f, 0.34f}, {0.80f, 0.34f}, 0.075f)};
    for (float x : {0.22f, 0.36f, 0.50f, 0.64f, 0.78f}) s.push_back(Dot({x, 0.34f}, 0.035f));
    s.push_back(Bar({0.18f, 0.45f}, {0.82f, 0.45f}, 0.04f));
    s.push_back(Bar({0.38f, 0.54f}, {0.56f, 0.54f}, 0.065f));
    s.push_back(Bar({0.58f, 0.56f}, {0.88f, 0.58f}, 0.022f));
    return s;
}

Strokes CopterStrokes() {
    // The round cabin, the tail boom with its rotor, the mast and blades, the skids.
    return {Bar({0.22f, 0.30f}, {0.56f, 0.30f}, 0.015f), Bar({0.30f, 0.30f}, {0.32f, 0.38f}, 0.015f),
            Bar({0.48f, 0.30f}, {0.46f, 0.38f}, 0.015f), {{0.50f, 0.50f}, {0.84f, 0.55f}, 0.04f, 0.022f},
            Bar({0.84f, 0.48f}, {0.84f, 0.64f}, 0.018f), Bar({0.34f, 0.48f}, {0.46f, 0.48f}, 0.10f),
            Bar({0.40f, 0.58f}, {0.40f, 0.67f}, 0.018f), Bar({0.14f, 0.68f}, {0.70f, 0.68f}, 0.018f)};
}

Strokes MechStrokes() {
    // A walker: broad body and head, two bent legs, a claw arm and a gun arm.
    return {Bar({0.42f, 0.50f}, {0.32f, 0.32f}, 0.035f), Bar({0.32f, 0.32f}, {0.38f, 0.16f}, 0.035f),
            Bar({0.58f, 0.50f}, {0.68f, 0.32f}, 0.035f), Bar({0.68f, 0.32f}, {0.62f, 0.16f}, 0.035f),
            Bar({0.30f, 0.16f}, {0.42f, 0.16f}, 0.02f),  Bar({0.58f, 0.16f}, {0.70f, 0.16f}, 0.02f),
            Bar({0.40f, 0.58f}, {0.60f, 0.58f}, 0.09f),  Dot({0.50f, 0.76f}, 0.055f),
            Bar({0.30f, 0.62f}, {0.22f, 0.46f}, 0.03f),  Bar({0.70f, 0.62f}, {0.84f, 0.54f}, 0.03f)};
}

Strokes BoatStrokes() {
    // A motor boat on the waves: the hull rising to the bow, the cabin with its screen.
    return {Bar({0.14f, 0.27f}, {0.34f, 0.27f}, 0.014f),
            Bar({0.40f, 0.27f}, {0.60f, 0.27f}, 0.014f),
            Bar({0.66f, 0.27f}, {0.86f, 0.27f}, 0.014f),
            {{0.20f, 0.40f}, {0.76f, 0.42f}, 0.07f, 0.04f},
            Bar({0.76f, 0.42f}, {0.86f, 0.50f}, 0.03f),
            Bar({0.34f, 0.53f}, {0.50f, 0.53f}, 0.05f),
            Bar({0.45f, 0.545f}, {0.50f, 0.545f}, 0.025f, kDark)};
}

}  // namespace

Character::SpritesForGetInButton MakeGetInSprites() {
    Character::SpritesForGetInButton s;
    s.Car = Face("GetInCar", CarStrokes());
    s.Motorbike = Face("GetInMotorbike", MotorbikeStrokes());
    s.Bicycle = Face("GetInBicycle", BicycleStrokes());
    s.Tank = Face("GetInTank", TankStrokes());
    s.Copter = Face("GetInCopter", CopterStrokes());
    s.Mech = Face("GetInMech", MechStrokes());
    s.Boat = Face("GetInBoat", BoatStrokes());
    return s;
}

void MakeGetOutButton(GameObject* button) {
    button->AddComponent<engine::Button>()->OnClick().AddListener([] {
        if (auto* m = Character::PlayerInteractionsManager::Instance()) m->GetOutFromVehicle(false);
    });
    button->AddComponent<Character::Input::InputButton>()->InputButtonName = kKeyName;
}

GameObject* AddVehicleButtons(GameObject* hud, Character::PlayerInteractionsManager& manager) {
    manager.GetInSprites = MakeGetInSprites();
    // Above the action keys, left of the weapon box; where the get-out button shows at the wheel.
    GameObject* in = W::MakePanel("GetInButton", hud, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-375, 462}, {116, 116},
                                  Color::White());
    in->GetComponent<engine::Image>()->SetSprite(manager.GetInSprites.Car);
    in->AddComponent<engine::Button>()->OnClick().AddListener([] {
        if (auto* m = Character::PlayerInteractionsManager::Instance()) m->GetIntoVehicle();
    });
    in->AddComponent<Character::Input::InputButton>()->InputButtonName = kKeyName;
    in->SetActive(false);
    manager.GetInVehicleButton = in->GetHandle();
    if (engine::Transform* out = hud->GetTransform()->Find("Controls/Car/GetOutButton"))
        manager.GetOutVehicleButton = out->GetGameObject()->GetHandle();
    else
        engine::Log::Error("AddVehicleButtons: the HUD has no car panel with a get-out button");
    return in;
}

}  // namespace Game::UI
