#pragma once
// The game screen's control panels, one open at a time, and the small button components
// that write the registry from screen buttons.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "game/input/Controls.h"
#include "game/input/TouchWidgets.h"

namespace engine {
class Image;
}

namespace Game::GlobalComponent {
class MenuPanelManager;
}

namespace Game::Character::Input {

class ControlPanel : public engine::Behaviour {
public:
    Input::ControlsType ControlsType = Input::ControlsType::None;
    virtual void OnOpen() {}
    virtual void OnClose() {}
};

// A panel inside another; never registered with the manager.
class SubPanel : public ControlPanel {};

// Move stick, look pad and aim pad of the on-foot and flight panels.
struct CharacterWidgets {
    engine::Handle<Input::JoyPad> AimJoystick;
    engine::Handle<Input::TouchPad> RotatePad;
    engine::Handle<Input::Joystick> MoveJoystick;
    // Aim pad off, look pad and move stick as given.
    void Set(bool lookAndMove) const;
};

class CharacterControlPanel : public ControlPanel, public CharacterWidgets {
public:
    void OnOpen() override { Set(true); }
    void OnClose() override { Set(false); }
};

class CharacterFlyControlPanel : public CharacterControlPanel {};

class SubCharacterPanel : public SubPanel, public CharacterWidgets {
public:
    void OnOpen() override { Set(true); }
    void OnClose() override { Set(false); }
};

class CarControlPanel : public ControlPanel {
public:
    void OnOpen() override { SetWidgets(true); }
    void OnClose() override { SetWidgets(false); }

private:
    void SetWidgets(bool on) const;
};

// A vehicle panel whose get-out button shows once the get-in animation has played.
class VehicleControlPanel : public ControlPanel {
public:
    engine::Handle<engine::GameObject> GetOutButton;
    float GetInAnimationLength = 1.0f;
    void DefferedGetOutButtonActivate();

protected:
    void ScheduleGetOutButton(float delay);
    void HideGetOutButton();
};

class BikeControlPanel : public VehicleControlPanel {
public:
    std::vector<engine::Handle<Input::Joystick>> Joysticks;
    engine::Handle<class ControlButtonManager> ButtonManager;
    void OnOpen() override;
    void OnClose() override;
};

class TankControlPanel : public VehicleControlPanel {
public:
    engine::Handle<engine::Image> ReloadIndicator;
    static TankControlPanel* Instance();
    void Awake() override;
    void OnDestroy() override;
};

class MechControlPanel : public VehicleControlPanel, public CharacterWidgets {
public:
    engine::Handle<engine::Image> ReloadIndicator;
    engine::Handle<engine::GameObject> RotateRight, RotateLeft;
    // Null, with the error logged, when no mech panel was created.
    static MechControlPanel* Instance();
    void Awake() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnClose() override;
    void EnableToSideRotationButtons();
};

class HelicopterControlPanel : public VehicleControlPanel, public CharacterWidgets {
public:
    static constexpr float GetInAnimationTime = 5.0f;
    engine::Handle<engine::Image> ReloadIndicator;
    static HelicopterControlPanel* Instance();
    void Awake() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnClose() override { SetComponentActiveStatus(false); }
    void SetComponentActiveStatus(bool status);
};

class SubPanelsController : public ControlPanel {
public:
    std::vector<engine::Handle<engine::GameObject>> ControlPanels;
    int32_t CurrentPanelIndex() const { return currentPanelIndex_; }
    using ControlPanel::OnOpen;
    void OnOpen(int32_t index);

private:
    int32_t currentPanelIndex_ = 0;
};

// On "UI/Canvas/Game/Controls" beside the screen's MenuPanelManager.
class ControlsPanelManager : public engine::Behaviour {
public:
    static constexpr const char* Path = "UI/Canvas/Game/Controls";
    // The stored manager, else the one on Path; null, logged, when there is none.
    static ControlsPanelManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetUpPanels();
    // The panel at the head of the chain of first panels; null, logged, when there is none.
    static ControlPanel* GetControlPanel(GlobalComponent::MenuPanelManager* mpm);
    engine::Transform* GetControlPanel(Input::ControlsType type);
    void SwitchPanel(Input::ControlsType type);
    void SwitchSubPanel(Input::ControlsType type, int32_t subPanelIndex);
    ControlPanel* ActivePanel() const { return activePanel_.Get(); }

private:
    GlobalComponent::MenuPanelManager* PanelManager();
    std::unordered_map<int32_t, engine::Handle<ControlPanel>> panels_;
    engine::Handle<ControlPanel> activePanel_;
    engine::Handle<GlobalComponent::MenuPanelManager> panelManager_;
};

// Writes one named axis from screen-button events.
class ControlButtonManager : public engine::Behaviour {
public:
    std::string AxisName = "Vertical";
    void OnEnable() override { axis_.Take(AxisName); }
    void OnDisable() override { axis_.Release(); }
    void SetAxis(float value) const { axis_.Set(value); }

private:
    AxisHold axis_;
};

// Clicks the screen button on its object when the named virtual button goes down.
class InputButton : public engine::Behaviour {
public:
    std::string InputButtonName;
    void Update() override;
};

class ButtonOnDown : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    std::vector<std::function<void()>> OnDownEvents;
    void OnPointerDown(engine::PointerEventData&) override {
        for (auto& e : OnDownEvents)
            if (e) e();
    }
};

class ButtonOnUp : public engine::Behaviour, public engine::IPointerUpHandler {
public:
    std::vector<std::function<void()>> OnUpEvents;
    void OnPointerUp(engine::PointerEventData&) override {
        for (auto& e : OnUpEvents)
            if (e) e();
    }
};

}  // namespace Game::Character::Input
