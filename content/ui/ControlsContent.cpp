/*
 * Builds the on-screen controls as a tree of panels: one for the character, split into on-foot and
 * flight, and one per vehicle kind. AddControls makes the shared sprites, adds the switcher, then
 * the character panel, then the vehicle panels, and leaves just the character one active. Sticks
 * and pads write to named axes, while keys pass their own name to a ButtonHandler on their panel,
 * which must exist before them. Objects are held inactive while their components get their fields,
 * and the root is activated last.
 */
#include "content/ui/ControlsContent.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ui/UIWidgets.h"
#include "content/ui/VehicleButtonsContent.h"
#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MenuPanelManager.h"
#include "game/input/ControlPanels.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Character::Input;

namespace {

// A soft-edged disc, or a ring when inner > 0 (fractions of the radius), white for tinting.
std::shared_ptr<engine::Sprite> Disc(float inner, const char* name) {
    constexpr int32_t kSize = 128;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            // The radius is 64 pixels, so opacity falls from 1 to 0 over the last pixel before the
            // rim: at r = 0.992 it is 0.008 * 64, about 0.5. Beyond r = 1 the clamp gives 0, which
            // clears the corners.
            float a = engine::Mathf::Clamp01((1.0f - r) * kSize * 0.5f);
            // The hole gets the same one-pixel edge from inside. With inner = 0.82 the ring is
            // 0.18 * 64, about 11.5 pixels wide.
            if (inner > 0) a *= engine::Mathf::Clamp01((r - inner) * kSize * 0.5f);
            texture->SetPixel(x, y, Color(1, 1, 1, a));
        }
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->SetName(name);
    texture->Apply();
    return engine::Sprite::FromTexture(texture);
}

// Both pictures are drawn when a Sprites is constructed, so one instance is passed down by
// reference instead of being made per control.
struct Sprites {
    std::shared_ptr<engine::Sprite> disc = Disc(0.0f, "ControlDisc");
    std::shared_ptr<engine::Sprite> ring = Disc(0.82f, "ControlRing");
};

const Color kBase(1, 1, 1, 0.22f), kThumb(1, 1, 1, 0.6f), kKey(0.1f, 0.14f, 0.22f, 0.55f), kRim(1, 1, 1, 0.5f);
const Color kFire(0.85f, 0.2f, 0.15f, 0.6f), kExit(0.55f, 0.18f, 0.18f, 0.7f);

// Anchors both corners at one point, so side is a fixed size and pos the offset of the centre from
// that point. Pass raycast = false for decoration, or it would catch the touches meant for the
// control under it.
GameObject* Round(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, float side,
                  const std::shared_ptr<engine::Sprite>& sprite, const Color& color, bool raycast) {
    GameObject* go = W::MakePanel(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, {side, side}, color);
    auto* image = go->GetComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetRaycastTarget(raycast);
    return go;
}

// A stick area at anchor / pos with a ring base and a disc thumb at its centre.
template <class S>
S* AddStick(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, float area, const Sprites& s) {
    GameObject* go = W::MakePanel(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, {area, area}, Color(1, 1, 1, 0));
    // Inactive until Base and Thumb are set, so the stick component does not go live with empty
    // links. S must have both fields.
    go->SetActive(false);
    S* stick = go->AddComponent<S>();
    GameObject* base = Round("Base", go, {0.5f, 0.5f}, {0, 0}, 210, s.ring, kBase, false);
    Round("Fill", base, {0.5f, 0.5f}, {0, 0}, 200, s.disc, Color(1, 1, 1, 0.08f), false);
    stick->Base = base;
    stick->Thumb = Round("Thumb", go, {0.5f, 0.5f}, {0, 0}, 100, s.disc, kThumb, false);
    go->SetActive(true);
    return stick;
}

