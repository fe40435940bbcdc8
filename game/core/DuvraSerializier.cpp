/*
 * Converts between C++ objects and JSON text by pairing a type description from the registry in
 * use with a writer or reader made for that call. The typed templates end in SerializeUntyped and
 * ReadInto; the untyped JSONDeserialize reads into an ObjectRef and leaves the choice of type to
 * the document. The chosen registry is shared by all calls.
 */
#include "game/core/DuvraSerializier.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "game/core/JsonObjectReader.h"
#include "game/core/JsonObjectWriter.h"
#include "game/core/JsonTypeCache.h"

namespace Game::GlobalComponent {
namespace {

engine::TypeRegistry* chosenRegistry = nullptr;

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name it
    // cannot decode is reported as it stands.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

}  // namespace

engine::TypeRegistry& DuvraSerializier::Registry() {
    return chosenRegistry ? *chosenRegistry : engine::TypeRegistry::Default();
}

void DuvraSerializier::UseRegistry(engine::TypeRegistry* registry) {
    chosenRegistry = registry;
    // Reset with every switch, so that nothing cached under the previous registry serves the new
    // one.
    JsonTypeCache::Reset();
}

void DuvraSerializier::ReportUnregistered(const std::type_info& type) {
    engine::Log::Errorf("DuvraSerializier: C++ type '{}' is not a registered type; nothing is written or built",
                        Demangle(type.name()));
}

std::string DuvraSerializier::SerializeUntyped(const engine::TypeInfo* type, const void* object, bool escapeStrings) {
    if (!type || !object) return "null";
    JsonObjectWriter writer(Registry(), escapeStrings);
    return writer.Write(*type, object, nullptr);
}

void DuvraSerializier::ReadInto(const JsonDocument& document, const engine::TypeInfo& type, void* object,
                                std::string_view source) {
    JsonObjectReader reader(Registry(), document);
    reader.Read(document.Root(), type, object, source);
}

ObjectRef DuvraSerializier::JSONDeserialize(std::string_view text) {
    // Parsed before the registry lookup, so malformed text throws even when ObjectRef is not
    // registered.
    JsonDocument document = JsonDocument::Parse(text);
    ObjectRef result;
    const engine::TypeInfo* objectType = Registry().Get<ObjectRef>();
    if (!objectType) {
        ReportUnregistered(typeid(ObjectRef));
        return result;
    }
    ReadInto(document, *objectType, &result, text);
    return result;
}

}  // namespace Game::GlobalComponent
