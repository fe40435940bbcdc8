/*
 * Turns pointer events on the on-screen controls into named virtual axes and buttons, which
 * InputWrapper reads when its Mobile flag is set. Widgets register axes when enabled and buttons
 * when first pressed, and unregister them when disabled. Joystick and Wheel work from drag events;
 * TouchPad and JoyPad remember the finger's id on a press and look it up again in Update.
 * LookControlsSwitcher swaps the TouchPad for the JoyPad on a press, and its reset swaps them
 * back.
 */
#include "game/input/TouchWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/platform/SDKManager.h"

namespace Game::Character::Input {

using engine::Vector2;
using engine::Vector3;

namespace {

void TrackPoint(GlobalComponent::SDKManager::SDKPOINT_TYPE point) {
    if (auto* sdk = GlobalComponent::SDKManager::Existing()) sdk->RecoredPoint(point, {});
}

engine::Transform* TransformOf(const engine::Handle<engine::GameObject>& go) {
    engine::GameObject* g = go.Get();
    return g ? g->GetTransform() : nullptr;
}

Vector2 Anchored(const engine::Handle<engine::GameObject>& go) {
    auto* rt = engine::RectTransform::Find(go.Get());
    return rt ? rt->AnchoredPosition() : Vector2();
}

void SetAnchored(const engine::Handle<engine::GameObject>& go, const Vector2& p) {
    if (auto* rt = engine::RectTransform::Find(go.Get())) rt->SetAnchoredPosition(p);
}

Vector3 At(const Vector2& p) { return Vector3(p.x, p.y, 0.0f); }

float MaxScreenSide() { return float(std::max(engine::Screen::Width(), engine::Screen::Height())); }

// The screen position of a finger, or zero when it is not down.
Vector2 TouchPosition(int32_t id) {
    if (id < 0) return {};
    for (const engine::Touch& t : engine::Input::Touches())
        if (t.fingerId == id) return t.position;
    return {};
}

// The pad delta of a finger at p by style; the look and swipe styles measure from the last frame.
Vector2 PadDelta(ControlStyle style, const Vector2& p, Vector2& previous, Vector2& onDown, float maxSide) {
    Vector2 delta;
    switch (style) {
        case ControlStyle::Look:
            // Scaled by the longer screen side: 96 pixels on a 1920 pixel side give 0.05.
            delta = (p - previous) / maxSide;
            onDown = previous;
            break;
        case ControlStyle::Swipe:
            // Only the direction of the movement counts, not its speed.
            delta = (p - previous).Normalized();
            onDown = previous;
            break;
        case ControlStyle::Absolute:
        case ControlStyle::Relative:
            // Measured from a fixed reference point, so a finger held still away from it keeps
            // giving a direction.
            delta = (p - onDown).Normalized();
            break;
    }
    previous = p;
    return delta;
}

}  // namespace

// Holds one name at a time: an earlier one is released first. held_ follows what the registry
// reports, so if the axis does not exist afterwards, Set and Release do nothing.
void AxisHold::Take(const std::string& name) {
    if (held_) Release();
    name_ = name;
    engine::VirtualInput::RegisterVirtualAxis(name_);
    held_ = engine::VirtualInput::AxisExists(name_);
}

void AxisHold::Release() {
    if (!held_) return;
    // Must come before held_ is cleared and the name unregistered, so that no deflection is left
    // as the axis's last value.
    engine::VirtualInput::SetAxis(name_, 0.0f);
    engine::VirtualInput::UnregisterVirtualAxis(name_);
    held_ = false;
}

void AxisHold::Set(float value) const {
    if (held_) engine::VirtualInput::SetAxis(name_, value);
}

// An axis left out by the option is not registered. Joystick and JoyPad also read these flags to
// lock the thumb to the base on the unused axis.
void AxisPair::Create(AxisOption option, const std::string& horizontal, const std::string& vertical) {
    useX = option == AxisOption::Both || option == AxisOption::OnlyHorizontal;
    useY = option == AxisOption::Both || option == AxisOption::OnlyVertical;
    if (useX) x.Take(horizontal);
    if (useY) y.Take(vertical);
}

void AxisPair::Update(const Vector3& v) const {
    if (useX) x.Set(v.x);
    if (useY) y.Set(v.y);
}

// useX and useY stay set, but later updates have no effect because both holds are released.
void AxisPair::Remove() {
    x.Release();
    y.Release();
}

// Taken in the sticks' Awake, before a press moves the parts, so that Restore can bring back the
// layout's own positions.
void StickHome::Take(const engine::Handle<engine::GameObject>& t, const engine::Handle<engine::GameObject>& b) {
    thumb = Anchored(t);
    base = Anchored(b);
}

void StickHome::Restore(const engine::Handle<engine::GameObject>& t,
                        const engine::Handle<engine::GameObject>& b) const {
    SetAnchored(t, thumb);
    SetAnchored(b, base);
}

// ---- Joystick

void Joystick::Awake() { home_.Take(Thumb, Base); }

void Joystick::OnEnable() {
    axes_.Create(axesToUse, horizontalAxisName, verticalAxisName);
    ResetPositions();
}

void Joystick::OnDisable() {
    axes_.Update(Vector3());
    ResetPositions();
    axes_.Remove();
}

void Joystick::ResetPositions() { home_.Restore(Thumb, Base); }

void Joystick::ResetJoyStick() {
    ResetPositions();
    axes_.Update(Vector3());
}

void Joystick::TestKey(Vector2 value) const { axes_.Update(At(value)); }

void Joystick::OnPointerDown(engine::PointerEventData& e) {
    // A floating stick jumps to the finger, so the press itself gives no deflection. A static one
    // stays put, and pressing off its centre deflects it at once.
    if (!StaticPosition) {
        if (auto* b = TransformOf(Base)) b->SetPosition(At(e.Position()));
        if (auto* t = TransformOf(Thumb)) t->SetPosition(At(e.Position()));
    }
    OnDrag(e);
}

// Maps an offset in pixels to an axis value through the response curve. The curve sees only the
// magnitude and the sign is put back afterwards: -50 at a range of 100 gives minus the curve's
// value at 0.5.
Vector3 Joystick::StickValue(const Vector3& r) const {
    const float range = float(std::max(MovementRange, 1));
    auto shape = [&](float v) {
        const float c = v / range;
        // Skips the curve at rest, so a curve that starts above zero cannot make an idle stick
        // drift.
        if (c == 0.0f) return 0.0f;
        return (c < 0 ? -1.0f : 1.0f) * InputModefaer.Evaluate(std::fabs(c));
    };
    return Vector3(shape(r.x), shape(r.y), 0.0f);
}

void Joystick::OnDrag(engine::PointerEventData& e) {
    engine::Transform* thumb = TransformOf(Thumb);
    engine::Transform* base = TransformOf(Base);
    if (!thumb || !base) return;
    const Vector3 b = base->Position();
    // The thumb first goes right under the finger, so that the offset is measured before any limit
    // applies.
    thumb->SetPosition(Vector3(axes_.useX ? e.Position().x : b.x, axes_.useY ? e.Position().y : b.y, b.z));
    const Vector3 delta = thumb->Position() - b;
    const float range = float(MovementRange);
    // The value is limited per axis but the drawn thumb to a circle. At a range of 100, an offset
    // of (120, 90) is evaluated as (100, 90) while the thumb is drawn at (80, 60).
    const Vector3 r(engine::Mathf::Clamp(delta.x, -range, range), engine::Mathf::Clamp(delta.y, -range, range), 0.0f);
    thumb->SetPosition(b + Vector3::ClampMagnitude(delta, range));
    const Vector3 value = StickValue(r);
    if (value.x != 0.0f || value.y != 0.0f) TrackPoint(GlobalComponent::SDKManager::SDKPOINT_TYPE::MOVE);
    axes_.Update(value);
    if (DebugLog && GlobalComponent::GameManager::ShowDebugs)
        engine::Log::Infof("Joystick: ({:.3f}, {:.3f}) -> ({:.3f}, {:.3f})", r.x / range, r.y / range, value.x,
                           value.y);
}

// ---- TouchPad

void TouchPad::OnEnable() {
    axes_.Create(AxesToUse, HorizontalAxisName, VerticalAxisName);
    // Kept at 1 or more because the look style divides by it.
    maxScreenSide_ = std::max(MaxScreenSide(), 1.0f);
}

void TouchPad::OnDisable() {
    // Forgets the finger, so a pad that is enabled again waits for a new press.
    dragging_ = false;
    pointerId_ = -1;
    axes_.Remove();
}

void TouchPad::OnPointerDown(engine::PointerEventData& e) {
    dragging_ = true;
    pointerId_ = e.PointerId();
    lastInput_ = e.Position();
    // The absolute style keeps its old reference point; the other styles start measuring from the
    // press.
    if (ControlType != ControlStyle::Absolute) onDownPosition_ = previousTouchPos_ = e.Position();
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    pointerId_ = -1;
    dragging_ = false;
    axes_.Update(Vector3());
}

void TouchPad::Update() {
    if (!dragging_) return;
    const Vector2 p = TouchPosition(pointerId_);
    // A finger that cannot be found reads as zero. Keeping the last known position then gives the
    // look style no movement instead of a jump towards the corner.
    if (p != Vector2()) lastInput_ = p;
    pointerDelta_ = PadDelta(ControlType, lastInput_, previousTouchPos_, onDownPosition_, maxScreenSide_);
    axes_.Update(At(pointerDelta_ * Sensitivity));
}

// ---- JoyPad

float JoyPad::ClampTwoSided(float s, float max, float limit) {
    // Applies a dead zone of max * limit and stretches the rest back to the full range. With max
    // 100 and limit 0.2, an offset of 15 gives 0, 60 gives (60 - 20) / 0.8 = 50, and -100 or
    // beyond gives -100. A limit of 1 would divide by zero, hence the early return.
    if (limit >= 1.0f || max <= 0.0f || limit < 0.0f) return 0.0f;
    const float sign = s < 0 ? -1.0f : (s > 0 ? 1.0f : 0.0f);
    return sign * engine::Mathf::Clamp(std::fabs(s) - max * limit, 0.0f, (1.0f - limit) * max) / (1.0f - limit);
}

// Dividing by the range brings each axis to -1 to 1; the offset of 60 from the dead zone example
// ends as 0.5.
Vector3 JoyPad::GetJoyValue(const Vector3& delta) const {
    const float range = float(MovementRange);
    if (range <= 0.0f) return {};
    return Vector3(ClampTwoSided(delta.x, range, JoySensitivityLimit) / range,
                   ClampTwoSided(delta.y, range, JoySensitivityLimit) / range, 0.0f);
}

void JoyPad::Awake() { home_.Take(Thumb, Base); }

void JoyPad::Start() {
    // LookControlsSwitcher calls Start as well, so the thumb's position is taken only while no
    // reference point is set; a point from an earlier press survives.
    if (onDownPosition_ == Vector2())
        if (auto* t = TransformOf(Thumb)) {
            const Vector3 p = t->Position();
            onDownPosition_ = previousTouchPos_ = Vector2(p.x, p.y);
        }
}

void JoyPad::OnEnable() {
    axes_.Create(AxesToUse, HorizontalAxisName, VerticalAxisName);
    maxScreenSide_ = std::max(MaxScreenSide(), 1.0f);
    ResetJoypadPosition();
}

void JoyPad::OnDisable() {
    ResetJoyPad();
    axes_.Remove();
}

void JoyPad::ResetJoypadPosition() { home_.Restore(Thumb, Base); }

// Ends the drag as well as moving the parts home; without clearing dragging_, the next Update
// could deflect the axes again.
void JoyPad::ResetJoyPad() {
    ResetJoypadPosition();
    id_ = -1;
    dragging_ = false;
    axes_.Update(Vector3());
}

void JoyPad::OnPointerDown(engine::PointerEventData& e) {
    if (auto* b = TransformOf(Base)) b->SetPosition(At(e.Position()));
    if (auto* t = TransformOf(Thumb)) t->SetPosition(At(e.Position()));
    dragging_ = true;
    id_ = e.PointerId();
    if (PadControlStyle != ControlStyle::Absolute) onDownPosition_ = previousTouchPos_ = e.Position();
}

void JoyPad::Update() {
    if (!dragging_ || !(UseJoy || UsePad)) return;
    const Vector2 p = TouchPosition(id_);
    // The axes keep their last values while the finger cannot be found; ResetJoyPad is what
    // returns them to zero.
    if (p == Vector2()) return;
    Vector3 stick;
    engine::Transform* thumb = TransformOf(Thumb);
    engine::Transform* base = TransformOf(Base);
    if (thumb && base) {
        const Vector3 b = base->Position();
        thumb->SetPosition(Vector3(axes_.useX ? p.x : b.x, axes_.useY ? p.y : b.y, b.z));
        const Vector3 t = thumb->Position();
        const Vector3 delta = t - b;
        const float range = float(MovementRange);
        // Drags the base along once the finger leaves its range: with the base at 300, the finger
        // at 450 and a range of 100, the base moves to 350.
        Vector3 nb = t - Vector3::ClampMagnitude(delta, range);
        const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
        // Keeps the base one range away from the screen edges. The inner max keeps the upper bound
        // from falling below the lower one on a screen narrower than two ranges.
        nb.x = engine::Mathf::Clamp(nb.x, range, std::max(range, w - range));
        nb.y = engine::Mathf::Clamp(nb.y, range, std::max(range, h - range));
        base->SetPosition(nb);
        // Uses the offset from before the base moved; GetJoyValue caps it, so overshooting the
        // range counts as full deflection before the sensitivity.
        stick = GetJoyValue(delta) * JoySensitivity;
    }
    if (UsePad) {
        pointerDelta_ = PadDelta(PadControlStyle, p, previousTouchPos_, onDownPosition_, maxScreenSide_);
        // While the finger rests, the pad delta is zero and the stick takes over, so holding it
        // off centre keeps turning the view.
        if (UseJoy && pointerDelta_ == Vector2()) pointerDelta_ = Vector2(stick.x, stick.y);
    } else {
        pointerDelta_ = Vector2(stick.x, stick.y);
    }
    axes_.Update(At(pointerDelta_ * Multipler));
}

// ---- ButtonHandler

void ButtonHandler::SetDownState(const std::string& name) {
    if (std::find(held_.begin(), held_.end(), name) == held_.end()) {
        engine::VirtualInput::RegisterVirtualButton(name);
        if (!engine::VirtualInput::ButtonExists(name)) return;
        held_.push_back(name);
    }
    engine::VirtualInput::SetButtonDown(name);
}

void ButtonHandler::SetUpState(const std::string& name) {
    if (std::find(held_.begin(), held_.end(), name) != held_.end()) engine::VirtualInput::SetButtonUp(name);
}

void ButtonHandler::OnDisable() {
    for (const std::string& name : held_) {
        // Released before it is unregistered, so that a button held at that moment does not end in
        // the down state.
        engine::VirtualInput::SetButtonUp(name);
        engine::VirtualInput::UnregisterVirtualButton(name);
    }
    held_.clear();
}

// ---- LookControlsSwitcher

void LookControlsSwitcher::Awake() {
    // The touch pad is looked for below the parent and the button handler on this object, but the
    // joy pad has no search and must be assigned. If one is still missing, the first gap is logged
    // and the switcher turns itself off.
    if (!TouchPad.Get())
        if (engine::Transform* parent = GetTransform()->Parent())
            TouchPad = parent->GetGameObject()->GetComponentInChildren<Input::TouchPad>(true);
    if (!ButtonHandler.Get()) ButtonHandler = GetComponent<Input::ButtonHandler>();
    const char* missing = !TouchPad.Get()        ? "Can't find `TouchPad`"
                          : !JoyPad.Get()        ? "Can't find `JoyPad`"
                          : !ButtonHandler.Get() ? "Can't find `ButtonHandler`"
                                                 : nullptr;
    if (missing) {
        engine::Log::Error(missing);
        SetEnabled(false);
    }
}

void LookControlsSwitcher::Start() {
    // Gives the pad its reference point whether or not the pad is enabled yet. The Input:: prefix
    // is needed because the members share their types' names.
    if (Input::JoyPad* pad = JoyPad.Get()) pad->Start();
}

void LookControlsSwitcher::OnEnable() {
    if (Input::JoyPad* pad = JoyPad.Get()) pad->ResetJoypadPosition();
}

void LookControlsSwitcher::OnPointerDown(engine::PointerEventData& e) {
    Input::TouchPad* touch = TouchPad.Get();
    Input::JoyPad* pad = JoyPad.Get();
    Input::ButtonHandler* buttons = ButtonHandler.Get();
    if (!touch || !pad || !buttons) return;
    TrackPoint(GlobalComponent::SDKManager::SDKPOINT_TYPE::ATTACK);
    // The touch pad goes off first, so its axes are released before the joy pad registers its own,
    // which may have the same names.
    touch->SetEnabled(false);
    pad->SetEnabled(true);
    // Must follow the enabling, since the pad's OnEnable moves the parts home and would undo the
    // jump to the finger.
    pad->OnPointerDown(e);
    for (const std::string& name : InputButtons) buttons->SetDownState(name);
}

// Undoes OnPointerDown in the same safe order for the axes: the joy pad lets go before the touch
// pad registers again.
void LookControlsSwitcher::ResertLookControlsSwitcher() {
    if (Input::JoyPad* pad = JoyPad.Get()) {
        pad->SetEnabled(false);
        pad->ResetJoyPad();
    }
    if (Input::TouchPad* touch = TouchPad.Get()) touch->SetEnabled(true);
    if (Input::ButtonHandler* buttons = ButtonHandler.Get())
        for (const std::string& name : InputButtons) buttons->SetUpState(name);
}

// ---- Wheel

void Wheel::OnEnable() {
    axis_.Take(horizontalAxisName);
    isSteering_ = false;
}

void Wheel::OnDisable() {
    isSteering_ = false;
    // A wheel that is enabled again starts centred instead of unwinding from the old angle.
    currWheelAngle_ = 0.0f;
    axis_.Release();
}

void Wheel::Start() {
    engine::Transform* image = TransformOf(WheelImage);
    if (!image) {
        engine::Log::Error("Wheel: no wheel image");
        return;
    }
    startPos_ = wheelStartPos_ = image->Position();
    if (auto* rt = engine::RectTransform::Find(WheelImage.Get())) {
        const engine::Rect r = rt->GetRect();
        // Half the shorter side, scaled by the image's overall scale to match the positions used
        // in OnPointerDown.
        wheelRadius_ = 0.5f * std::min(r.width, r.height) * image->LossyScale().x;
    }
}

void Wheel::OnPointerDown(engine::PointerEventData& e) {
    engine::Transform* image = TransformOf(WheelImage);
    if (!image) return;
    const Vector3 p = At(e.Position());
    // Shifts the wheel so that the finger lies on its rim. With the rest centre at (200, 200), a
    // radius of 60 and a press at (300, 200), the centre moves to (240, 200).
    tempWheelPos_ = p - (p - startPos_).Normalized() * wheelRadius_;
    image->SetPosition(tempWheelPos_);
    isSteering_ = true;
    // Makes the next drag take its angle as the starting point, so the press itself turns nothing
    // and currWheelAngle_ carries on from where it was.
    firstDrag_ = true;
    OnDrag(e);
}

void Wheel::OnDrag(engine::PointerEventData& e) {
    const Vector3 v = (At(e.Position()) - tempWheelPos_).Normalized();
    // A finger exactly on the centre has no angle, so the last one stays.
    if (v.x == 0.0f && v.y == 0.0f) return;
    const float a = v.x == 0.0f ? (v.y > 0 ? 90.0f : -90.0f) : std::atan(v.y / v.x) * engine::Mathf::Rad2Deg;
    if (firstDrag_) {
        angleOld_ = angleNew_ = a;
        firstDrag_ = false;
    }
    // Moving from 89 to -89 degrees gives a step of -178, which is dropped below. angleNew_ still
    // becomes -89, so the following step is measured from the right place.
    angleOld_ = angleNew_;
    angleNew_ = a;
    const float step = angleNew_ - angleOld_;
    // The arctangent wraps every half turn.
    if (std::fabs(step) <= 90.0f)
        currWheelAngle_ = engine::Mathf::Clamp(currWheelAngle_ + step, -MaxMinRotationAngle, MaxMinRotationAngle);
    SetAxis();
}

// The turn is counter-clockwise positive, as the image rotates; a clockwise turn steers right.
void Wheel::SetAxis() {
    // A wheel at -45 degrees with a limit of 90 gives 0.5. A limit of zero leaves the axis alone,
    // as it cannot be divided by.
    if (MaxMinRotationAngle > 0.0f) axis_.Set(-currWheelAngle_ / MaxMinRotationAngle);
}

void Wheel::FixedUpdate() {
    if (!isSteering_ && currWheelAngle_ != 0.0f) {
        // Removes a share of the remaining angle each step: at 0.02 s and a smoothness of 5 the
        // share is 0.1, so 90 becomes 81, then 72.9.
        currWheelAngle_ = engine::Mathf::Lerp(currWheelAngle_, 0.0f, engine::Time::DeltaTime() * WheelMoveSmoothness);
        SetAxis();
    }
    // Runs while steering too, since this is where the image follows the angle that OnDrag
    // computes.
    if (engine::Transform* image = TransformOf(WheelImage))
        image->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, currWheelAngle_));
}

// Only the image's position snaps back; the angle and the axis unwind in FixedUpdate once
// isSteering_ is false.
void Wheel::OnPointerUp(engine::PointerEventData&) {
    isSteering_ = false;
    if (engine::Transform* image = TransformOf(WheelImage)) image->SetPosition(wheelStartPos_);
}

}  // namespace Game::Character::Input
