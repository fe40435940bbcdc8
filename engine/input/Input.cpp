/*
 * Turns injected device events into one snapshot of keys, mouse, touches, text and named axes per
 * frame. The Inject methods store events or text, and BeginFrame clears the per-frame values, ages
 * the touches, applies the waiting events in order and then smooths the key axes. The Get methods
 * read that snapshot, with named lookups going through the axis table. A touch phase that would
 * hide an earlier one in the same frame is held back to the next BeginFrame. Everything lives in
 * one static State with no locking.
 */
#include "engine/input/Input.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/input/Cursor.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Taps closer than this in time and space count as one multi-tap.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixelsAt96Dpi = 30.0f;

struct Event {
    enum class Type : uint8_t { Key, MouseMove, MouseDelta, Scroll, Touch };
    Type type = Type::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    int32_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;
};

using KeyFlags = std::array<bool, kKeyCodeCount>;

struct State {
    std::vector<Event> queue;
    // Touch events that must wait a frame (an end right after a begin), and those that
    // wait for the frame after this one.
    std::vector<Event> carried;
    // Filled while events are applied, then swapped into carried at the next BeginFrame, so
    // iterating carried never meets an insertion.
    std::vector<Event> carryOut;

    KeyFlags held{};
    KeyFlags down{};
    KeyFlags up{};
    Vector2 mouse;
    Vector2 mouseDelta;
    Vector2 scroll;

    std::array<Touch, Input::kMaxTouches> touches{};
    int32_t touchCount = 0;
    bool touchSupported = false;
    bool mouseAsTouch = true;
    // Far enough in the past that the first press never counts as a multi-tap.
    double lastTapTime = -1e9;
    Vector2 lastTapPosition;
    int32_t lastTapCount = 0;

    std::string text;
    std::string pendingText;

    InputAxisTable table = InputAxisTable::Defaults();
    // Runs parallel to the table by index, so both must change size together.
    std::vector<float> axisValues;
    std::vector<std::string> reportedNames;

    int32_t frame = 0;
    double time = 0.0;
    float deltaTime = 0.0f;

    State() {
        queue.reserve(256);
        carried.reserve(64);
        carryOut.reserve(64);
        text.reserve(64);
        pendingText.reserve(64);
        axisValues.assign(table.Axes().size(), 0.0f);
    }
};

State& S() {
    static State state;
    return state;
}

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// Also finds a touch that ended this frame; ApplyTouch relies on that to delay a new press by the
// same finger.
int32_t FindTouch(const State& s, int32_t finger) {
    for (int32_t i = 0; i < s.touchCount; ++i) {
        if (s.touches[static_cast<std::size_t>(i)].fingerId == finger) return i;
    }
    return -1;
}

bool HasCarry(const State& s, int32_t finger) {
    for (const Event& e : s.carryOut) {
        if (e.finger == finger) return true;
    }
    return false;
}

