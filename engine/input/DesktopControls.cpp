/*
 * Copies device values into VirtualInput once per Apply call, working from a list that holds each
 * name of the axis table once with its role, button or axis. Refresh builds that list from Input's
 * table, and Apply walks it, reading through Input and writing through VirtualInput. The settings,
 * the list and the last values read live in one function-local static.
 */
#include "engine/input/DesktopControls.h"

#include <string_view>
#include <unordered_map>

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    // Starts true and is only ever cleared: one mouse entry or one two-way key entry makes the
    // whole name an axis.
    bool button = true;
    bool mouse = false;
    bool keys = false;
    float last = 0.0f;
};
struct State {
    bool enabled = true;
    MouseLook look = MouseLook::Always;
    const InputAxis* tableData = nullptr;
    size_t tableSize = 0;
    std::vector<Entry> entries;
};
State& S() {
    static State s;
    return s;
}

// The table's names, each once; rebuilt only when the table changes.
void Refresh(State& s) {
    const auto axes = Input::AxisTable().Axes();
    if (axes.data() == s.tableData && axes.size() == s.tableSize) return;
    s.tableData = axes.data();
    s.tableSize = axes.size();
    s.entries.clear();
    // By name, so a table of many axes is gathered in linear time.
    std::unordered_map<std::string_view, std::size_t> byName;
    byName.reserve(axes.size());
    for (const InputAxis& a : axes) {
        // The map's keys view the table's strings, not the copies in entries, because those copies
        // may move when the vector grows. The pointer below is taken after push_back for the same
        // reason.
        auto [it, added] = byName.try_emplace(a.name, s.entries.size());
        if (added) s.entries.push_back(Entry{a.name});
        Entry* e = &s.entries[it->second];
        const bool isMouse = a.kind != InputAxisKind::KeyOrButton;
        const bool twoWay = a.negative != KeyCode::None || a.altNegative != KeyCode::None;
        if (isMouse || twoWay) e->button = false;
        if (isMouse) e->mouse = true;
        else e->keys = true;
    }
}

bool MouseLookActive(MouseLook look) {
    switch (look) {
        case MouseLook::Always: return true;
        case MouseLook::WhenLocked: return Cursor::LockState() == CursorLockMode::Locked;
        case MouseLook::RightButton: return Input::GetMouseButton(1);
        case MouseLook::Never: return false;
    }
    return true;
}
}  // namespace

void DesktopControls::Apply() {
    State& s = S();
    if (!s.enabled) return;
    Refresh(s);
    const bool look = MouseLookActive(s.look);
    for (Entry& e : s.entries) {
        if (e.button) {
            if (!VirtualInput::ButtonExists(e.name)) continue;
            if (Input::GetButtonDown(e.name)) VirtualInput::SetButtonDown(e.name);
            if (Input::GetButtonUp(e.name)) VirtualInput::SetButtonUp(e.name);
            continue;
        }
        if (!VirtualInput::AxisExists(e.name)) continue;
        // Keys sharing a name with the mouse still count while the mouse does not look.
        float v = 0.0f;
        if (!e.mouse || look) v = Input::GetAxis(e.name);
        else if (e.keys) v = Input::GetKeyAxis(e.name);
        // Values 0.4, 0, 0 over three frames give two writes, 0.4 and then 0; the third frame
        // leaves the virtual axis to others.
        if (v != 0.0f || e.last != 0.0f) VirtualInput::SetAxis(e.name, v);
        e.last = v;
    }
}

bool DesktopControls::Enabled() { return S().enabled; }
void DesktopControls::SetEnabled(bool enabled) { S().enabled = enabled; }
MouseLook DesktopControls::GetMouseLook() { return S().look; }
void DesktopControls::SetMouseLook(MouseLook mode) { S().look = mode; }
void DesktopControls::Reset() { S() = State{}; }

}  // namespace engine
