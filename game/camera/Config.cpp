/*
 * Holds a camera's parameters per config mode and blends the live values when the mode changes.
 * Awake fills Params from the built-in table and a saved file or resource, and falls back to the
 * built-in table if the merged result fails CheckTables. SetCameraMode snapshots the live values
 * into oldParams and restarts the clock; Update then moves currParams from that snapshot toward
 * the current mode's table in Params. Getters that take a mode name read the stored targets
 * instead of the blend.
 */
#include "game/camera/Config.h"

#include <algorithm>

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "game/camera/ConfigFile.h"
#include "game/camera/IO.h"

namespace Game::Character::Camera {

using engine::Log;

namespace {
// Every mode without a transition time gets the default one.
void FillTransitions(const ConfigModes& params, TransitionTable& transitions) {
    // A time that is already there is kept, so this can run again after a file merge and touch
    // only the modes the file added.
    for (const auto& [mode, table] : params)
        if (!transitions.Contains(mode)) transitions.Put(mode, Config::DefaultTransition);
}
}  // namespace

void Config::Awake() { LoadDefault(); }

void Config::LoadDefault() {
    // Kept apart from Params because the merge below writes into Params, and both the check and
    // the fallback need the unmerged table.
    const ConfigModes builtIn = BuiltInTable();
    Params = builtIn;
    Transitions.Clear();
    FillTransitions(Params, Transitions);
    if (Deserialize(DefaultConfigPath())) {
        // Saved files never keep transition times, so a mode a file adds gets the default.
        FillTransitions(Params, Transitions);
        const std::string fault = CheckTables(Params, Transitions, "Default", &builtIn);
        if (!fault.empty()) {
            // The fallback is for the whole table, not for single parameters. Transitions is
            // cleared too, or times for modes that came only from the file would remain.
            Log::Errorf("{}: parameter file rejected ({}); using the built-in table", ClassName(), fault);
            Params = builtIn;
            Transitions.Clear();
            FillTransitions(Params, Transitions);
        }
    }
    currentMode = "Default";
    transitionTime = 0;
    if (const ParamTable* def = Params.Find(currentMode)) {
        // Live and start values begin equal to the target, so the first updates blend between
        // identical values and nothing moves.
        CopyParams(*def, currParams);
        CopyParams(*def, oldParams);
    }
}

// Stops at the first fault and returns its text. The first mode serves as the pattern: it is
// compared with the built-in table, then the modes are compared with it, so a name the built-in
// table requires is proven present in each of them.
std::string Config::CheckTables(const ConfigModes& params, const TransitionTable& transitions,
                                std::string_view current, const ConfigModes* builtIn) {
    if (params.Empty()) return "no config modes";
    if (!params.Contains(current)) return "no config mode '" + std::string(current) + "'";
    const ParamTable& first = params.At(0).second;
    if (builtIn && !builtIn->Empty())
        for (const auto& [name, p] : builtIn->At(0).second) {
            const ConfigParam* q = first.Find(name);
            if (!q) return "config mode '" + params.At(0).first + "' lacks '" + name + "'";
            if (q->kind != p.kind) return "'" + name + "' is of another kind than the built-in one";
        }
    for (const auto& [mode, table] : params) {
        // Update walks the first mode's names, so a name missing from another mode would stop
        // blending there. An extra name in a later mode passes this check.
        for (const auto& [name, p] : first) {
            const ConfigParam* q = table.Find(name);
            if (!q) return "config mode '" + mode + "' lacks '" + name + "'";
            if (q->kind != p.kind) return "'" + name + "' in '" + mode + "' is of another kind";
        }
        const float* t = transitions.Find(mode);
        if (!t) return "config mode '" + mode + "' has no transition time";
        // Written as a negated comparison so that NaN fails as well. Zero passes and means an
        // immediate switch.
        if (!(*t >= 0.0f)) return "config mode '" + mode + "' has a negative transition time";
    }
    return {};
}

void Config::Update() {
    transitionTime += engine::Time::DeltaTime();
    const ParamTable* target = Params.Find(currentMode);
    if (!target || Params.Empty()) return;
    const float t = GetTransitionTime(currentMode);
    // Called only strictly inside the transition. With 0.25 seconds and frames of 0.1, t is 0.4,
    // 0.8 and then 1, so it runs twice and not for the last step.
    if (t > 0 && t < 1 && TransitCallback) TransitCallback(currentMode, t);
    for (const auto& [name, p] : Params.At(0).second) {
        ConfigParam* cur = currParams.Find(name);
        const ConfigParam* from = oldParams.Find(name);
        const ConfigParam* to = target->Find(name);
        // Blends from the snapshot and not from the previous result, so the outcome depends on t
        // and not on the number of frames. This goes on after t reaches 1, which is how a later
        // change to a stored value gets into the live ones.
        if (cur && from && to && cur->kind == to->kind && from->kind == to->kind) cur->Interpolate(*from, *to, t);
    }
}

// Returns false, without calling back or restarting the clock, for an unknown mode or the one
// already current.
bool Config::SetCameraMode(std::string_view mode) {
    if (!Params.Contains(mode) || mode == currentMode) return false;
    if (TransitionStartCallback) TransitionStartCallback(currentMode, std::string(mode));
    currentMode = std::string(mode);
    transitionTime = 0;
    // The snapshot is taken from the live values, not from the old mode's table. If a value is at
    // 50 on its way from 60 to 40 and the mode changes again, the new blend starts at 50 without a
    // jump.
    CopyParams(currParams, oldParams);
    return true;
}

// Progress from 0 to 1 on the one shared clock, so it is meaningful for the current mode. A
// missing or zero time counts as finished, which also avoids dividing by zero; 0.1 seconds into
// 0.25 gives 0.4.
float Config::GetTransitionTime(std::string_view mode) const {
    const float* d = Transitions.Find(mode);
    if (!d || *d <= 0.0f) return 1.0f;
    return std::min(transitionTime / *d, 1.0f);
}

void Config::AddMode(std::string_view name) {
    if (Params.Contains(name)) {
        Log::Errorf("{}: config mode '{}' exists already", ClassName(), name);
        return;
    }
    const ParamTable* def = Params.Find("Default");
    // Starting from a copy of "Default" gives the new mode the names and kinds that blending
    // needs.
    Params.Put(name, def ? *def : ParamTable{});
    Transitions.Put(name, DefaultTransition);
}

void Config::DeleteMode(std::string_view name) {
    Params.Remove(name);
    Transitions.Remove(name);
    // The old index could lie past the end of the shortened table.
    ModeIndex = 0;
}

const ConfigParam* Config::Stored(std::string_view mode, std::string_view name) const {
    const ParamTable* table = Params.Find(mode);
    return table ? table->Find(name) : nullptr;
}

ConfigParam* Config::StoredMutable(std::string_view mode, std::string_view name) {
    ParamTable* table = Params.Find(mode);
    return table ? table->Find(name) : nullptr;
}

// A parameter of the wrong kind is treated like a missing one: it is logged and the getter returns
// zero.
const ConfigParam* Config::Blended(std::string_view name, ConfigValue kind) const {
    const ConfigParam* p = currParams.Find(name);
    if (p && p->kind == kind) return p;
    Log::Errorf("{}: no {} parameter '{}'", ClassName(), ConfigValueName(kind), name);
    return nullptr;
}

float Config::GetFloat(std::string_view name) const {
    const ConfigParam* p = Blended(name, ConfigValue::Range);
    return p ? p->value : 0.0f;
}
engine::Vector2 Config::GetVector2(std::string_view name) const {
    const ConfigParam* p = Blended(name, ConfigValue::Vector2);
    return p ? p->vector2 : engine::Vector2();
}
engine::Vector3 Config::GetVector3(std::string_view name) const {
    const ConfigParam* p = Blended(name, ConfigValue::Vector3);
    return p ? p->vector3 : engine::Vector3();
}
// Stored numbers report a missing name or wrong kind as -1 and without a log entry, unlike the
// blended getter, which returns 0.
float Config::GetFloat(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Range ? p->value : -1.0f;
}
float Config::GetFloatMin(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Range ? p->min : -1.0f;
}
float Config::GetFloatMax(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Range ? p->max : -1.0f;
}
engine::Vector2 Config::GetVector2(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Vector2 ? p->vector2 : engine::Vector2();
}
engine::Vector3 Config::GetVector3(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Vector3 ? p->vector3 : engine::Vector3();
}
bool Config::GetBool(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Bool && p->boolValue;
}
// The pointer leads into the stored table, so copy the text if it must outlast a change to that
// parameter. Null means missing or of another kind.
const std::string* Config::GetString(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::String ? &p->text : nullptr;
}
const std::string* Config::GetSelection(std::string_view mode, std::string_view name) const {
    const ConfigParam* p = Stored(mode, name);
    return p && p->kind == ConfigValue::Selection ? p->SelectedOption() : nullptr;
}
bool Config::IsBool(std::string_view name) const {
    const ParamTable* table = Params.Find(currentMode);
    return table && table->Contains(name);
}

void Config::SetBool(std::string_view mode, std::string_view name, bool value) {
    if (ConfigParam* p = StoredMutable(mode, name)) *p = ConfigParam::Bool(value);
}
// Changes the value alone and keeps the range; the value is not clamped to it. An unknown name is
// ignored, not added.
void Config::SetFloat(std::string_view mode, std::string_view name, float value) {
    ConfigParam* p = StoredMutable(mode, name);
    if (p && p->kind == ConfigValue::Range) p->value = value;
}
void Config::SetVector2(std::string_view mode, std::string_view name, float x, float y) {
    if (ConfigParam* p = StoredMutable(mode, name)) *p = ConfigParam::Vec2(x, y);
}
void Config::SetVector3(std::string_view mode, std::string_view name, const engine::Vector3& value) {
    if (ConfigParam* p = StoredMutable(mode, name)) *p = ConfigParam::Vec3(value);
}
void Config::SetString(std::string_view mode, std::string_view name, std::string value) {
    if (ConfigParam* p = StoredMutable(mode, name)) *p = ConfigParam::String(std::move(value));
}
// Valid indices run from 0 to one less than the number of options; anything else is logged and the
// old choice stays.
void Config::SetSelection(std::string_view mode, std::string_view name, int32_t index) {
    ConfigParam* p = StoredMutable(mode, name);
    if (!p || p->kind != ConfigValue::Selection) return;
    if (index < 0 || static_cast<size_t>(index) >= p->options.size()) {
        Log::Errorf("{}: selection index {} outside the options of '{}'", ClassName(), index, name);
        return;
    }
    p->index = index;
}
void Config::SetSelection(std::string_view mode, std::string_view name, std::string_view option) {
    ConfigParam* p = StoredMutable(mode, name);
    if (!p || p->kind != ConfigValue::Selection) return;
    const int32_t i = p->Find(option);
    if (i >= 0) p->index = i;
}

std::string Config::ResourceDir() { return engine::Platform::DataPath() + "/Prefabs/Managers/GameCamera/Resources/Config/"; }

std::string Config::DefaultConfigPath() const { return ResourceDir() + std::string(ClassName()) + ".json"; }

void Config::RefreshResourceAsset() {
    if (auto text = engine::Resources::LoadText(ResourceDirRel() + std::string(ClassName()))) ResourceAsset = *text;
}

// The file comes first, and a missing or empty one gives way to the resource, which is loaded once
// and then reused from ResourceAsset. A file that has text but cannot be used does not fall
// through to the resource.
bool Config::Deserialize(const std::string& path) {
    std::optional<std::string> text = Utils::IO::ReadTextFile(path);
    std::string source = path;
    if (!text || text->empty()) {
        if (!ResourceAsset) RefreshResourceAsset();
        text = ResourceAsset;
        source = ResourceDirRel() + std::string(ClassName());
    }
    if (!text || text->empty()) return false;
    return ConfigFile::Read(*text, source, Params, Transitions);
}

bool Config::Serialize(const std::string& path) const {
    const std::string text = ConfigFile::Write(Params, Transitions);
    return !text.empty() && Utils::IO::WriteTextFile(path, text);
}

// Merges and does not replace: names found only in the destination stay. A parameter whose kind
// differs is replaced by a clone.
void Config::CopyParams(const ParamTable& source, ParamTable& destination) {
    for (const auto& [name, p] : source) {
        ConfigParam* d = destination.Find(name);
        if (d && d->kind == p.kind) d->Set(p);
        else destination.Put(name, p.Clone());
    }
}

}  // namespace Game::Character::Camera