void Defer(State& s, int32_t finger, TouchPhase phase, float x, float y) {
    Event e;
    e.type = Event::Type::Touch;
    e.finger = finger;
    e.phase = phase;
    e.x = x;
    e.y = y;
    s.carryOut.push_back(e);
}

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// Down, up, down, up queued for one frame by a finger not yet touching spread over four: the press
// shows at once, the lift in the next frame, the second press in the third and its lift in the
// fourth. A phase that cannot be shown yet goes to Defer, and later events of that finger follow
// it.
void ApplyTouch(State& s, int32_t finger, TouchPhase phase, float x, float y) {
    // Keeps a finger's events in order once one of them had to wait.
    if (HasCarry(s, finger)) {
        Defer(s, finger, phase, x, y);
        return;
    }
    const Vector2 at{x, y};
    const int32_t i = FindTouch(s, finger);
    Touch* t = i >= 0 ? &s.touches[static_cast<std::size_t>(i)] : nullptr;
    switch (phase) {
        case TouchPhase::Began: {
            if (t && IsOver(t->phase)) {  // lifted this frame: the new press is seen next frame
                Defer(s, finger, phase, x, y);
                return;
            }
            if (!t) {
                // Later moves and lifts of a refused finger find no entry and are ignored too.
                if (s.touchCount == Input::kMaxTouches) {
                    Log::Warningf("Input: more than {} touches; finger {} is ignored", Input::kMaxTouches, finger);
                    return;
                }
                t = &s.touches[static_cast<std::size_t>(s.touchCount++)];
            }
            // The radius grows with the screen's density: at twice the default DPI it is 60
            // pixels. Squared lengths are compared below, which spares a square root.
            const float radius = kMultiTapPixelsAt96Dpi * Screen::Dpi() / Screen::kDefaultDpi;
            // Time runs from the previous lift to this press, in frame time: a press 0.3 s after a
            // single tap and within the radius gets tapCount 2.
            const bool multiTap = s.time - s.lastTapTime <= kMultiTapSeconds &&
                                  (at - s.lastTapPosition).SqrMagnitude() <= radius * radius;
            *t = Touch{};
            t->fingerId = finger;
            t->position = at;
            t->deltaTime = s.deltaTime;
            t->tapCount = multiTap ? s.lastTapCount + 1 : 1;
            t->phase = TouchPhase::Began;
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (!t || IsOver(t->phase)) return;  // a move without a press carries nothing
            if (phase == TouchPhase::Moved && (at.x != t->position.x || at.y != t->position.y)) {
                // Moves add up within a frame, so steps of 3 and 4 pixels to the right give a
                // deltaPosition of 7.
                t->deltaPosition += at - t->position;
                t->position = at;
                // A press that also moves in its first frame still reads as Began.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            return;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (!t || IsOver(t->phase)) return;
            if (t->phase == TouchPhase::Began) {  // began this frame: let the press be seen first
                Defer(s, finger, phase, x, y);
                return;
            }
            t->deltaPosition += at - t->position;
            t->position = at;
            t->phase = phase;
            // A canceled touch leaves the tap history as it was, so it cannot start or extend a
            // multi-tap.
            if (phase == TouchPhase::Ended) {
                s.lastTapTime = s.time;
                s.lastTapPosition = at;
                s.lastTapCount = t->tapCount;
            }
            return;
        }
    }
}

// A press and release in one frame set both the down and up flags and leave held false, so GetKey
// misses the tap while GetKeyDown and GetKeyUp report it.
void ApplyKey(State& s, KeyCode key, bool down) {
    const std::size_t k = Index(key);
    if (down == s.held[k]) return;  // repeats and stray releases change nothing
    s.held[k] = down;
    (down ? s.down : s.up)[k] = true;
    if (key == KeyCode::Mouse0 && s.mouseAsTouch) {
        ApplyTouch(s, 0, down ? TouchPhase::Began : TouchPhase::Ended, s.mouse.x, s.mouse.y);
    }
}

void Apply(State& s, const Event& e) {
    switch (e.type) {
        case Event::Type::Key: ApplyKey(s, e.key, e.down); break;
        case Event::Type::MouseMove:
            // Must come before the position is stored, since the motion is measured from the old
            // one; several moves in a frame add up to the total.
            s.mouseDelta += Vector2{e.x, e.y} - s.mouse;
            s.mouse = {e.x, e.y};
            if (s.mouseAsTouch && s.held[Index(KeyCode::Mouse0)]) ApplyTouch(s, 0, TouchPhase::Moved, e.x, e.y);
            break;
        case Event::Type::MouseDelta: s.mouseDelta += Vector2{e.x, e.y}; break;
        case Event::Type::Scroll: s.scroll += Vector2{e.x, e.y}; break;
        case Event::Type::Touch: ApplyTouch(s, e.finger, e.phase, e.x, e.y); break;
    }
}

// Runs before the frame's events, so a touch that ended in the last frame is dropped after readers
// had one frame to see it. Survivors are packed to the front in order; kept never passes i, so no
// unread entry is overwritten.
void AgeTouches(State& s, float dt) {
    int32_t kept = 0;
    for (int32_t i = 0; i < s.touchCount; ++i) {
        Touch t = s.touches[static_cast<std::size_t>(i)];
        if (IsOver(t.phase)) continue;
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{};
        t.deltaTime = dt;
        s.touches[static_cast<std::size_t>(kept++)] = t;
    }
    s.touchCount = kept;
}

// Opposite directions held together cancel to 0, and holding both a key and its alternative still
// counts as 1.
float KeyTarget(const State& s, const InputAxis& a) {
    const bool positive = s.held[Index(a.positive)] || s.held[Index(a.altPositive)];
    const bool negative = s.held[Index(a.negative)] || s.held[Index(a.altNegative)];
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

void SmoothAxes(State& s, float dt) {
    const auto axes = s.table.Axes();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const InputAxis& a = axes[i];
        if (a.kind != InputAxisKind::KeyOrButton) continue;
        const float target = KeyTarget(s, a);
        float v = s.axisValues[i];
        if (target != 0.0f) {
            // From 0.5 with the opposite key held, snap restarts at 0; at sensitivity 3 and a 0.02
            // s frame the result is -0.06, against 0.44 without snap.
            if (a.snap && v * target < 0.0f) v = 0.0f;
            v = Mathf::MoveTowards(v, target, a.sensitivity * dt);
        } else {
            v = Mathf::MoveTowards(v, 0.0f, a.gravity * dt);
        }
        s.axisValues[i] = v;
    }
}

// Mouse kinds ignore raw and take this frame's motion or scroll directly, so they may exceed 1 in
// magnitude. Inversion comes last and thus covers raw and smoothed values alike.
float ReadAxis(const State& s, std::size_t i, bool raw) {
    const InputAxis& a = s.table.Axes()[i];
    float v = 0.0f;
    switch (a.kind) {
        case InputAxisKind::KeyOrButton: v = raw ? KeyTarget(s, a) : s.axisValues[i]; break;
        case InputAxisKind::MouseMovementX: v = s.mouseDelta.x * a.sensitivity; break;
        case InputAxisKind::MouseMovementY: v = s.mouseDelta.y * a.sensitivity; break;
        case InputAxisKind::MouseWheel: v = s.scroll.y * a.sensitivity; break;
    }
    return a.invert ? -v : v;
}

void ReportUnknown(State& s, std::string_view name) {
    for (const std::string& n : s.reportedNames) {
        if (n == name) return;
    }
    s.reportedNames.emplace_back(name);
    Log::Errorf("Input: axis or button '{}' is not set up", name);
}

// Entries sharing a name compete by magnitude, sign kept: -0.8 beats 0.5, and on a tie the earlier
// entry wins. With keysOnly, a name that has mouse entries alone reads 0 but is not reported,
// because found is set before the kind is tested.
float AxisByName(std::string_view name, bool raw, bool keysOnly = false) {
    State& s = S();
    const auto axes = s.table.Axes();
    bool found = false;
    float best = 0.0f;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (axes[i].name != name) continue;
        found = true;
        if (keysOnly && axes[i].kind != InputAxisKind::KeyOrButton) continue;
        const float v = ReadAxis(s, i, raw);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    if (!found) ReportUnknown(s, name);
    return best;
}

// The flags argument picks the question: held, down or up. Negative keys count as well, so either
// direction of a two-way axis reads as a press.
bool ButtonByName(std::string_view name, const KeyFlags& flags) {
    State& s = S();
    bool found = false;
    for (const InputAxis& a : s.table.Axes()) {
        if (a.name != name) continue;
        found = true;
        if (flags[Index(a.positive)] || flags[Index(a.altPositive)] || flags[Index(a.negative)] ||
            flags[Index(a.altNegative)]) {
            return true;
        }
    }
    if (!found) ReportUnknown(s, name);
    return false;
}

void Queue(const Event& e) { S().queue.push_back(e); }

bool CheckKey(KeyCode key, std::string_view caller) {
    if (IsValidKeyCode(key)) return true;
    Log::Errorf("Input: {} got an invalid key code {}", caller, static_cast<int32_t>(key));
    return false;
}

bool CheckButton(int32_t button, std::string_view caller) {
    if (button >= 0 && button < Input::kMouseButtonCount) return true;
    Log::Errorf("Input: {} got an invalid mouse button {}", caller, button);
    return false;
}

// Relies on the mouse button codes following Mouse0 in sequence; callers check the button's range
// first.
KeyCode MouseKey(int32_t button) { return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button); }

}  // namespace

