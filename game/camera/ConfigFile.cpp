/*
 * Converts camera parameter tables to JSON text and merges such text back into them. Write puts
 * each parameter out as an array that starts with its kind name, with the values wrapped in
 * objects carrying "$content" and "$type". Read accepts wrapped and plain values, runs each
 * parameter through ReadParam and Unusable, and works on copies that replace the caller's tables
 * only at the end. A malformed parameter is skipped with a warning, while an unusable value
 * refuses the whole file.
 */
#include "game/camera/ConfigFile.h"

#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "game/core/JsonDocument.h"
#include "game/core/JsonNumberFormat.h"
#include "game/core/JsonObjectWriter.h"
#include "game/core/JsonReadException.h"

namespace Game::Character::Camera {

using GlobalComponent::JsonDocument;
using GlobalComponent::JsonNumberFormat;
using GlobalComponent::JsonObjectWriter;
using Node = JsonDocument::NodeId;

namespace {

// The writer's escape adds the quotes.
void Str(std::string& out, std::string_view s) { JsonObjectWriter::AppendEscapedString(out, s); }
void Key(std::string& out, std::string_view k) {
    Str(out, k);
    out += ':';
}
// Ends an object with its "$type" entry. Pass true for first when no comma is needed, either
// because the object is empty or because the loop before has already left one.
void TypeTail(std::string& out, std::string_view type, bool first) {
    if (!first) out += ',';
    Key(out, "$type");
    Str(out, type);
}
void WrapString(std::string& out, std::string_view s) {
    out += "{\"$content\":";
    Str(out, s);
    out += ",\"$type\":\"System.String\"}";
}
void WrapFloat(std::string& out, float f) {
    out += "{\"$content\":";
    JsonNumberFormat::AppendSingle(out, f);
    out += ",\"$type\":\"System.Single\"}";
}
void WrapInt(std::string& out, int32_t i) {
    out += "{\"$content\":" + std::to_string(i) + ",\"$type\":\"System.Int32\"}";
}
void WrapBool(std::string& out, bool b) {
    out += "{\"$content\":";
    out += b ? "true" : "false";
    out += ",\"$type\":\"System.Boolean\"}";
}

// The order of the elements is a contract with ReadParam, which reads them by position. A range of
// 20 to 90 set to 60 gives the kind name, then 60, 20 and 90.
void WriteParam(std::string& out, const ConfigParam& p) {
    out += "{\"$content\":[";
    WrapString(out, ConfigValueName(p.kind));
    out += ',';
    switch (p.kind) {
        case ConfigValue::Bool: WrapBool(out, p.boolValue); break;
        case ConfigValue::Range:
            WrapFloat(out, p.value);
            out += ',';
            WrapFloat(out, p.min);
            out += ',';
            WrapFloat(out, p.max);
            break;
        case ConfigValue::Vector3:
            WrapFloat(out, p.vector3.x);
            out += ',';
            WrapFloat(out, p.vector3.y);
            out += ',';
            WrapFloat(out, p.vector3.z);
            break;
        case ConfigValue::Vector2:
            WrapFloat(out, p.vector2.x);
            out += ',';
            WrapFloat(out, p.vector2.y);
            break;
        case ConfigValue::String: WrapString(out, p.text); break;
        case ConfigValue::Selection:
            // The chosen index precedes the options, so option 0 is the third element of the
            // array. ReadParam starts its option loop at 2 for this reason.
            WrapInt(out, p.index);
            for (const auto& o : p.options) {
                out += ',';
                WrapString(out, o);
            }
            break;
    }
    out += "],";
    Key(out, "$type");
    Str(out, ConfigFile::ObjectArrayType);
    out += '}';
}

// The "$type" text of an object, or empty.
std::string_view TypeOf(const JsonDocument& d, Node n) {
    Node t;
    // The order matters: Find needs an object, and t has a node to inspect only after Find
    // succeeds.
    if (d.KindOf(n) == JsonDocument::Kind::Object && d.Find(n, "$type", t) && d.KindOf(t) == JsonDocument::Kind::String)
        return d.String(t);
    return {};
}
// A wrapped value {"$content": x, "$type": ...} gives x.
Node Unwrap(const JsonDocument& d, Node n) {
    Node c;
    if (d.KindOf(n) == JsonDocument::Kind::Object && d.Find(n, "$content", c)) return c;
    // A value without a wrapper is passed through, so a hand-written 60 reads the same as a
    // wrapped one.
    return n;
}
// Whole numbers are accepted along with fractions, so 60 and 60.0 both work. On failure the output
// is left untouched.
bool Number(const JsonDocument& d, Node n, double& out) {
    n = Unwrap(d, n);
    switch (d.KindOf(n)) {
        case JsonDocument::Kind::Integer: out = static_cast<double>(d.Integer(n)); return true;
        case JsonDocument::Kind::UInteger: out = static_cast<double>(d.UInteger(n)); return true;
        case JsonDocument::Kind::Double: out = d.Double(n); return true;
        default: return false;
    }
}
bool Number(const JsonDocument& d, Node n, float& out) {
    double v = 0;
    if (!Number(d, n, v)) return false;
    out = static_cast<float>(v);
    return true;
}
bool Text(const JsonDocument& d, Node n, std::string& out) {
    n = Unwrap(d, n);
    if (d.KindOf(n) != JsonDocument::Kind::String) return false;
    out = std::string(d.String(n));
    return true;
}
bool Flag(const JsonDocument& d, Node n, bool& out) {
    n = Unwrap(d, n);
    if (d.KindOf(n) != JsonDocument::Kind::Boolean) return false;
    out = d.Boolean(n);
    return true;
}
// A table counts when it has no "$type" or carries the object dictionary type; an object with
// another type is rejected.
bool IsUntypedTable(const JsonDocument& d, Node n) {
    if (d.KindOf(n) != JsonDocument::Kind::Object) return false;
    const std::string_view t = TypeOf(d, n);
    return t.empty() || t == ConfigFile::ObjectDictionaryType;
}

// A value the camera cannot use (it would blank or break the view) refuses the whole file.
std::string Unusable(std::string_view name, const ConfigParam& p) {
    auto finite = [&](std::initializer_list<float> values) -> std::string {
        // Counts from 1 because element 0 of the array is the kind name, so the number in the
        // message is the element's position in the file.
        int i = 1;
        for (float v : values) {
            if (!std::isfinite(v)) return fmt::format("value {} is {}, not a finite number", i, v);
            ++i;
        }
        return {};
    };
    switch (p.kind) {
        case ConfigValue::Range: {
            std::string why = finite({p.value, p.min, p.max});
            if (!why.empty()) return why;
            // Equal limits are allowed, while a minimum of 90 with a maximum of 20 is refused.
            if (p.min > p.max) return fmt::format("minimum {} is above maximum {}", p.min, p.max);
            // Applies only to the parameter with this exact name. Both ends are excluded, so 0 and
            // 180 themselves are refused.
            if (name == "FOV" && !(p.value > 0 && p.value < 180))
                return fmt::format("field of view {} is not between 0 and 180 degrees", p.value);
            return {};
        }
        case ConfigValue::Vector3: return finite({p.vector3.x, p.vector3.y, p.vector3.z});
        case ConfigValue::Vector2: return finite({p.vector2.x, p.vector2.y});
        default: return {};
    }
}

// Skip drops one parameter and lets the file go on; Refuse abandons the whole file. The split is
// between data that cannot be read and data that reads well but holds a bad value.
enum class Verdict { Ok, Skip, Refuse };

// Fills p from the array and picks the layout by the kind name in element 0. Unless the verdict is
// Ok, p may be partly filled and must not be stored; why then holds the reason for the log.
Verdict ReadParam(const JsonDocument& d, std::string_view name, Node arrayNode, ConfigParam& p, std::string& why) {
    const Node a = Unwrap(d, arrayNode);
    // The count is tested here because element 0 is read next.
    if (d.KindOf(a) != JsonDocument::Kind::Array || d.Count(a) == 0) {
        why = "not an array";
        return Verdict::Skip;
    }
    std::string kindName;
    if (!Text(d, d.Element(a, 0), kindName) || !ConfigValueFromName(kindName, p.kind)) {
        why = "unknown kind '" + kindName + "'";
        return Verdict::Skip;
    }
    const uint32_t n = d.Count(a);
    // The count includes the kind name, so a range with its three numbers needs 4. Elements beyond
    // those needed are ignored.
    auto need = [&](uint32_t count) {
        if (n >= count) return true;
        why = "too few values for " + kindName;
        return false;
    };
    auto num = [&](uint32_t i, float& f) {
        if (Number(d, d.Element(a, i), f)) return true;
        why = "value " + std::to_string(i) + " is not a number";
        return false;
    };
    // Its argument is evaluated first, so p is already filled when Unusable looks at it. The &&
    // chains stop at the first failure, which leaves that failure's message in why.
    auto read = [&](bool ok) {
        if (!ok) return Verdict::Skip;
        why = Unusable(name, p);
        return why.empty() ? Verdict::Ok : Verdict::Refuse;
    };
    switch (p.kind) {
        case ConfigValue::Bool:
            if (!need(2)) return Verdict::Skip;
            // The comma operator stores the reason first and then yields the verdict to return.
            if (!Flag(d, d.Element(a, 1), p.boolValue)) return why = "value is not a flag", Verdict::Skip;
            return Verdict::Ok;
        case ConfigValue::Range: return read(need(4) && num(1, p.value) && num(2, p.min) && num(3, p.max));
        case ConfigValue::Vector3:
            return read(need(4) && num(1, p.vector3.x) && num(2, p.vector3.y) && num(3, p.vector3.z));
        case ConfigValue::Vector2: return read(need(3) && num(1, p.vector2.x) && num(2, p.vector2.y));
        case ConfigValue::String:
            if (!need(2)) return Verdict::Skip;
            if (!Text(d, d.Element(a, 1), p.text)) return why = "value is not a text", Verdict::Skip;
            return Verdict::Ok;
        case ConfigValue::Selection: {
            double index = 0;
            if (!need(2)) return Verdict::Skip;
            if (!Number(d, d.Element(a, 1), index)) return why = "value 1 is not a number", Verdict::Skip;
            p.options.clear();
            for (uint32_t i = 2; i < n; ++i) {
                std::string o;
                if (!Text(d, d.Element(a, i), o)) return why = "option is not a text", Verdict::Skip;
                p.options.push_back(std::move(o));
            }
            // Checked as a double: a huge or NaN index has no integer to become.
            if (!(index >= 0 && index < static_cast<double>(p.options.size()))) {
                why = fmt::format("selection index {} is outside its {} options", index, p.options.size());
                return Verdict::Refuse;
            }
            // A fraction is cut off, so 1.5 selects option 1.
            p.index = static_cast<int32_t>(index);
            return Verdict::Ok;
        }
    }
    return Verdict::Skip;
}

}  // namespace

std::string ConfigFile::Write(const ConfigModes& params, const TransitionTable& transitions) {
    std::string out = "{";
    for (const auto& [mode, table] : params) {
        Key(out, mode);
        out += '{';
        for (const auto& [name, p] : table) {
            Key(out, name);
            WriteParam(out, p);
            out += ',';
        }
        // The loop leaves a comma after each parameter, so the tail needs none of its own; an
        // empty table has no comma and needs none either.
        TypeTail(out, ObjectDictionaryType, true);
        out += "},";
    }
    // Times are written only when there are at least two modes to switch between.
    if (params.Size() > 1) {
        Key(out, "Transitions");
        out += '{';
        for (const auto& [mode, seconds] : transitions) {
            Key(out, mode);
            JsonNumberFormat::AppendSingle(out, seconds);
            out += ',';
        }
        TypeTail(out, FloatDictionaryType, true);
        out += "},";
    }
    TypeTail(out, ObjectDictionaryType, true);
    out += '}';
    return out;
}

// Merges over what the caller passes in: parameters the text does not name keep their values. On
// false both tables are unchanged.
bool ConfigFile::Read(std::string_view text, std::string_view source, ConfigModes& tables,
                      TransitionTable& transitionTable) {
    JsonDocument d;
    try {
        d = JsonDocument::Parse(text);
    } catch (const std::exception& e) {
        engine::Log::Errorf("Camera config '{}': not JSON ({}); built-in table kept", source, e.what());
        return false;
    }
    const Node root = d.Root();
    if (!IsUntypedTable(d, root)) {
        engine::Log::Errorf("Camera config '{}': the root is not a table of config modes; built-in table kept",
                            source);
        return false;
    }
    // Merged into copies, so that a refused file leaves the tables as they were.
    ConfigModes params = tables;
    TransitionTable transitions = transitionTable;
    for (uint32_t i = 0; i < d.Count(root); ++i) {
        const std::string_view name = d.Key(root, i);
        const Node value = d.Value(root, i);
        // An entry that is not a plain table is passed over without a message, and this covers a
        // "Transitions" object with another type too.
        if (name == "$type" || !IsUntypedTable(d, value)) continue;
        // The name is reserved for the times, so a config mode called this would not be read as a
        // mode.
        if (name == "Transitions") {
            for (uint32_t j = 0; j < d.Count(value); ++j) {
                float seconds = 0;
                if (d.Key(value, j) == "$type") continue;
                // Only the type is checked here; a negative time is accepted and left to
                // Config::CheckTables.
                if (Number(d, d.Value(value, j), seconds)) transitions.Put(d.Key(value, j), seconds);
                else engine::Log::Warningf("Camera config '{}': transition '{}' is not a number", source, d.Key(value, j));
            }
            continue;
        }
        for (uint32_t j = 0; j < d.Count(value); ++j) {
            const std::string_view paramName = d.Key(value, j);
            if (paramName == "$type") continue;
            // Created anew for each entry, so values from a skipped parameter cannot leak into the
            // next one.
            ConfigParam p;
            std::string why;
            const Verdict verdict = ReadParam(d, paramName, d.Value(value, j), p, why);
            if (verdict == Verdict::Refuse) {
                engine::Log::Errorf("Camera config '{}': '{}' in '{}' refused: {}; built-in table kept", source,
                                    paramName, name, why);
                // Parameters merged so far exist only in the local copies and vanish with them.
                return false;
            }
            if (verdict == Verdict::Skip) {
                engine::Log::Warningf("Camera config '{}': '{}' in '{}' skipped: {}", source, paramName, name, why);
                continue;
            }
            ParamTable* table = params.Find(name);
            // The mode is added with its first good parameter, so one whose parameters were all
            // skipped does not appear as an empty table.
            if (!table) table = &params.Put(name, ParamTable{});
            table->Put(paramName, std::move(p));
        }
    }
    // The only place where the caller's tables change. It is also reached when entries were
    // skipped, so true means the file was not refused, not that it was read in full.
    tables = std::move(params);
    transitionTable = std::move(transitions);
    return true;
}

}  // namespace Game::Character::Camera
