/*
 * Builds, blends, copies and compares tagged camera values. A factory sets the kind and the fields
 * that kind uses, leaving the others at their defaults; Interpolate and Set then switch on the
 * receiver's kind and write only its fields. Neither of them changes the kind or checks the kind
 * of its sources, so callers must pair parameters of the same kind.
 */
#include "game/camera/ConfigParam.h"

#include "game/camera/Interpolation.h"

namespace Game::Character::Camera {

namespace {
// Indexed by the enum's number, so the order must follow ConfigValue: "Vector3" is 2 and "Vector2"
// is 3.
constexpr std::array<std::string_view, 6> kNames = {"Bool", "Range", "Vector3", "Vector2", "String", "Selection"};
}

std::string_view ConfigValueName(ConfigValue v) {
    // A negative value becomes a huge size_t here, so the one upper-bound test below covers both
    // ends.
    const auto i = static_cast<size_t>(v);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

// On false, out keeps whatever the caller had in it.
bool ConfigValueFromName(std::string_view name, ConfigValue& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            out = static_cast<ConfigValue>(i);
            return true;
        }
    return false;
}

ConfigParam ConfigParam::Bool(bool v) {
    ConfigParam p;
    p.kind = ConfigValue::Bool;
    p.boolValue = v;
    return p;
}
// Stores the three numbers as given; v is not clamped to mn..mx.
ConfigParam ConfigParam::Range(float v, float mn, float mx) {
    ConfigParam p;
    p.kind = ConfigValue::Range;
    p.value = v;
    p.min = mn;
    p.max = mx;
    return p;
}
ConfigParam ConfigParam::Vec3(const engine::Vector3& v) {
    ConfigParam p;
    p.kind = ConfigValue::Vector3;
    p.vector3 = v;
    return p;
}
ConfigParam ConfigParam::Vec2(float x, float y) {
    ConfigParam p;
    p.kind = ConfigValue::Vector2;
    p.vector2 = engine::Vector2(x, y);
    return p;
}
ConfigParam ConfigParam::String(std::string v) {
    ConfigParam p;
    p.kind = ConfigValue::String;
    p.text = std::move(v);
    return p;
}
// The index is not checked against the options here; SelectedOption does that when it is read.
ConfigParam ConfigParam::Selection(int32_t index, std::vector<std::string> options) {
    ConfigParam p;
    p.kind = ConfigValue::Selection;
    p.index = index;
    p.options = std::move(options);
    return p;
}

void ConfigParam::Interpolate(const ConfigParam& from, const ConfigParam& to, float t) {
    using Utils::Interpolation;
    switch (kind) {
        case ConfigValue::Range:
            // The limits blend along with the value. Each field is read before it is written, so
            // from or to may be this same parameter.
            value = Interpolation::LerpS2(from.value, to.value, t);
            min = Interpolation::LerpS2(from.min, to.min, t);
            max = Interpolation::LerpS2(from.max, to.max, t);
            break;
        case ConfigValue::Vector3: vector3 = Interpolation::LerpS2(from.vector3, to.vector3, t); break;
        case ConfigValue::Vector2: vector2 = Interpolation::LerpS2(from.vector2, to.vector2, t); break;
        // Bools, strings and selections have no in-between state, so they take the target's value
        // at once, whatever t is.
        case ConfigValue::Bool: boolValue = to.boolValue; break;
        case ConfigValue::String: text = to.text; break;
        // The options stay those of this parameter, so the index keeps its meaning only if both
        // lists have the same order.
        case ConfigValue::Selection: index = to.index; break;
    }
}

void ConfigParam::Set(const ConfigParam& other) {
    switch (kind) {
        case ConfigValue::Bool: boolValue = other.boolValue; break;
        case ConfigValue::Range:
            value = other.value;
            min = other.min;
            max = other.max;
            break;
        case ConfigValue::Vector3: vector3 = other.vector3; break;
        case ConfigValue::Vector2: vector2 = other.vector2; break;
        case ConfigValue::String: text = other.text; break;
        case ConfigValue::Selection: index = other.index; break;
    }
}

int32_t ConfigParam::Find(std::string_view option) const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == option) return static_cast<int32_t>(i);
    return -1;
}

const std::string* ConfigParam::SelectedOption() const {
    // The sign is tested before the cast. With no options every index gives null; otherwise the
    // pointer refers into options and lasts until that vector changes.
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return nullptr;
    return &options[static_cast<size_t>(index)];
}

bool ConfigParam::operator==(const ConfigParam& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case ConfigValue::Bool: return boolValue == o.boolValue;
        // Exact float comparison without tolerance: a blended value that ends a rounding step off
        // counts as different.
        case ConfigValue::Range: return value == o.value && min == o.min && max == o.max;
        case ConfigValue::Vector3: return vector3.x == o.vector3.x && vector3.y == o.vector3.y && vector3.z == o.vector3.z;
        case ConfigValue::Vector2: return vector2.x == o.vector2.x && vector2.y == o.vector2.y;
        case ConfigValue::String: return text == o.text;
        case ConfigValue::Selection: return index == o.index && options == o.options;
    }
    return false;
}

}  // namespace Game::Character::Camera