void Input::BeginFrame(float unscaledDeltaTime) {
    State& s = S();
    // The negated comparison also catches NaN, which would otherwise spread into the clock and the
    // axis values for good.
    if (!(unscaledDeltaTime >= 0.0f) || !std::isfinite(unscaledDeltaTime)) {
        Log::Errorf("Input: BeginFrame got an invalid frame time {}; using 0", unscaledDeltaTime);
        unscaledDeltaTime = 0.0f;
    }
    ++s.frame;
    s.deltaTime = unscaledDeltaTime;
    s.time += unscaledDeltaTime;
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDelta = Vector2{};
    s.scroll = Vector2{};
    // Text injected since the previous BeginFrame becomes readable now, for this frame alone.
    s.text.assign(s.pendingText);
    s.pendingText.clear();

    AgeTouches(s, unscaledDeltaTime);
    // Swapping before applying empties carryOut, so HasCarry sees only events held back in this
    // frame. Carried events go ahead of the queue to keep each finger's order.
    std::swap(s.carried, s.carryOut);
    for (const Event& e : s.carried) Apply(s, e);
    for (const Event& e : s.queue) Apply(s, e);
    s.carried.clear();
    s.queue.clear();

    // Comes after the events, so a key pressed this frame already moves its axis.
    SmoothAxes(s, unscaledDeltaTime);
}

int32_t Input::FrameCount() { return S().frame; }

void Input::ResetAll() {
    S() = State{};
    VirtualInput::ResetAll();
    Cursor::Reset();
    Screen::Reset();
}

void Input::InjectKey(KeyCode key, bool down) {
    if (!CheckKey(key, "InjectKey")) return;
    Event e;
    e.type = Event::Type::Key;
    e.key = key;
    e.down = down;
    Queue(e);
}

