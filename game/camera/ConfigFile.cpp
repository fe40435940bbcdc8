#include "game/camera/ConfigFile.h"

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
    if (d.KindOf(n) == JsonDocument::Kind::Object && d.Find(n, "$type", t) && d.KindOf(t) == JsonDocument::Kind::String)
        return d.String(t);
    return {};
}
// A wrapped value {"$content": x, "$type": ...} gives x.
Node Unwrap(const JsonDocument& d, Node n) {
    Node c;
    if (d.KindOf(n) == JsonDocument::Kind::Object && d.Find(n, "$content", c)) return c;
    return n;
}
bool Number(const JsonDocument& d, Node n, float& out) {
    n = Unwrap(d, n);
    switch (d.KindOf(n)) {
        case JsonDocument::Kind::Integer: out = static_cast<float>(d.Integer(n)); return true;
        case JsonDocument::Kind::UInteger: out = static_cast<float>(d.UInteger(n)); return true;
        case JsonDocument::Kind::Double: out = static_cast<float>(d.Double(n)); return true;
        default: return false;
    }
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
bool IsUntypedTable(const JsonDocument& d, Node n) {
    if (d.KindOf(n) != JsonDocument::Kind::Object) return false;
    const std::string_view t = TypeOf(d, n);
    return t.empty() || t == ConfigFile::ObjectDictionaryType;
}

bool ReadParam(const JsonDocument& d, Node arrayNode, ConfigParam& p, std::string& why) {
    const Node a = Unwrap(d, arrayNode);
    if (d.KindOf(a) != JsonDocument::Kind::Array || d.Count(a) == 0) {
        why = "not an array";
        return false;
    }
    std::string kindName;
    if (!Text(d, d.Element(a, 0), kindName) || !ConfigValueFromName(kindName, p.kind)) {
        why = "unknown kind '" + kindName + "'";
        return false;
    }
    const uint32_t n = d.Count(a);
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
    switch (p.kind) {
        case ConfigValue::Bool:
            if (!need(2)) return false;
            if (!Flag(d, d.Element(a, 1), p.boolValue)) return why = "value is not a flag", false;
            return true;
        case ConfigValue::Range: return need(4) && num(1, p.value) && num(2, p.min) && num(3, p.max);
        case ConfigValue::Vector3: return need(4) && num(1, p.vector3.x) && num(2, p.vector3.y) && num(3, p.vector3.z);
        case ConfigValue::Vector2: return need(3) && num(1, p.vector2.x) && num(2, p.vector2.y);
        case ConfigValue::String:
            if (!need(2)) return false;
            if (!Text(d, d.Element(a, 1), p.text)) return why = "value is not a text", false;
            return true;
        case ConfigValue::Selection: {
            float index = 0;
            if (!need(2) || !num(1, index)) return false;
            p.index = static_cast<int32_t>(index);
            p.options.clear();
            for (uint32_t i = 2; i < n; ++i) {
                std::string o;
                if (!Text(d, d.Element(a, i), o)) return why = "option is not a text", false;
                p.options.push_back(std::move(o));
            }
            if (p.index < 0 || static_cast<size_t>(p.index) >= p.options.size())
                return why = "index outside its options", false;
            return true;
        }
    }
    return false;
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
        TypeTail(out, ObjectDictionaryType, true);
        out += "},";
    }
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

bool ConfigFile::Read(std::string_view text, std::string_view source, ConfigModes& params,
                      TransitionTable& transitions) {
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
    for (uint32_t i = 0; i < d.Count(root); ++i) {
        const std::string_view name = d.Key(root, i);
        const Node value = d.Value(root, i);
        if (name == "$type" || !IsUntypedTable(d, value)) continue;
        if (name == "Transitions") {
            for (uint32_t j = 0; j < d.Count(value); ++j) {
                float seconds = 0;
                if (d.Key(value, j) == "$type") continue;
                if (Number(d, d.Value(value, j), seconds)) transitions.Put(d.Key(value, j), seconds);
                else engine::Log::Warningf("Camera config '{}': transition '{}' is not a number", source, d.Key(value, j));
            }
            continue;
        }
        for (uint32_t j = 0; j < d.Count(value); ++j) {
            const std::string_view paramName = d.Key(value, j);
            if (paramName == "$type") continue;
            ConfigParam p;
            std::string why;
            if (!ReadParam(d, d.Value(value, j), p, why)) {
                engine::Log::Warningf("Camera config '{}': '{}' in '{}' skipped: {}", source, paramName, name, why);
                continue;
            }
            ParamTable* table = params.Find(name);
            if (!table) table = &params.Put(name, ParamTable{});
            table->Put(paramName, std::move(p));
        }
    }
    return true;
}

}  // namespace Game::Character::Camera
