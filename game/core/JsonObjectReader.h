#pragma once
// Fills an object of a registered type from a parsed JSON document. Only types of the
// registry are built: a "$type" that names anything else builds nothing. An object with
// an "$id" is known under it before its members are read, so members may refer back to
// an object still being read. Works with an explicit stack, like the parser and writer.
#include "engine/types/TypeRegistry.h"
#include "game/core/JsonDocument.h"

namespace Game::GlobalComponent {

class JsonObjectReader {
public:
    JsonObjectReader(engine::TypeRegistry& registry, const JsonDocument& document);

    // Reads `node` into `object`, an instance of `type` (an ObjectRef for an untyped read).
    // Parts that do not fit their slot are skipped, with a logged warning, and keep their
    // current values; a "$ref" to an object not defined earlier throws JsonReadException.
    void Read(JsonDocument::NodeId node, const engine::TypeInfo& type, void* object);

private:
    engine::TypeRegistry& registry_;
    const JsonDocument& document_;
};

}  // namespace Game::GlobalComponent
