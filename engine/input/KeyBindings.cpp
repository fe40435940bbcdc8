#include "engine/input/KeyBindings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
using Json = nlohmann::json;

constexpr double kMaxRate = 1000.0;  // what a button uses to jump between 0 and 1

// Line and column (both from 1) of a byte offset.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return fmt::format("line {}, column {}", line, offset - lineStart + 1);
}

// The parser's own words without its prefix ("[json.exception...] parse error at ...: ").
std::string ParseReason(const Json::parse_error& e) {
    const std::string what = e.what();
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Finds the first member name repeated within one object, which the parser would take
// silently (the last one winning), and where it is: "axes[2]" or "the root". A pass of its
// own over the text, as the parser's callback form costs quadratic time on long arrays.
class DuplicateFinder {
public:
    bool null() { return Advance(); }
    bool boolean(bool) { return Advance(); }
    bool number_integer(Json::number_integer_t) { return Advance(); }
    bool number_unsigned(Json::number_unsigned_t) { return Advance(); }
    bool number_float(Json::number_float_t, const std::string&) { return Advance(); }
    bool string(std::string&) { return Advance(); }
    bool binary(Json::binary_t&) { return Advance(); }
    bool start_object(std::size_t) {
        levels_.push_back(Level{false, 0, {}, {}});
        return true;
    }
    bool start_array(std::size_t) {
        levels_.push_back(Level{true, 0, {}, {}});
        return true;
    }
    bool key(std::string& name) {
        Level& top = levels_.back();
        top.key = name;
        if (!top.keys.insert(name).second && found_.empty()) {
            found_ = fmt::format("'{}' appears twice in {}", name, Path(levels_.size() - 1));
        }
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    const std::string& Found() const { return found_; }

private:
    struct Level {
        bool array;
        std::size_t index = 0;
        std::string key;
        std::unordered_set<std::string> keys;
    };
    bool Advance() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    bool End() {
        levels_.pop_back();
        return Advance();
    }
    // The place of the container at `depth`.
    std::string Path(std::size_t depth) const {
        std::string p;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& l = levels_[i];
            if (l.array) {
                p += fmt::format("[{}]", l.index);
            } else {
                if (!p.empty()) p += '.';
                p += l.key;
            }
        }
        return p.empty() ? "the root" : p;
    }
    std::vector<Level> levels_;
    std::string found_;
};

// One entry of "axes" or "buttons", named in every message by its place and name.
struct EntryReader {
    const Json& entry;
    std::string_view source;
    std::string place;  // "axes[2]"
    std::string where;  // "axes[2] ('Horizontal')"

    template <class... A>
    void Error(fmt::format_string<A...> f, A&&... args) const {
        Log::Errorf("{}: {}: {}", source, where, fmt::format(f, std::forward<A>(args)...));
    }

    // The field when it is there and of the wanted kind; an error names it when it is not.
    template <class IsKind>
    const Json* Typed(const char* field, IsKind isKind, std::string_view wanted, const std::string& outcome) const {
        if (!entry.contains(field)) return nullptr;
        const Json& v = entry[field];
        if ((v.*isKind)()) return &v;
        Error("'{}' is not {}; {}", field, wanted, outcome);
        return nullptr;
    }

    // False (error logged) when the field is there but is not a known key name.
    bool Key(const char* field, KeyCode& out, const char* what) const {
        if (!entry.contains(field)) return true;
        const Json* v = Typed(field, &Json::is_string, "a key name", fmt::format("{} skipped", what));
        if (!v) return false;
        out = KeyCodeFromName(v->get<std::string>());
        if (out == KeyCode::None) {
            Error("unknown key '{}' in '{}'; {} skipped", v->get<std::string>(), field, what);
            return false;
        }
        return true;
    }

    // A rate in units per second: a number from 0 to 1000; otherwise the default stays.
    void Rate(const char* field, float& out) const {
        const Json* v = Typed(field, &Json::is_number, "a number", fmt::format("default {} kept", out));
        if (!v) return;
        const double d = v->get<double>();
        if (!(d >= 0.0 && d <= kMaxRate)) {
            Error("'{}' {} is outside 0 to {}; default {} kept", field, d, kMaxRate, out);
            return;
        }
        out = static_cast<float>(d);
    }

    void Flag(const char* field, bool& out) const {
        if (const Json* v = Typed(field, &Json::is_boolean, "true or false", fmt::format("default {} kept", out)))
            out = v->get<bool>();
    }
};

// Names are unique across axes and buttons, except that one key axis and one mouse axis may
// share a name (both drive it; reading it gives the larger). Each name goes to its first entry.
enum class Device { Keys, Mouse, Button };

class NameRegister {
public:
    // The place of an earlier entry the name clashes with, or empty when it may be taken.
    std::string Claim(const std::string& name, const std::string& place, Device device) {
        std::vector<Claimed>& earlier = places_[name];
        for (const Claimed& c : earlier)
            if (c.device == device || c.device == Device::Button || device == Device::Button) return c.place;
        earlier.push_back({device, place});
        return {};
    }

private:
    struct Claimed {
        Device device;
        std::string place;
    };
    std::unordered_map<std::string, std::vector<Claimed>> places_;
};

// False (error logged) when one key is bound twice in the entry.
bool KeysDistinct(const EntryReader& r, const std::vector<KeyCode>& keys, const char* what) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[i] != KeyCode::None && keys[i] == keys[j]) {
                r.Error("key '{}' is bound twice; {} skipped", KeyCodeName(keys[i]), what);
                return false;
            }
        }
    }
    return true;
}