// A round button that holds a virtual button while pressed, through the panel's handler.
GameObject* AddKey(GameObject* parent, ButtonHandler* handler, const char* name, const char* label, Vector2 pos,
                   const Sprites& s, const Color& color = kKey, float side = 96) {
    // Anchored to the bottom right corner, so negative x runs left and positive y runs up: {-110,
    // 100} is 110 in from the right and 100 above the bottom edge.
    GameObject* go = Round(name, parent, {1, 0}, pos, side, s.disc, color, true);
    Round("Rim", go, {0.5f, 0.5f}, {0, 0}, side, s.ring, kRim, false);
    auto* text = W::MakeText("Label", go, label, 24, Color::White(), engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    // The callbacks outlive this call, so they hold a handle and their own copy of the name; a
    // handler that is gone reads as null and the press does nothing. The object's name doubles as
    // the key passed to SetDownState and SetUpState, so renaming the object renames the button.
    engine::Handle<ButtonHandler> h(handler);
    const std::string key(name);
    go->AddComponent<ButtonOnDown>()->OnDownEvents.emplace_back([h, key] {
        if (auto* b = h.Get()) b->SetDownState(key);
    });
    go->AddComponent<ButtonOnUp>()->OnUpEvents.emplace_back([h, key] {
        if (auto* b = h.Get()) b->SetUpState(key);
    });
    return go;
}

// The right half of the screen: look pad, and a touch there aims and fires through the aim pad.
void AddLookArea(GameObject* panel, CharacterWidgets& widgets, const Sprites& s) {
    // widgets is filled here with the pad and the aim stick, so the caller passes the panel that
    // should own them. Both controls are given the same two axis names, which is why the stick
    // starts disabled and a LookControlsSwitcher gets the pair.
    GameObject* area = W::MakePanel("LookArea", panel, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                    Color(1, 1, 1, 0));
    area->SetActive(false);
    auto* look = area->AddComponent<TouchPad>();
    look->HorizontalAxisName = "Horizontal_R";
    look->VerticalAxisName = "Vertical_R";
    auto* aim = AddStick<JoyPad>("AimPad", area, {0.5f, 0.5f}, {0, 0}, 10, s);
    aim->HorizontalAxisName = "Horizontal_R";
    aim->VerticalAxisName = "Vertical_R";
    aim->JoySensitivityLimit = 0.1f;
    aim->Multipler = 0.05f;
    // The area behind has to receive the touch, so the small stick square in its middle must not
    // catch it first.
    aim->GetGameObject()->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // The aim stick floats under the finger unseen; the crosshair shows the aim.
    for (engine::Image* image : aim->GetComponentsInChildren<engine::Image>(true)) image->SetColor(Color(1, 1, 1, 0));
    aim->SetEnabled(false);
    area->AddComponent<ButtonHandler>();
    auto* switcher = area->AddComponent<LookControlsSwitcher>();
    switcher->TouchPad = look;
    switcher->JoyPad = aim;
    area->SetActive(true);
    widgets.RotatePad = look;
    widgets.AimJoystick = aim;
}

// One key of a character panel: name is the virtual button, label the text on it, and pos the
// offset from the bottom right corner.
struct KeySpec {
    const char* name;
    const char* label;
    Vector2 pos;
};

GameObject* AddCharacterSubPanel(GameObject* parent, const char* name, const std::vector<KeySpec>& keys,
                                 const Sprites& s) {
    GameObject* go = W::MakeRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    go->SetActive(false);
    auto* panel = go->AddComponent<SubCharacterPanel>();
    auto* handler = go->AddComponent<ButtonHandler>();
    panel->MoveJoystick = AddStick<Joystick>("MoveStick", go, {0, 0}, {230, 230}, 400, s);
    // The look area covers the right half, where the keys sit too. It is added before them so that
    // they lie over it and get their own taps.
    AddLookArea(go, *panel, s);
    for (const KeySpec& k : keys) AddKey(go, handler, k.name, k.label, k.pos, s);
    return go;
}

// Above the throttle, clear of the counters down the top right and of the message feed on the
// left; where the get-in button shows on foot.
GameObject* AddGetOut(GameObject* panel, const Sprites& s) {
    GameObject* go = Round("GetOutButton", panel, {1, 0}, {-375, 462}, 100, s.disc, kExit, true);
    W::MakeText("Label", go, "下车", 26, Color::White(), engine::TextAnchor::MiddleCenter)->SetRaycastTarget(false);
    MakeGetOutButton(go);
    return go;
}

engine::Image* AddReload(GameObject* panel, const Sprites& s) {
    GameObject* go = Round("ReloadIndicator", panel, {1, 0}, {-330, 300}, 70, s.ring, Color(1, 0.85f, 0.3f, 0.9f), false);
    return go->GetComponent<engine::Image>();
}

template <class P>
P* AddPanel(GameObject* controls, const char* name, ControlsType type) {
    GameObject* go = W::MakeRect(name, controls, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Left inactive: the caller still has to fill the panel, and just the Character one is
    // activated in this code.
    go->SetActive(false);
    P* p = go->AddComponent<P>();
    p->ControlsType = type;
    return p;
}

ControlButtonManager* AddAxisKeys(GameObject* holder, const char* axisName, float side,
                                  std::initializer_list<AxisKey> keys, const Sprites& s) {
    // The holder's own state is put back at the end, so a holder that came in inactive stays so.
    // In between it is off while the manager gets its axis name and keys.
    const bool active = holder->ActiveSelf();
    holder->SetActive(false);
    auto* axis = holder->AddComponent<ControlButtonManager>();
    axis->AxisName = axisName;
    engine::Handle<ControlButtonManager> h(axis);
    for (const AxisKey& k : keys) {
        GameObject* key = Round(k.name, holder, {0.5f, 0.5f}, k.pos, side, s.disc, kKey, true);
        W::MakeText("Label", key, k.label, 24, Color::White(), engine::TextAnchor::MiddleCenter)->SetRaycastTarget(false);
        // Copied out of the list, whose elements are gone by the time a key is pressed.
        const float v = k.value;
        key->AddComponent<ButtonOnDown>()->OnDownEvents.emplace_back([h, v] {
            if (auto* a = h.Get()) a->SetAxis(v);
        });
        key->AddComponent<ButtonOnUp>()->OnUpEvents.emplace_back([h] {
            if (auto* a = h.Get()) a->SetAxis(0);
        });
    }
    holder->SetActive(active);
    return axis;
}

// Lean forward and back on two buttons writing one axis.
ControlButtonManager* AddLean(GameObject* panel, const Sprites& s) {
    // The holder is centred 420 from the right and 120 up. The keys sit 60 above and below its
    // centre, 120 apart with a side of 96, which leaves a gap of 24.
    GameObject* go = W::MakeRect("Lean", panel, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-420, 120}, {120, 240});
    return AddAxisKeys(go, "Lean", 96, {{"LeanForward", "前倾", 1.0f, {0, 60}}, {"LeanBack", "后仰", -1.0f, {0, -60}}},
                       s);
}

// A clear area whose drags turn the view.
void AddLookPad(GameObject* panel, Vector2 anchorMin, Vector2 anchorMax) {
    // Stretched between the two anchors, given as fractions of the panel: {0.34, 0} to {0.68, 1}
    // is a full-height strip, 34% of the width.
    GameObject* look = W::MakePanel("LookArea", panel, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                    Color(1, 1, 1, 0));
    look->SetActive(false);
    auto* pad = look->AddComponent<TouchPad>();
    pad->HorizontalAxisName = "Horizontal_R";
    pad->VerticalAxisName = "Vertical_R";
    look->SetActive(true);
}

Joystick* AddSteer(GameObject* panel, const Sprites& s) {
    auto* steer = AddStick<Joystick>("SteerStick", panel, {0, 0}, {230, 230}, 400, s);
    steer->axesToUse = AxisOption::OnlyHorizontal;
    return steer;
}

Joystick* AddThrottle(GameObject* panel, const Sprites& s) {
    auto* gas = AddStick<Joystick>("ThrottleStick", panel, {1, 0}, {-200, 230}, 360, s);
    gas->axesToUse = AxisOption::OnlyVertical;
    gas->StaticPosition = true;
    return gas;
}

// Builds one inactive panel for each vehicle kind and fills the links its panel class declares.
// The get-out buttons of the two-wheelers, the Copter and the Mech start hidden, and their panels
// hold the handles to show them.
void AddVehiclePanels(GameObject* controls, const Sprites& s) {
    {  // car: a wheel and a throttle, and between them a drag looks round the car
        auto* car = AddPanel<CarControlPanel>(controls, "Car", ControlsType::Car);
        AddLookPad(car->GetGameObject(), {0.34f, 0}, {0.68f, 1});
        GameObject* area = W::MakePanel("Wheel", car->GetGameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {230, 230},
                                        {380, 380}, Color(1, 1, 1, 0));
        area->SetActive(false);
        auto* wheel = area->AddComponent<Wheel>();
        // The spoke is a child of the rim, so it turns with it when the rim is rotated.
        GameObject* rim = Round("WheelImage", area, {0.5f, 0.5f}, {0, 0}, 300, s.ring, kThumb, false);
        GameObject* spoke = W::MakePanel("Spoke", rim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 22}, kThumb);
        spoke->GetComponent<engine::Image>()->SetRaycastTarget(false);
        wheel->WheelImage = rim;
        area->SetActive(true);
        AddThrottle(car->GetGameObject(), s);
        AddGetOut(car->GetGameObject(), s);
    }
    // Both two-wheelers share one panel class and differ in type and in the Jump key, which the
    // Bike alone gets.
    for (auto [name, type] : {std::pair{"Moto", ControlsType::Moto}, std::pair{"Bike", ControlsType::Bike}}) {
        auto* bike = AddPanel<BikeControlPanel>(controls, name, type);
        GameObject* go = bike->GetGameObject();
        // Steering first, throttle second: keep this order, as the list has no other mark of which
        // stick is which.
        bike->Joysticks = {AddSteer(go, s), AddThrottle(go, s)};
        bike->ButtonManager = AddLean(go, s);
        auto* handler = go->AddComponent<ButtonHandler>();
        if (type == ControlsType::Bike) AddKey(go, handler, "Jump", "跳", {-420, 380}, s);
        bike->GetOutButton = AddGetOut(go, s);
        bike->GetOutButton.Get()->SetActive(false);
        bike->GetInAnimationLength = 1.0f;
    }
    {
        auto* tank = AddPanel<TankControlPanel>(controls, "Tank", ControlsType::Tank);
        GameObject* go = tank->GetGameObject();
        AddStick<Joystick>("MoveStick", go, {0, 0}, {230, 230}, 400, s);
        AddLookPad(go, {0.5f, 0}, {1, 1});
        auto* handler = go->AddComponent<ButtonHandler>();
        AddKey(go, handler, "Fire", "开火", {-120, 200}, s, kFire, 130);
        tank->ReloadIndicator = AddReload(go, s);
        tank->GetOutButton = AddGetOut(go, s);
    }
    // Shared by Copter and Mech: p can be of any panel class with these links. climbName names the
    // axis of a second, vertical stick, and null leaves that stick out. The handler is returned so
    // that more keys can be bound to it.
    auto gunner = [&](auto* p, const char* climbName) {
        GameObject* go = p->GetGameObject();
        p->MoveJoystick = AddStick<Joystick>("MoveStick", go, {0, 0}, {230, 230}, 400, s);
        auto* handler = go->AddComponent<ButtonHandler>();
        AddLookArea(go, *p, s);
        if (climbName) {
            // Centred at x = 560 with a side of 260, it starts at 430, just where the 400-wide
            // move stick centred at 230 ends.
            auto* climb = AddStick<Joystick>("ClimbStick", go, {0, 0}, {560, 200}, 260, s);
            climb->axesToUse = AxisOption::OnlyVertical;
            climb->verticalAxisName = climbName;
            climb->StaticPosition = true;
        }
        AddKey(go, handler, "Fire", "开火", {-120, 200}, s, kFire, 130);
        AddKey(go, handler, "Fire2", "导弹", {-260, 120}, s, kFire);
        p->ReloadIndicator = AddReload(go, s);
        p->GetOutButton = AddGetOut(go, s);
        p->GetOutButton.Get()->SetActive(false);
        return handler;
    };
    gunner(AddPanel<HelicopterControlPanel>(controls, "Copter", ControlsType::Copter), "Vertical_Heli");
    auto* mech = AddPanel<MechControlPanel>(controls, "Mech", ControlsType::Mech);
    // The Mech's turn keys go on the handler gunner made, not on a second one.
    ButtonHandler* mechKeys = gunner(mech, nullptr);
    mech->GetInAnimationLength = 1.5f;
    mech->RotateLeft = AddKey(mech->GetGameObject(), mechKeys, "TurnLeft", "左转", {-420, 120}, s);
    mech->RotateRight = AddKey(mech->GetGameObject(), mechKeys, "TurnRight", "右转", {-300, 300}, s);
    mech->RotateLeft.Get()->SetActive(false);
    mech->RotateRight.Get()->SetActive(false);
}

}  // namespace

