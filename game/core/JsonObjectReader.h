#pragma once
// Fills an object of a registered type from a parsed JSON document. Only types of the
// registry are built: a "$type" that names anything else builds nothing. An object with
// an "$id" is known under it before its members are read, so members may refer back to
// an object still being read. Works with an explicit stack, like the parser and writer.
#include <string_view>

#include "engine/types/TypeRegistry.h"
#include "game/core/JsonDocument.h"

namespace Game::GlobalComponent {

class JsonObjectReader {
public:
    JsonObjectReader(engine::TypeRegistry& registry, const JsonDocument& document);

    // Reads `node` into `object`, an instance of `type` (an ObjectRef for an untyped read).
    // Parts that do not fit their slot are skipped, with a logged warning, and keep their
    // current values. Throws JsonReadException for a "$ref" to an object not defined earlier
    // and for a text that builds more than 16 values per byte of it ("$ref"s into value
    // slots copy); `source`, the parsed text when known, gives that message its context.
    // A "$ref" in an untyped slot to an object still being read is a back reference, so
    // cycles free with their owner; shared_ptr slots own theirs, and their callers break them.
    void Read(JsonDocument::NodeId node, const engine::TypeInfo& type, void* object, std::string_view source = {});

private:
    engine::TypeRegistry& registry_;
    const JsonDocument& document_;
};

}  // namespace Game::GlobalComponent
