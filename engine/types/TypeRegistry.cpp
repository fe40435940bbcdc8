/*
 * Builds the catalogue of type descriptions in two phases: an open one that accepts registrations,
 * and a closed one that serves lookups. Primitives go in during construction; EnsureBuilt then
 * runs the registrars, whose calls reach Entry for a slot keyed by C++ type and Claim for its
 * name. Collections wait in a pending list until their element types are complete, because their
 * names are composed from the element names. Close ends registration and logs what stayed
 * unresolved, without removing it.
 */
#include "engine/types/TypeRegistry.h"

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

namespace engine {
namespace {

struct ProcessRegistrars {
    std::vector<TypeRegistry::Registrar> list;
    bool consumed = false;  // Default() has been built from the list
};

// Readable C++ names in messages about types that have no registered name yet.
std::string Demangle(const char* mangled) {
    // The demangler allocates its result with malloc, hence free rather than delete. On failure
    // the raw mangled name is returned, and freeing the null pointer is harmless.
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    std::free(text);
    return out;
}

// A function-local static is constructed on first call, so AddRegistrar works even from static
// initialisers in other source files, whatever their order.
ProcessRegistrars& Process() {
    static ProcessRegistrars p;
    return p;
}

}  // namespace

TypeRegistry::TypeRegistry() { RegisterPrimitives(); }

TypeRegistry::TypeRegistry(std::initializer_list<Registrar> registrars) : registrars_(registrars) {
    RegisterPrimitives();
}

TypeRegistry::TypeRegistry(ProcessListTag) : useProcessList_(true) { RegisterPrimitives(); }

TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Default() {
    static TypeRegistry instance{ProcessListTag{}};
    // Building happens after the static is fully constructed. Run from the constructor, a
    // registrar calling Default() would re-enter the static's own initialisation.
    instance.EnsureBuilt();
    return instance;
}

void TypeRegistry::AddRegistrar(Registrar registrar) {
    ProcessRegistrars& p = Process();
    if (!registrar) return;
    if (p.consumed) {
        Log::Error("TypeRegistry: a registrar added after the type registry was built is refused");
        return;
    }
    if (std::find(p.list.begin(), p.list.end(), registrar) == p.list.end()) p.list.push_back(registrar);
}

void TypeRegistry::EnsureBuilt() {
    if (built_) return;
    // Set first: a registrar that reaches Default() must not start the build again.
    built_ = true;
    // The list is marked consumed before it is copied, so a registrar that calls AddRegistrar
    // during the build is refused instead of being silently left out.
    if (useProcessList_) {
        Process().consumed = true;
        registrars_ = Process().list;
    }
    // A registrar may call Close() itself; the remaining ones are then skipped.
    for (std::size_t i = 0; i < registrars_.size() && !closed_; ++i) registrars_[i](*this);
    Close();
}

void TypeRegistry::Close() {
    if (closed_) return;
    closed_ = true;
    // Marks the registry built too, so a later EnsureBuilt() returns at once and runs no
    // registrars.
    built_ = true;
    for (const auto& owned : owned_) {
        const TypeInfo& t = *owned;
        if (!t.complete_) {
            // Only collections have an element or key type. An unregistered Foo used in a vector
            // is therefore reported twice: once as the collection, once as Foo itself.
            if (t.element_ || t.key_) {
                Log::Errorf("TypeRegistry: collection C++ type '{}' has an element type that was never registered",
                            Demangle(t.cppType_.name()));
            } else {
                Log::Errorf("TypeRegistry: C++ type '{}' is used by a registered type but never registered",
                            Demangle(t.cppType_.name()));
            }
            continue;
        }
        // Checked only now because a base may be registered after the types deriving from it, and
        // its sealed flag is unknown until then.
        if (t.base_ && t.base_->complete_ && t.base_->sealed_) {
            Log::Errorf("TypeRegistry: '{}' derives from sealed type '{}'", t.fullName_, t.base_->fullName_);
        }
        for (const TypeInfo* i : t.interfaces_) {
            if (i->complete_ && !i->interface_) {
                Log::Errorf("TypeRegistry: '{}' lists '{}' as an interface, but it is registered as a record",
                            t.fullName_, i->fullName_);
            }
        }
    }
}

void TypeRegistry::RegisterPrimitives() {
    Primitive<int32_t>("System.Int32");
    Primitive<int64_t>("System.Int64");
    Primitive<float>("System.Single");
    Primitive<double>("System.Double");
    Primitive<bool>("System.Boolean");
    Primitive<std::string>("System.String", TypeKind::String);
    Primitive<uint8_t>("System.Byte");
    Primitive<int16_t>("System.Int16");
    Primitive<uint32_t>("System.UInt32");
}

bool TypeRegistry::CheckOpen(std::string_view what, std::string_view fullName) const {
    if (!closed_) return true;
    Log::Errorf("TypeRegistry: registration of {} '{}' after the registry was closed is refused", what, fullName);
    return false;
}

void TypeRegistry::ReportClosed(std::type_index cppType) {
    Log::Errorf("TypeRegistry: C++ type '{}' is not registered and the registry is closed",
                Demangle(cppType.name()));
}

// Entries are held by unique_ptr, so the returned pointer stays valid while owned_ grows and other
// types can link to it before it is registered. A new entry has no name and is incomplete.
TypeInfo* TypeRegistry::Entry(std::type_index cppType) {
    if (auto it = byCpp_.find(cppType); it != byCpp_.end()) return it->second;
    owned_.push_back(std::unique_ptr<TypeInfo>(new TypeInfo(cppType)));
    TypeInfo* info = owned_.back().get();
    byCpp_.emplace(cppType, info);
    return info;
}

// Tests come before any write, so a refusal leaves the entry as it was. Success does not make the
// type complete: the caller sets that after filling in the operations.
bool TypeRegistry::Claim(TypeInfo* info, std::string_view fullName, TypeKind kind) {
    if (fullName.empty()) {
        Log::Error("TypeRegistry: a type cannot be registered with an empty name");
        return false;
    }
    if (info->complete_ || !info->fullName_.empty()) {
        Log::Errorf("TypeRegistry: C++ type of '{}' is already registered as '{}'", fullName, info->fullName_);
        return false;
    }
    if (byName_.find(fullName) != byName_.end()) {
        Log::Errorf("TypeRegistry: the name '{}' is already taken by another type", fullName);
        return false;
    }
    info->fullName_ = std::string(fullName);
    info->kind_ = kind;
    byName_.emplace(info->fullName_, info);
    return true;
}

void TypeRegistry::AddCollection(TypeInfo* info) {
    unnamedCollections_.push_back(info);
    NamePendingCollections();
}

void TypeRegistry::NamePendingCollections() {
    // A collection is named once all of its element types are; nesting resolves inner first.
    bool progress = true;
    // Naming one collection can make another ready, so passes repeat until one changes nothing.
    // With a list of lists of Foo pending, completing Foo names the inner list, which then lets
    // the outer one be named.
    while (progress && !unnamedCollections_.empty()) {
        progress = false;
        for (auto it = unnamedCollections_.begin(); it != unnamedCollections_.end();) {
            TypeInfo* c = *it;
            bool ready = (!c->element_ || c->element_->complete_) && (!c->key_ || c->key_->complete_) &&
                         (!c->value_ || c->value_->complete_);
            if (!ready) {
                ++it;
                continue;
            }
            c->fullName_ = CollectionName(*c);
            c->complete_ = true;
            // Arrays of 3 and 4 int32_t are both "System.Int32[]". The later one is still complete
            // and listed, but is reached by C++ type, not by name.
            byName_.try_emplace(c->fullName_, c);  // first C++ type keeps the shared name
            all_.push_back(c);
            it = unnamedCollections_.erase(it);
            progress = true;
        }
    }
}

// Needs the element types to be named already. A map from std::string to int32_t gives
// "System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]".
std::string TypeRegistry::CollectionName(const TypeInfo& c) {
    switch (c.kind_) {
        case TypeKind::List: return "System.Collections.Generic.List`1[[" + c.element_->fullName_ + "]]";
        case TypeKind::Array: return c.element_->fullName_ + "[]";
        case TypeKind::Nullable: return "System.Nullable`1[[" + c.element_->fullName_ + "]]";
        case TypeKind::Dictionary:
            return "System.Collections.Generic.Dictionary`2[[" + c.key_->fullName_ + "],[" + c.value_->fullName_ +
                   "]]";
        case TypeKind::KeyValuePair:
            return "System.Collections.Generic.KeyValuePair`2[[" + c.key_->fullName_ + "],[" +
                   c.value_->fullName_ + "]]";
        default: return c.fullName_;
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    auto it = byName_.find(fullName);
    // Claim indexes a name before its type is complete, so a half-registered type is treated as
    // unknown here.
    if (it == byName_.end() || !it->second->complete_) return nullptr;
    return it->second;
}

const TypeInfo* TypeRegistry::Get(std::type_index cppType) const {
    auto it = byCpp_.find(cppType);
    // Forward entries are hidden from callers; inside the registry, Entry still returns them.
    if (it == byCpp_.end() || !it->second->complete_) return nullptr;
    return it->second;
}

Box TypeRegistry::Create(std::string_view fullName) const {
    const TypeInfo* t = Find(fullName);
    if (!t) {
        Log::Errorf("TypeRegistry: unknown type name '{}'; nothing is built", fullName);
        return {};
    }
    return t->Create();
}

}  // namespace engine
