#pragma once
// A camera mode's tuning: named typed parameters grouped by config modes, one of which is
// current; switching starts a timed ease-out blend of the continuous parameters.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/object/Behaviour.h"
#include "game/camera/ConfigParam.h"

namespace Game::Character::Camera {

class Config : public engine::Behaviour {
public:
    using OnTransitionStart = std::function<void(const std::string& oldMode, const std::string& newMode)>;
    using OnTransitMode = std::function<void(const std::string& newMode, float t)>;
    static constexpr float DefaultTransition = 0.25f;

    ConfigModes Params;
    TransitionTable Transitions;
    std::optional<std::string> ResourceAsset;
    OnTransitMode TransitCallback;
    OnTransitionStart TransitionStartCallback;
    int32_t ModeIndex = 0;
    bool enableLiveGUI = false;
    engine::Vector2 WindowPos{10, 10};
    engine::Vector2 WindowSize{400, 800};

    // The class name used for the parameter file and resource names.
    virtual std::string_view ClassName() const { return "Config"; }
    // The built-in table of the class (empty for the base).
    virtual ConfigModes BuiltInTable() const { return {}; }
    // Builds the built-in table, merges the file or resource over it, checks it and makes
    // "Default" current.
    virtual void LoadDefault();

    void Awake() override;
    // The per-frame blend step.
    void Update() override;

    bool SetCameraMode(std::string_view mode);
    const std::string& GetCurrentMode() const { return currentMode; }
    float GetTransitionTime(std::string_view mode) const;
    void AddMode(std::string_view name);
    void DeleteMode(std::string_view name);
    void EnableLiveGUI(bool status) { enableLiveGUI = status; }

    // Blended getters; a missing name logs once per call and gives the kind's zero.
    float GetFloat(std::string_view name) const;
    engine::Vector2 GetVector2(std::string_view name) const;
    engine::Vector3 GetVector3(std::string_view name) const;
    // Stored getters (the target values of a config mode).
    float GetFloat(std::string_view mode, std::string_view name) const;
    float GetFloatMin(std::string_view name) const { return GetFloatMin(currentMode, name); }
    float GetFloatMax(std::string_view name) const { return GetFloatMax(currentMode, name); }
    float GetFloatMin(std::string_view mode, std::string_view name) const;
    float GetFloatMax(std::string_view mode, std::string_view name) const;
    engine::Vector2 GetVector2(std::string_view mode, std::string_view name) const;
    engine::Vector3 GetVector3(std::string_view mode, std::string_view name) const;
    engine::Vector3 GetVector3Direct(std::string_view name) const { return GetVector3(currentMode, name); }
    bool GetBool(std::string_view name) const { return GetBool(currentMode, name); }
    bool GetBool(std::string_view mode, std::string_view name) const;
    const std::string* GetString(std::string_view name) const { return GetString(currentMode, name); }
    const std::string* GetString(std::string_view mode, std::string_view name) const;
    const std::string* GetSelection(std::string_view name) const { return GetSelection(currentMode, name); }
    const std::string* GetSelection(std::string_view mode, std::string_view name) const;
    bool IsBool(std::string_view name) const;
    bool IsFloat(std::string_view name) const { return currParams.Contains(name); }
    bool IsVector3(std::string_view name) const { return currParams.Contains(name); }

    void SetBool(std::string_view mode, std::string_view name, bool value);
    void SetFloat(std::string_view mode, std::string_view name, float value);
    void SetVector2(std::string_view mode, std::string_view name, float x, float y);
    void SetVector3(std::string_view mode, std::string_view name, const engine::Vector3& value);
    void SetString(std::string_view mode, std::string_view name, std::string value);
    void SetSelection(std::string_view mode, std::string_view name, int32_t index);
    void SetSelection(std::string_view mode, std::string_view name, std::string_view option);

    static std::string ResourceDir();
    static std::string ResourceDirRel() { return "Config/"; }
    std::string DefaultConfigPath() const;
    void RefreshResourceAsset();
    // Merges a file over the tables; false when nothing was read.
    bool Deserialize(const std::string& path);
    bool Serialize(const std::string& path) const;
    static void CopyParams(const ParamTable& source, ParamTable& destination);
    // Empty when the tables satisfy what the blend needs, else the first fault found.
    // The built-in table, when given, fixes the names and kinds the camera modes read.
    static std::string CheckTables(const ConfigModes& params, const TransitionTable& transitions,
                                   std::string_view currentMode, const ConfigModes* builtIn = nullptr);

    const ParamTable& CurrentParams() const { return currParams; }

protected:
    std::string currentMode;
    float transitionTime = 0;
    ParamTable currParams;
    ParamTable oldParams;

private:
    const ConfigParam* Stored(std::string_view mode, std::string_view name) const;
    ConfigParam* StoredMutable(std::string_view mode, std::string_view name);
    const ConfigParam* Blended(std::string_view name, ConfigValue kind) const;
};

}  // namespace Game::Character::Camera
