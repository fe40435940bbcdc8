#pragma once
// On-screen widgets that turn finger motion into named virtual axes (and, for the look-area
// switcher, held virtual buttons). Each widget holds its own registration of every name it
// writes and gives back only that one when disabled, so a name shared by two widgets keeps
// reading what the remaining one writes, and reads 0 once nobody holds it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace Game::Character::Input {

// One holder's registration of a named registry axis.
class AxisHold {
public:
    void Take(const std::string& name);
    // Writes 0 and gives the registration back; nothing when not held.
    void Release();
    void Set(float value) const;
    bool Held() const { return held_; }

private:
    std::string name_;
    bool held_ = false;
};

enum class AxisOption : int32_t { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
enum class ControlStyle : int32_t { Absolute = 0, Relative = 1, Swipe = 2, Look = 3 };

// The horizontal and vertical axes a stick or pad writes.
struct AxisPair {
    bool useX = false, useY = false;
    AxisHold x, y;
    void Create(AxisOption option, const std::string& horizontal, const std::string& vertical);
    void Update(const engine::Vector3& v) const;
    void Remove();
};

// Where a stick's thumb and base rest: their anchored positions when it was created.
struct StickHome {
    engine::Vector2 thumb, base;
    void Take(const engine::Handle<engine::GameObject>& t, const engine::Handle<engine::GameObject>& b);
    void Restore(const engine::Handle<engine::GameObject>& t, const engine::Handle<engine::GameObject>& b) const;
};

// The move stick.
class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler,
                 public engine::IEndDragHandler {
public:
    int32_t MovementRange = 100;
    engine::Handle<engine::GameObject> Thumb, Base;
    bool StaticPosition = false;
    engine::AnimationCurve InputModefaer = engine::AnimationCurve::Linear(0, 0, 1, 1);
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    bool DebugLog = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool) override { ResetJoyStick(); }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override { ResetJoyStick(); }
    void OnEndDrag(engine::PointerEventData&) override { ResetJoyStick(); }

    void ResetJoyStick();
    void TestKey(engine::Vector2 value) const;
    // The stick value of a thumb offset (before the curve's sign is put back).
    engine::Vector3 StickValue(const engine::Vector3& offset) const;

private:
    void ResetPositions();
    AxisPair axes_;
    StickHome home_;
};

// The look pad.
class TouchPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    AxisOption AxesToUse = AxisOption::Both;
    float Sensitivity = 1.0f;
    ControlStyle ControlType = ControlStyle::Look;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void SimPad(engine::PointerEventData& e) { OnPointerDown(e); }
    bool Dragging() const { return dragging_; }

private:
    AxisPair axes_;
    bool dragging_ = false;
    int32_t pointerId_ = -1;
    engine::Vector2 onDownPosition_, previousTouchPos_, pointerDelta_, lastInput_;
    float maxScreenSide_ = 1.0f;
};

// The aim pad: a floating stick and a pad in one.
class JoyPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    int32_t MovementRange = 100;
    engine::Handle<engine::GameObject> Thumb, Base;
    AxisOption AxesToUse = AxisOption::Both;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    ControlStyle PadControlStyle = ControlStyle::Swipe;
    bool UseJoy = true;
    float JoySensitivity = 1.0f;
    float JoySensitivityLimit = 0.0f;
    float Multipler = 1.0f;
    bool UsePad = true;

    // A dead zone of limit × max, rescaled so full deflection still gives max.
    static float ClampTwoSided(float s, float max, float limit);
    engine::Vector3 GetJoyValue(const engine::Vector3& delta) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool) override { ResetJoyPad(); }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override { ResetJoyPad(); }
    void ResetJoyPad();
    void ResetJoypadPosition();

private:
    AxisPair axes_;
    engine::Vector2 onDownPosition_, previousTouchPos_, pointerDelta_;
    StickHome home_;
    bool dragging_ = false;
    int32_t id_ = -1;
    float maxScreenSide_ = 1.0f;
};

// Presses and releases named virtual buttons for on-screen buttons; a name is registered by
// its first press and held until the handler is disabled.
class ButtonHandler : public engine::Behaviour {
public:
    void SetDownState(const std::string& name);
    void SetUpState(const std::string& name);
    void OnDisable() override;

private:
    std::vector<std::string> held_;
};

// On the look area: a touch there turns the look pad into the aim pad and holds aim-and-fire.
class LookControlsSwitcher : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    engine::Handle<Input::TouchPad> TouchPad;
    engine::Handle<Input::JoyPad> JoyPad;
    engine::Handle<Input::ButtonHandler> ButtonHandler;
    std::vector<std::string> InputButtons{"Aim", "Fire"};

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { ResertLookControlsSwitcher(); }
    void OnApplicationFocus(bool) override { ResertLookControlsSwitcher(); }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override { ResertLookControlsSwitcher(); }
    void ResertLookControlsSwitcher();
};

// The steering wheel; its axis is registered like the sticks'.
class Wheel : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IDragHandler,
              public engine::IPointerUpHandler {
public:
    engine::Handle<engine::GameObject> WheelImage;
    float MaxMinRotationAngle = 540.0f;
    float WheelMoveSmoothness = 1.0f;
    std::string horizontalAxisName = "Horizontal";

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData&) override;
    float CurrentAngle() const { return currWheelAngle_; }

private:
    void SetAxis();
    AxisHold axis_;
    engine::Vector3 startPos_, wheelStartPos_, tempWheelPos_;
    float wheelRadius_ = 0.0f;
    bool isSteering_ = false, firstDrag_ = false;
    float currWheelAngle_ = 0.0f, angleOld_ = 0.0f, angleNew_ = 0.0f;
};

}  // namespace Game::Character::Input
