#pragma once
// Turns an object of a registered type into compact JSON text, keeping concrete types
// ("$type") and the identity of objects held by reference ("$id" / "$ref").
// Works with an explicit stack, so object graphs thousands of levels deep are written
// without recursion.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types/TypeRegistry.h"
#include "game/core/JsonDocument.h"

namespace Game::GlobalComponent {

class JsonObjectWriter {
public:
    // JSON nesting levels, the reader's own limit: deeper values are written as null, with
    // an error logged, so that whatever is written can be read.
    static constexpr int32_t MaxDepth = JsonDocument::MaxDepth;

    // `escapeStrings` false writes string values exactly as they are.
    explicit JsonObjectWriter(engine::TypeRegistry& registry, bool escapeStrings = true);

    // `object` is an instance of `type`, standing in a slot declared as `declared`
    // (nullptr: an untyped slot, so the value carries its "$type").
    std::string Write(const engine::TypeInfo& type, const void* object, const engine::TypeInfo* declared);

    // String values as the writer prints them: \" \\ \a \b \f \n \r \t \0, and every
    // character above code 127 as \u with four lower-case hexadecimal digits per UTF-16 unit.
    static void AppendEscapedString(std::string& out, std::string_view text);

private:
    engine::TypeRegistry& registry_;
    bool escapeStrings_;
};

}  // namespace Game::GlobalComponent