// For callers outside this file, who have no Sprites to share: each call draws the disc and ring
// afresh. The extra argument picks the inner overload.
ControlButtonManager* AddAxisKeys(GameObject* holder, const char* axisName, float side,
                                  std::initializer_list<AxisKey> keys) {
    return AddAxisKeys(holder, axisName, side, keys, Sprites{});
}

GameObject* AddControls(GameObject* gamePanel) {
    const Sprites s;
    GameObject* controls = W::MakeRect("Controls", gamePanel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Off until the end, so that the switcher goes live with its panels complete and FirstOpen
    // set.
    controls->SetActive(false);
    auto* switcher = controls->AddComponent<GlobalComponent::MenuPanelManager>();
    controls->AddComponent<ControlsPanelManager>();

    auto* character = AddPanel<SubPanelsController>(controls, "Character", ControlsType::Character);
    GameObject* onFoot = AddCharacterSubPanel(character->GetGameObject(), "OnGroundControls",
                                              {{"Jump", "跳", {-110, 100}},
                                               {"Jab", "拳", {-230, 100}},
                                               {"Cross", "踢", {-110, 220}},
                                               {"Sprint", "跑", {-350, 100}},
                                               {"Crouch", "蹲", {-230, 220}},
                                               {"Walk", "走", {-470, 100}},
                                               {"ShootRope", "绳", {-470, 340}},
                                               {"Fly", "飞", {-350, 220}},
                                               {"SuperKick", "飞踢", {-230, 340}},
                                               {"Action", "互动", {-470, 220}},
                                               {"Reset", "视角", {-350, 340}}},
                                              s);
    GameObject* flying = AddCharacterSubPanel(character->GetGameObject(), "FlyControls",
                                              {{"Fly", "降落", {-110, 100}},
                                               {"Sprint", "加速", {-230, 100}},
                                               {"Jab", "拳", {-110, 220}},
                                               {"Cross", "踢", {-230, 220}}},
                                              s);
    // The list order is on foot, then flight. Fly is a key in both under different labels, so one
    // virtual button serves both panels.
    character->ControlPanels = {onFoot, flying};
    // The sub-panel and its parent are switched on, but nothing shows until controls itself is
    // activated below.
    onFoot->SetActive(true);
    character->GetGameObject()->SetActive(true);
    switcher->FirstOpen = character->GetGameObject();

    AddVehiclePanels(controls, s);
    controls->SetActive(true);
    return controls;
}

}  // namespace Game::UI
