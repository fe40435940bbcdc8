/*
 * Keeps named axes and buttons that code can drive in place of a device, plus a virtual mouse
 * position. A control must be registered before it is set; registrations of the same name are
 * counted and share one value. Setters store into a single shared state and stamp button changes
 * with Input's frame count, and the getters compare those stamps with the current frame. Setting
 * an unregistered control logs an error, while reading one quietly gives zero or false.
 */
#include "engine/input/VirtualInput.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Far enough back that "last frame" never matches before a real press.
constexpr int32_t kNever = std::numeric_limits<int32_t>::min() / 2;

// Together with std::equal_to<> this lets the maps be searched by string_view without building a
// std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Axis {
    int32_t references = 0;
    float value = 0.0f;
};

// pressed changes at once; the two frame stamps remember when, for GetButtonDown and GetButtonUp.
struct Button {
    int32_t references = 0;
    bool pressed = false;
    int32_t pressedFrame = kNever;
    int32_t releasedFrame = kNever;
};

template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

struct State {
    NameMap<Axis> axes;
    NameMap<Button> buttons;
    Vector3 mouse;
};

// Built on first use, so it is ready even for a call made during static initialization.
State& S() {
    static State state;
    return state;
}

template <class V>
void Register(NameMap<V>& map, std::string_view name, std::string_view what) {
    if (name.empty()) {
        Log::Errorf("VirtualInput: a virtual {} needs a name", what);
        return;
    }
    // A name already present keeps its current value and only gains a reference, so two owners can
    // share a control.
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), V{}).first;
    ++it->second.references;
}

template <class V>
void Unregister(NameMap<V>& map, std::string_view name, std::string_view what) {
    auto it = map.find(name);
    if (it == map.end()) {
        Log::Warningf("VirtualInput: virtual {} '{}' is not registered", what, name);
        return;
    }
    // The last reference removes the control and its state: a held button is forgotten without a
    // release, and a later registration starts fresh.
    if (--it->second.references <= 0) map.erase(it);
}

// The setters ask for a report and the getters do not, since polling a missing button would log
// every frame. The pointer is good until the button is erased.
Button* FindButton(std::string_view name, bool report) {
    auto& buttons = S().buttons;
    auto it = buttons.find(name);
    if (it != buttons.end()) return &it->second;
    if (report) Log::Errorf("VirtualInput: virtual button '{}' is not registered", name);
    return nullptr;
}

// Edges are seen one frame late on purpose of the comparison: a press stamped in frame 10 reads as
// down throughout frame 11, whatever order objects update in, and no longer in frame 12.
bool LastFrame(int32_t frame) { return frame == Input::FrameCount() - 1; }

}  // namespace

void VirtualInput::RegisterVirtualAxis(std::string_view name) { Register(S().axes, name, "axis"); }
void VirtualInput::UnregisterVirtualAxis(std::string_view name) { Unregister(S().axes, name, "axis"); }
bool VirtualInput::AxisExists(std::string_view name) { return S().axes.find(name) != S().axes.end(); }

void VirtualInput::SetAxis(std::string_view name, float value) {
    auto it = S().axes.find(name);
    if (it == S().axes.end()) {
        Log::Errorf("VirtualInput: virtual axis '{}' is not registered", name);
        return;
    }
    // Stored as given, with no clamping or smoothing, and kept until the next set.
    it->second.value = value;
}

float VirtualInput::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second.value;
}

void VirtualInput::RegisterVirtualButton(std::string_view name) { Register(S().buttons, name, "button"); }
void VirtualInput::UnregisterVirtualButton(std::string_view name) { Unregister(S().buttons, name, "button"); }
bool VirtualInput::ButtonExists(std::string_view name) { return S().buttons.find(name) != S().buttons.end(); }

void VirtualInput::SetButtonDown(std::string_view name) {
    Button* b = FindButton(name, true);
    if (!b || b->pressed) return;  // a held button is not pressed again
    b->pressed = true;
    b->pressedFrame = Input::FrameCount();
}

void VirtualInput::SetButtonUp(std::string_view name) {
    Button* b = FindButton(name, true);
    // A release without a press leaves no stamp, so GetButtonUp does not fire for it.
    if (!b || !b->pressed) return;
    b->pressed = false;
    b->releasedFrame = Input::FrameCount();
}

bool VirtualInput::GetButton(std::string_view name) {
    const Button* b = FindButton(name, false);
    return b && b->pressed;
}

// Independent of pressed: a press and release within one frame still shows both down and up in the
// next, although GetButton is already false.
bool VirtualInput::GetButtonDown(std::string_view name) {
    const Button* b = FindButton(name, false);
    return b && LastFrame(b->pressedFrame);
}

bool VirtualInput::GetButtonUp(std::string_view name) {
    const Button* b = FindButton(name, false);
    return b && LastFrame(b->releasedFrame);
}

Vector3 VirtualInput::MousePosition() { return S().mouse; }
void VirtualInput::SetMousePosition(const Vector3& position) { S().mouse = position; }

// Also drops all registrations, so controls must be registered again before they can be set.
void VirtualInput::ResetAll() { S() = State{}; }

}  // namespace engine
