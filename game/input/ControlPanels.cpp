/*
 * Switches the game screen between its control panels. ControlsPanelManager indexes the panels
 * below it by type, opens the first one in Start, and in SwitchPanel closes the active panel
 * before opening the next. Each panel's OnOpen and OnClose turn its own widgets on and off, and
 * vehicle panels delay their get-out button. The manager and the tank, mech and helicopter panels
 * store themselves in Awake for their Instance methods and clear that pointer in OnDestroy.
 */
#include "game/input/ControlPanels.h"

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/MenuPanelManager.h"

namespace Game::Character::Input {

namespace {

template <class T>
void Enable(const engine::Handle<T>& h, bool on) {
    if (T* c = h.Get()) c->SetEnabled(on);
}

void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// Returned by reference, so callers can assign the pointer as well as read it.
ControlsPanelManager*& StoredManager() {
    static ControlsPanelManager* manager = nullptr;
    return manager;
}

// A panel singleton that is the stored one while its object lives.
template <class T>
T*& Stored() {
    // Each T has its own pointer, so the tank, mech and helicopter panels do not displace one
    // another.
    static T* panel = nullptr;
    return panel;
}

// Clears the pointer only while it still names this panel; a newer panel that stored itself in
// Awake stays when the older one is destroyed.
template <class T>
void Forget(T* self) {
    if (Stored<T>() == self) Stored<T>() = nullptr;
}

}  // namespace

void CharacterWidgets::Set(bool lookAndMove) const {
    Enable(AimJoystick, false);
    Enable(RotatePad, lookAndMove);
    Enable(MoveJoystick, lookAndMove);
}

void CarControlPanel::SetWidgets(bool on) const {
    for (Joystick* j : GetComponentsInChildren<Joystick>(true)) j->SetEnabled(on);
    for (JoyPad* p : GetComponentsInChildren<JoyPad>(true)) p->SetEnabled(on);
}

void VehicleControlPanel::DefferedGetOutButtonActivate() { Show(GetOutButton, true); }

void VehicleControlPanel::ScheduleGetOutButton(float delay) {
    // Dropping the pending call first means a repeated open restarts the delay instead of leaving
    // an earlier call to show the button too soon.
    CancelInvoke(&VehicleControlPanel::DefferedGetOutButtonActivate);
    Invoke(&VehicleControlPanel::DefferedGetOutButtonActivate, delay);
}

void VehicleControlPanel::HideGetOutButton() {
    // A close before the delay ends must not show the button on a closed panel.
    CancelInvoke(&VehicleControlPanel::DefferedGetOutButtonActivate);
    Show(GetOutButton, false);
}

void BikeControlPanel::OnOpen() {
    for (const auto& j : Joysticks) Enable(j, true);
    Enable(ButtonManager, true);
    ScheduleGetOutButton(GetInAnimationLength);
}

void BikeControlPanel::OnClose() {
    for (const auto& j : Joysticks) Enable(j, false);
    Enable(ButtonManager, false);
    HideGetOutButton();
}

TankControlPanel* TankControlPanel::Instance() { return Stored<TankControlPanel>(); }
void TankControlPanel::Awake() { Stored<TankControlPanel>() = this; }
void TankControlPanel::OnDestroy() { Forget(this); }

MechControlPanel* MechControlPanel::Instance() {
    if (!Stored<MechControlPanel>()) engine::Log::Error("MechControlPanel is not initialized");
    return Stored<MechControlPanel>();
}
void MechControlPanel::Awake() { Stored<MechControlPanel>() = this; }
void MechControlPanel::OnDestroy() { Forget(this); }

void MechControlPanel::OnOpen() {
    Set(true);
    ScheduleGetOutButton(GetInAnimationLength);
}

void MechControlPanel::OnClose() {
    Set(false);
    HideGetOutButton();
    // The rotation buttons are shown only by EnableToSideRotationButtons, so after a close they
    // stay hidden until that is called again.
    Show(RotateLeft, false);
    Show(RotateRight, false);
}

void MechControlPanel::EnableToSideRotationButtons() {
    Show(RotateLeft, true);
    Show(RotateRight, true);
}

HelicopterControlPanel* HelicopterControlPanel::Instance() {
    if (!Stored<HelicopterControlPanel>()) engine::Log::Error("HelicopterControlPanel is not initialized");
    return Stored<HelicopterControlPanel>();
}
void HelicopterControlPanel::Awake() {
    // Replaces the base default of 1 second with this panel's 5 seconds.
    GetInAnimationLength = GetInAnimationTime;
    Stored<HelicopterControlPanel>() = this;
}
void HelicopterControlPanel::OnDestroy() { Forget(this); }

void HelicopterControlPanel::OnOpen() {
    // This also hides the get-out button and cancels its pending call, so the scheduling must come
    // after it; in the other order the new call would be cancelled at once.
    SetComponentActiveStatus(true);
    ScheduleGetOutButton(GetInAnimationTime);
}

void HelicopterControlPanel::SetComponentActiveStatus(bool status) {
    Set(status);
    HideGetOutButton();
}

// Closes the current child panel and opens the one at index. With three children and 0 current, 2
// swaps them, while 0, 3 or -1 changes nothing.
void SubPanelsController::OnOpen(int32_t index) {
    const int32_t count = int32_t(ControlPanels.size());
    if (index == currentPanelIndex_ || index < 0 || index >= count) return;
    auto swap = [](engine::GameObject* go, bool open) {
        if (!go) return;
        go->SetActive(open);
        // A child without a ControlPanel component is simply switched on or off.
        if (ControlPanel* p = go->GetComponent<ControlPanel>()) open ? p->OnOpen() : p->OnClose();
    };
    // The old index is checked as well, because the list is public and may have become shorter
    // since that index was stored.
    if (currentPanelIndex_ >= 0 && currentPanelIndex_ < count) swap(ControlPanels[currentPanelIndex_].Get(), false);
    swap(ControlPanels[index].Get(), true);
    currentPanelIndex_ = index;
}

// ---- ControlsPanelManager

ControlsPanelManager* ControlsPanelManager::Instance() {
    ControlsPanelManager*& m = StoredManager();
    // The reference writes the manager found by path into the stored pointer, so later calls skip
    // the search.
    if (!m)
        if (engine::GameObject* go = engine::GameObject::Find(Path)) m = go->GetComponent<ControlsPanelManager>();
    if (!m) engine::Log::Errorf("ControlsPanelManager: none on '{}'", Path);
    return m;
}

void ControlsPanelManager::Awake() { StoredManager() = this; }

void ControlsPanelManager::OnDestroy() {
    if (StoredManager() == this) StoredManager() = nullptr;
}

void ControlsPanelManager::Start() {
    StoredManager() = this;
    SetUpPanels();
    ControlPanel* first = GetControlPanel(PanelManager());
    // Recorded here without a SwitchPanel call, so the first real switch has an open panel to
    // close.
    activePanel_ = first;
    if (first) first->OnOpen();
}

GlobalComponent::MenuPanelManager* ControlsPanelManager::PanelManager() {
    // Looked up when the handle is empty and kept for later calls.
    if (!panelManager_.Get()) panelManager_ = GetComponent<GlobalComponent::MenuPanelManager>();
    return panelManager_.Get();
}

void ControlsPanelManager::SetUpPanels() {
    panels_.clear();
    for (ControlPanel* p : GetComponentsInChildren<ControlPanel>(true)) {
        // A nested panel has a ControlsType of its own and would otherwise compete with the main
        // panels for a place in the map.
        if (dynamic_cast<SubPanel*>(p)) continue;
        // emplace does not overwrite, so of two panels with the same type the first one found
        // stays.
        auto [at, added] = panels_.emplace(int32_t(p->ControlsType), p);
        if (!added)
            engine::Log::Errorf("ControlsPanelManager: '{}' repeats panel type {}; '{}' keeps it",
                                p->GetGameObject()->Name(), int32_t(p->ControlsType),
                                at->second.Get()->GetGameObject()->Name());
    }
}

// Follows FirstOpen from one menu manager to the next until an object carries a ControlPanel. The
// limit of 32 levels ends a chain that leads back to itself.
ControlPanel* ControlsPanelManager::GetControlPanel(GlobalComponent::MenuPanelManager* mpm) {
    // Each level's first panel is either a panel or the switcher of the next level.
    for (int depth = 0; mpm && depth < 32; ++depth) {
        engine::GameObject* first = mpm->FirstOpen.Get();
        if (!first) break;
        if (ControlPanel* p = first->GetComponent<ControlPanel>()) return p;
        GlobalComponent::MenuPanelManager* next = first->GetComponent<GlobalComponent::MenuPanelManager>();
        if (!next) {
            engine::Log::Errorf("ControlsPanelManager: check '{}' for a ControlPanel or MenuPanelManager component",
                                first->Name());
            break;
        }
        mpm = next;
    }
    engine::Log::Error("Can't find ControlPanel component or MenuPanelManager");
    return nullptr;
}

engine::Transform* ControlsPanelManager::GetControlPanel(Input::ControlsType type) {
    // Indexed afresh on each call, so panels added since Start are found; SwitchPanel uses the
    // index as it stands.
    SetUpPanels();
    auto it = panels_.find(int32_t(type));
    ControlPanel* p = it == panels_.end() ? nullptr : it->second.Get();
    if (!p) engine::Log::Errorf("ControlsPanelManager: no panel of type {}", int32_t(type));
    return p ? p->GetTransform() : nullptr;
}

// An unindexed type or the panel already active changes nothing. The old panel's OnClose runs
// first, then the new object is opened, then its OnOpen. activePanel_ is written last, so
// ActivePanel still gives the old panel during both callbacks.
void ControlsPanelManager::SwitchPanel(Input::ControlsType type) {
    auto it = panels_.find(int32_t(type));
    ControlPanel* p = it == panels_.end() ? nullptr : it->second.Get();
    if (!p || p == activePanel_.Get()) return;
    if (ControlPanel* open = activePanel_.Get()) open->OnClose();
    if (GlobalComponent::MenuPanelManager* mpm = PanelManager())
        mpm->OpenPanel(p->GetGameObject());
    else
        p->GetGameObject()->SetActive(true);
    p->OnOpen();
    activePanel_ = p;
}

void ControlsPanelManager::SwitchSubPanel(Input::ControlsType type, int32_t subPanelIndex) {
    SwitchPanel(type);
    // Uses whichever panel is active after the switch. If that type was already open, only the
    // sub-panel changes; a panel that is not a SubPanelsController ignores the index.
    if (auto* sub = dynamic_cast<SubPanelsController*>(activePanel_.Get())) sub->OnOpen(subPanelIndex);
}

void InputButton::Update() {
    // Polled on each update; the press runs the listeners of the button's own click event.
    if (InputButtonName.empty() || !Controls::GetButtonDown(InputButtonName)) return;
    if (auto* button = GetComponent<engine::Button>()) button->OnClick().Invoke();
}

}  // namespace Game::Character::Input
