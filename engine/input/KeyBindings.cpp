#include "engine/input/KeyBindings.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
using Json = nlohmann::json;

bool KeyField(const Json& entry, const char* field, KeyCode& out, std::string_view source, const std::string& name) {
    if (!entry.contains(field)) return true;
    if (!entry[field].is_string()) {
        Log::Errorf("{}: '{}' of '{}' is not a key name", source, field, name);
        return false;
    }
    const std::string text = entry[field].get<std::string>();
    out = KeyCodeFromName(text);
    if (out == KeyCode::None) {
        Log::Errorf("{}: unknown key '{}' in '{}'", source, text, name);
        return false;
    }
    return true;
}

float Number(const Json& entry, const char* field, float fallback) {
    return entry.contains(field) && entry[field].is_number() ? entry[field].get<float>() : fallback;
}
}  // namespace

std::optional<KeyBindings> KeyBindings::Parse(std::string_view text, std::string_view source) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("{}: not a JSON object", source);
        return std::nullopt;
    }
    KeyBindings out;
    if (doc.contains("axes") && doc["axes"].is_array()) {
        for (const Json& e : doc["axes"]) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                Log::Errorf("{}: an axis without a name is skipped", source);
                continue;
            }
            InputAxis a;
            a.name = e["name"].get<std::string>();
            if (e.contains("mouse")) {
                const std::string m = e["mouse"].is_string() ? e["mouse"].get<std::string>() : "";
                if (m == "X") a.kind = InputAxisKind::MouseMovementX;
                else if (m == "Y") a.kind = InputAxisKind::MouseMovementY;
                else if (m == "Wheel") a.kind = InputAxisKind::MouseWheel;
                else {
                    Log::Errorf("{}: axis '{}' has an unknown mouse axis '{}'", source, a.name, m);
                    continue;
                }
                a.gravity = 0.0f;
                a.sensitivity = 0.1f;
            }
            const bool keysOk = KeyField(e, "negative", a.negative, source, a.name) &&
                                KeyField(e, "positive", a.positive, source, a.name) &&
                                KeyField(e, "altNegative", a.altNegative, source, a.name) &&
                                KeyField(e, "altPositive", a.altPositive, source, a.name);
            if (!keysOk) continue;
            a.gravity = Number(e, "gravity", a.gravity);
            a.sensitivity = Number(e, "sensitivity", a.sensitivity);
            if (e.contains("snap") && e["snap"].is_boolean()) a.snap = e["snap"].get<bool>();
            if (e.contains("invert") && e["invert"].is_boolean()) a.invert = e["invert"].get<bool>();
            out.table.Add(std::move(a));
        }
    }
    if (doc.contains("buttons") && doc["buttons"].is_array()) {
        for (const Json& e : doc["buttons"]) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                Log::Errorf("{}: a button without a name is skipped", source);
                continue;
            }
            InputAxis a;
            a.name = e["name"].get<std::string>();
            a.gravity = 1000.0f;  // buttons jump between 0 and 1
            a.sensitivity = 1000.0f;
            const Json keys = e.contains("keys") && e["keys"].is_array() ? e["keys"] : Json::array();
            bool ok = !keys.empty() && keys.size() <= 2;
            for (size_t i = 0; ok && i < keys.size(); ++i) {
                const KeyCode k = keys[i].is_string() ? KeyCodeFromName(keys[i].get<std::string>()) : KeyCode::None;
                if (k == KeyCode::None) ok = false;
                (i == 0 ? a.positive : a.altPositive) = k;
            }
            if (!ok) {
                Log::Errorf("{}: button '{}' needs one or two known keys; skipped", source, a.name);
                continue;
            }
            out.table.Add(std::move(a));
        }
    }
    if (doc.contains("mouseLook") && doc["mouseLook"].is_string()) {
        const std::string m = doc["mouseLook"].get<std::string>();
        if (m == "Always") out.mouseLook = MouseLook::Always;
        else if (m == "WhenLocked") out.mouseLook = MouseLook::WhenLocked;
        else if (m == "RightButton") out.mouseLook = MouseLook::RightButton;
        else if (m == "Never") out.mouseLook = MouseLook::Never;
        else Log::Errorf("{}: unknown mouseLook '{}'; keeping Always", source, m);
    }
    return out;
}

bool KeyBindings::LoadAndApply(std::string_view resourceName) {
    if (!Resources::Exists(resourceName)) {
        Log::Warningf("Key bindings '{}' not found; keeping the built-in bindings", resourceName);
        return false;
    }
    std::optional<std::string> text = Resources::LoadText(resourceName);
    if (!text) return false;
    std::optional<KeyBindings> b = Parse(*text, resourceName);
    if (!b) return false;
    b->Apply();
    return true;
}

void KeyBindings::Apply() const {
    Input::SetAxisTable(table);
    DesktopControls::SetMouseLook(mouseLook);
}

}  // namespace engine