// The entry's place and name, or nothing (error logged) when it has no usable name.
std::optional<EntryReader> Named(const Json& e, std::string_view source, const char* list, std::size_t index,
                                 std::string& name) {
    const std::string place = fmt::format("{}[{}]", list, index);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
        Log::Errorf("{}: {}: no name; skipped", source, place);
        return std::nullopt;
    }
    name = e["name"].get<std::string>();
    return EntryReader{e, source, place, fmt::format("{} ('{}')", place, name)};
}

// False (error logged) when an entry read earlier has the name.
bool NameIsNew(const EntryReader& r, const std::string& name, Device device, NameRegister& names) {
    const std::string earlier = names.Claim(name, r.place, device);
    if (earlier.empty()) return true;
    r.Error("the name is already used by {}; skipped", earlier);
    return false;
}

// Each entry of a list filled by `fill`, which returns false (error logged) to skip it.
template <class Fill>
void ReadList(const Json& list, const char* listName, std::string_view source, InputAxisTable& table, Fill fill) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        InputAxis a;
        std::optional<EntryReader> r = Named(list[i], source, listName, i, a.name);
        if (r && fill(*r, a)) table.Add(std::move(a));
    }
}

bool ReadAxis(const EntryReader& r, InputAxis& a, NameRegister& names) {
    const Json& e = r.entry;
    if (e.contains("mouse")) {
        const std::string m = e["mouse"].is_string() ? e["mouse"].get<std::string>() : e["mouse"].dump();
        if (m == "X") a.kind = InputAxisKind::MouseMovementX;
        else if (m == "Y") a.kind = InputAxisKind::MouseMovementY;
        else if (m == "Wheel") a.kind = InputAxisKind::MouseWheel;
        else {
            r.Error("unknown mouse axis '{}'; axis skipped", m);
            return false;
        }
        a.gravity = 0.0f;
        a.sensitivity = 0.1f;
    }
    const bool keysOk = r.Key("negative", a.negative, "axis") && r.Key("positive", a.positive, "axis") &&
                        r.Key("altNegative", a.altNegative, "axis") && r.Key("altPositive", a.altPositive, "axis") &&
                        KeysDistinct(r, {a.negative, a.positive, a.altNegative, a.altPositive}, "axis");
    const Device device = a.kind == InputAxisKind::KeyOrButton ? Device::Keys : Device::Mouse;
    if (!keysOk || !NameIsNew(r, a.name, device, names)) return false;
    r.Rate("gravity", a.gravity);
    r.Rate("sensitivity", a.sensitivity);
    r.Flag("snap", a.snap);
    r.Flag("invert", a.invert);
    return true;
}

bool ReadButton(const EntryReader& r, InputAxis& a, NameRegister& names) {
    const Json& e = r.entry;
    a.gravity = 1000.0f;  // buttons jump between 0 and 1
    a.sensitivity = 1000.0f;
    const bool listed = e.contains("keys") && e["keys"].is_array();
    bool ok = listed && !e["keys"].empty() && e["keys"].size() <= 2;
    std::vector<KeyCode> keys;
    for (std::size_t k = 0; ok && k < e["keys"].size(); ++k) {
        const Json& key = e["keys"][k];
        keys.push_back(key.is_string() ? KeyCodeFromName(key.get<std::string>()) : KeyCode::None);
        if (keys.back() == KeyCode::None) ok = false;
    }
    if (!ok) {
        r.Error("needs one or two known keys; skipped");
        return false;
    }
    if (!KeysDistinct(r, keys, "button") || !NameIsNew(r, a.name, Device::Button, names)) return false;
    a.positive = keys[0];
    if (keys.size() > 1) a.altPositive = keys[1];
    return true;
}
}  // namespace

std::optional<KeyBindings> KeyBindings::Parse(std::string_view text, std::string_view source) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser counts the byte it stopped at from 1.
        Log::Errorf("{}: not valid JSON at {}: {}; the current bindings are kept", source,
                    LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0), ParseReason(e));
        return std::nullopt;
    }
    DuplicateFinder duplicates;
    Json::sax_parse(text, &duplicates);
    if (!duplicates.Found().empty()) {
        Log::Errorf("{}: {}; the current bindings are kept", source, duplicates.Found());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Log::Errorf("{}: the root is a JSON {}, not an object; the current bindings are kept", source, doc.type_name());
        return std::nullopt;
    }
    for (const char* list : {"axes", "buttons"}) {
        if (doc.contains(list) && !doc[list].is_array()) {
            Log::Errorf("{}: '{}' is not an array; the current bindings are kept", source, list);
            return std::nullopt;
        }
    }
    KeyBindings out;
    NameRegister names;
    if (doc.contains("axes")) {
        ReadList(doc["axes"], "axes", source, out.table,
                 [&](const EntryReader& r, InputAxis& a) { return ReadAxis(r, a, names); });
    }
    if (doc.contains("buttons")) {
        ReadList(doc["buttons"], "buttons", source, out.table,
                 [&](const EntryReader& r, InputAxis& a) { return ReadButton(r, a, names); });
    }
    if (doc.contains("mouseLook")) {
        const Json& v = doc["mouseLook"];
        const std::string m = v.is_string() ? v.get<std::string>() : v.dump();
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
