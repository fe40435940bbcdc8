#pragma once
// The single entry through which the game turns objects into JSON text and back: saved
// profile values, quest lists, dialogs, touch layouts, road maps and camera parameter files.
//
// Every call builds its own writer or reader, so "$id" / "$ref" identities are scoped to
// one document. Only types of the closed type registry are written or built.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/platform/Log.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/JsonDocument.h"
#include "game/core/JsonReadException.h"
#include "game/core/ObjectRef.h"

namespace Game::GlobalComponent {

class DuvraSerializier {
public:
    // The registry in use: TypeRegistry::Default() unless a test chose its own.
    static engine::TypeRegistry& Registry();
    // nullptr goes back to the default registry. Call it again before the chosen one is destroyed.
    static void UseRegistry(engine::TypeRegistry* registry);

    template <class T>
    static bool IsRegistered() {
        return Registry().Get<std::remove_cvref_t<T>>() != nullptr;
    }

    // Compact JSON of `value` in an untyped slot, so the root carries its "$type".
    // An unregistered type writes "null" (error logged).
    template <class T>
    static std::string JSONSerialize(const T& value) {
        return SerializeUntyped(TypeOf<T>(), &value, true);
    }
    static std::string JSONSerialize(std::nullptr_t) { return "null"; }
    // The same with string values written unescaped.
    template <class T>
    static std::string JSONSerializeCN(const T& value) {
        return SerializeUntyped(TypeOf<T>(), &value, false);
    }
    static std::string JSONSerializeCN(std::nullptr_t) { return "null"; }

    // Parses the text and builds the type its root "$type" names (null for a name that is
    // not registered). Throws JsonReadException for malformed text, a "$ref" to an
    // object not defined earlier, or a text that builds more than 16 values per byte of it.
    static ObjectRef JSONDeserialize(std::string_view text);

    // Parses the text and reads it as T (a root "$type" may name T or a type derived from it).
    template <class T>
    static T JSONDeserialize(std::string_view text) {
        T result{};
        if (const engine::TypeInfo* type = TypeOf<T>()) {
            JsonDocument document = JsonDocument::Parse(text);
            ReadInto(document, *type, &result, text);
        }
        return result;
    }

    // The same without the text step; the tree is the parsed form of JSONSerialize's text.
    template <class T>
    static JsonDocument JSONObjectSerialize(const T& value) {
        return JsonDocument::Parse(JSONSerialize(value));
    }
    template <class T>
    static T JSONObjectDeserialize(const JsonDocument& document) {
        T result{};
        if (const engine::TypeInfo* type = TypeOf<T>()) ReadInto(document, *type, &result);
        return result;
    }

    // Type-erased forms of the calls above.
    static std::string SerializeUntyped(const engine::TypeInfo* type, const void* object, bool escapeStrings);
    // `source` is the parsed text, when known, for the context of a failure's message.
    static void ReadInto(const JsonDocument& document, const engine::TypeInfo& type, void* object,
                         std::string_view source = {});

private:
    template <class T>
    static const engine::TypeInfo* TypeOf() {
        const engine::TypeInfo* type = Registry().Get<std::remove_cvref_t<T>>();
        if (!type) ReportUnregistered(typeid(T));
        return type;
    }
    static void ReportUnregistered(const std::type_info& type);
};

}  // namespace Game::GlobalComponent