void Input::InjectMouseMove(float x, float y) {
    if (!Finite(x, y)) {
        Log::Error("Input: InjectMouseMove got a non-finite position");
        return;
    }
    Event e;
    e.type = Event::Type::MouseMove;
    e.x = x;
    e.y = y;
    Queue(e);
}

void Input::InjectMouseDelta(float dx, float dy) {
    if (!Finite(dx, dy)) {
        Log::Error("Input: InjectMouseDelta got a non-finite motion");
        return;
    }
    Event e;
    e.type = Event::Type::MouseDelta;
    e.x = dx;
    e.y = dy;
    Queue(e);
}

void Input::InjectMouseButton(int32_t button, bool down) {
    if (!CheckButton(button, "InjectMouseButton")) return;
    InjectKey(MouseKey(button), down);
}

void Input::InjectScroll(float dx, float dy) {
    if (!Finite(dx, dy)) {
        Log::Error("Input: InjectScroll got a non-finite delta");
        return;
    }
    Event e;
    e.type = Event::Type::Scroll;
    e.x = dx;
    e.y = dy;
    Queue(e);
}

void Input::InjectTouch(int32_t fingerId, TouchPhase phase, float x, float y) {
    if (fingerId < 0 || !Finite(x, y)) {
        Log::Errorf("Input: InjectTouch refused finger {} at ({}, {})", fingerId, x, y);
        return;
    }
    Event e;
    e.type = Event::Type::Touch;
    e.finger = fingerId;
    e.phase = phase;
    e.x = x;
    e.y = y;
    Queue(e);
}

void Input::InjectText(std::string_view utf8) { S().pendingText.append(utf8); }

bool Input::GetKey(KeyCode key) { return IsValidKeyCode(key) && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return IsValidKeyCode(key) && S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return IsValidKeyCode(key) && S().up[Index(key)]; }

bool Input::AnyKey() {
    for (bool h : S().held) {
        if (h) return true;
    }
    return false;
}

bool Input::AnyKeyDown() {
    for (bool d : S().down) {
        if (d) return true;
    }
    return false;
}

const std::string& Input::InputString() { return S().text; }

bool Input::GetMouseButton(int32_t button) {
    return CheckButton(button, "GetMouseButton") && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int32_t button) {
    return CheckButton(button, "GetMouseButtonDown") && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int32_t button) {
    return CheckButton(button, "GetMouseButtonUp") && GetKeyUp(MouseKey(button));
}

Vector3 Input::MousePosition() { return Vector3{S().mouse.x, S().mouse.y, 0.0f}; }
Vector2 Input::MouseDelta() { return S().mouseDelta; }
Vector2 Input::MouseScrollDelta() { return S().scroll; }

int32_t Input::TouchCount() { return S().touchCount; }

Touch Input::GetTouch(int32_t index) {
    const State& s = S();
    if (index < 0 || index >= s.touchCount) {
        Log::Errorf("Input: GetTouch({}) is out of range ({} touches)", index, s.touchCount);
        return Touch{};
    }
    return s.touches[static_cast<std::size_t>(index)];
}

// The span views the live array: the next BeginFrame rewrites it, so copy a touch to keep it
// longer.
std::span<const Touch> Input::Touches() {
    const State& s = S();
    return {s.touches.data(), static_cast<std::size_t>(s.touchCount)};
}

bool Input::TouchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }
bool Input::MouseAsTouch() { return S().mouseAsTouch; }
void Input::SetMouseAsTouch(bool enabled) { S().mouseAsTouch = enabled; }

float Input::GetAxis(std::string_view name) { return AxisByName(name, false); }
float Input::GetAxisRaw(std::string_view name) { return AxisByName(name, true); }
float Input::GetKeyAxis(std::string_view name) { return AxisByName(name, false, true); }
bool Input::GetButton(std::string_view name) { return ButtonByName(name, S().held); }
bool Input::GetButtonDown(std::string_view name) { return ButtonByName(name, S().down); }
bool Input::GetButtonUp(std::string_view name) { return ButtonByName(name, S().up); }

const InputAxisTable& Input::AxisTable() { return S().table; }

void Input::SetAxisTable(InputAxisTable table) {
    State& s = S();
    s.table = std::move(table);
    // Smoothing starts over, because a value belongs to an index in the old table. Clearing the
    // reported names lets a name still absent be logged once more.
    s.axisValues.assign(s.table.Axes().size(), 0.0f);
    s.reportedNames.clear();
}

// Only the stored smoothed values are cleared; a key still held makes its axis climb again from 0
// at the next BeginFrame, and raw reads are unaffected.
void Input::ResetInputAxes() {
    State& s = S();
    for (float& v : s.axisValues) v = 0.0f;
}

}  // namespace engine
