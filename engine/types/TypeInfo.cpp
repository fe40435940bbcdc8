/*
 * Works on objects known only by a void pointer and a TypeInfo: an operation checks the type's
 * kind, then calls the matching function stored in the type. A wrong kind is logged, while a null
 * object quietly gives an empty result such as nullptr, 0 or false. Upcasts and member lookups
 * recurse through the links to base types, and upcasts through interfaces as well. Box and
 * MemberInfo are implemented here too; Box relies on its type for upcasts and destruction,
 * MemberInfo on its own stored accessors.
 */
#include "engine/types/TypeInfo.h"

#include "engine/platform/Log.h"

namespace engine {

std::string_view TypeKindName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Primitive: return "Primitive";
        case TypeKind::String: return "String";
        case TypeKind::Record: return "Record";
        case TypeKind::Enumeration: return "Enumeration";
        case TypeKind::Nullable: return "Nullable";
        case TypeKind::Array: return "Array";
        case TypeKind::List: return "List";
        case TypeKind::Dictionary: return "Dictionary";
        case TypeKind::KeyValuePair: return "KeyValuePair";
    }
    // Reached only by a value outside the enumerators above, such as one made by a cast.
    return "Unknown";
}

std::string_view TypeInfo::ShortName() const {
    std::string_view name = fullName_;
    // Generic collection names carry dots inside their brackets; they have no short form.
    if (name.find('[') != std::string_view::npos) return name;
    // "Game.Outer+Inner" gives "Inner"; a name with neither separator is returned whole.
    std::size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Compares TypeInfo identity, whereas UpcastTo compares C++ types. A type counts as assignable to
// itself.
bool TypeInfo::IsAssignableTo(const TypeInfo& other) const {
    if (this == &other) return true;
    if (base_ && base_->IsAssignableTo(other)) return true;
    for (const TypeInfo* i : interfaces_) {
        if (i->IsAssignableTo(other)) return true;
    }
    return false;
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo& target) const {
    return UpcastTo(object, target.cppType_);
}

// Searches depth first: the type itself, then its base, then the interfaces in the order they were
// registered. The first path that matches decides the address. `object` must point to an instance
// of this very type, since the adjustments start from there.
void* TypeInfo::UpcastTo(void* object, std::type_index target) const {
    if (!object) return nullptr;
    if (cppType_ == target) return object;
    // Each step applies the compiler's own pointer adjustment, so multiple inheritance holds.
    if (base_) {
        if (void* p = base_->UpcastTo(baseUpcast_(object), target)) return p;
    }
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
        if (void* p = interfaces_[i]->UpcastTo(interfaceUpcasts_[i](object), target)) return p;
    }
    return nullptr;
}

bool TypeInfo::CheckCreatable() const {
    if (create_) return true;
    Log::Errorf("TypeInfo: type '{}' cannot be created (abstract, interface or not default-constructible)", fullName_);
    return false;
}

Box TypeInfo::Create() const { return CheckCreatable() ? Box(this, create_()) : Box(); }

// The arena is a preference: a type without an arena factory falls back to the plain shared one,
// and the result is null if that is absent too.
std::shared_ptr<void> TypeInfo::CreateShared(SharedArena* arena) const {
    if (!CheckCreatable()) return nullptr;
    if (arena && createSharedIn_) return createSharedIn_(*arena);
    return createShared_ ? createShared_() : nullptr;
}

bool TypeInfo::CopyValue(void* dst, const void* src) const {
    if (!copy_) {
        Log::Errorf("TypeInfo: type '{}' cannot be copied", fullName_);
        return false;
    }
    if (!dst || !src) return false;
    copy_(dst, src);
    return true;
}

// Appends to `out` without clearing it, base members first: a base with a and b and a derived type
// with c give a, b, c.
void TypeInfo::CollectMembers(std::vector<const MemberInfo*>& out) const {
    if (base_) base_->CollectMembers(out);
    for (const MemberInfo& m : members_) out.push_back(&m);
}

// The nearest declaration wins, so a derived member hides a base member of the same name, though
// CollectMembers lists both.
const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    for (const MemberInfo& m : members_) {
        if (m.Name() == name) return &m;
    }
    return base_ ? base_->FindMember(name) : nullptr;
}

const EnumValue* TypeInfo::FindEnumValue(std::string_view name) const {
    for (const EnumValue& v : enumValues_) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

// Where several names share a value, the first one in the list is returned.
const EnumValue* TypeInfo::FindEnumName(int64_t value) const {
    for (const EnumValue& v : enumValues_) {
        if (v.value == value) return &v;
    }
    return nullptr;
}

// An incomplete type is refused even when its kind matches. The message names the kind the type
// really has.
bool TypeInfo::CheckKind(TypeKind kind, std::string_view operation) const {
    if (kind_ == kind && complete_) return true;
    Log::Errorf("TypeInfo: {} is not available on '{}' ({})", operation, fullName_, TypeKindName(kind_));
    return false;
}

int64_t TypeInfo::EnumToInteger(const void* object) const {
    // The 0 returned on failure looks the same as an enumerator whose value is 0.
    if (!CheckKind(TypeKind::Enumeration, "EnumToInteger") || !object) return 0;
    return enumGet_(object);
}

void TypeInfo::EnumFromInteger(void* object, int64_t value) const {
    if (!CheckKind(TypeKind::Enumeration, "EnumFromInteger") || !object) return;
    enumSet_(object, value);
}

std::size_t TypeInfo::Count(const void* object) const {
    if (!object) return 0;
    // Dictionaries and arrays are tested by hand because CheckKind logs on a mismatch; it comes
    // last, when only a list is still acceptable.
    if (kind_ == TypeKind::Dictionary && complete_) return count_(object);
    if (kind_ != TypeKind::Array && !CheckKind(TypeKind::List, "Count")) return 0;
    return count_(object);
}

void* TypeInfo::ElementAt(void* object, std::size_t index) const {
    if (kind_ != TypeKind::Array && !CheckKind(TypeKind::List, "ElementAt")) return nullptr;
    if (!object) return nullptr;
    std::size_t n = count_(object);
    // The index is unsigned, so a negative number converted by the caller becomes huge and is
    // caught here as well.
    if (index >= n) {
        Log::Errorf("TypeInfo: index {} is out of range for '{}' ({} elements)", index, fullName_, n);
        return nullptr;
    }
    return at_(object, index);
}

bool TypeInfo::Resize(void* object, std::size_t count) const {
    if (!CheckKind(TypeKind::List, "Resize") || !object) return false;
    resize_(object, count);
    return true;
}

void* TypeInfo::Append(void* object) const {
    if (!CheckKind(TypeKind::List, "Append") || !object) return nullptr;
    std::size_t n = count_(object);
    resize_(object, n + 1);
    // The old count is the index of the new element: a list of 3 grows to 4 and element 3 is
    // returned.
    return at_(object, n);
}

void* TypeInfo::Slot(void* object, const void* key) const {
    if (!CheckKind(TypeKind::Dictionary, "Slot") || !object || !key) return nullptr;
    return slot_(object, key);
}

void TypeInfo::Clear(void* object) const {
    if (!object) return;
    // Lists are emptied by resizing to zero. Testing for them by hand keeps CheckKind from logging
    // an error for a valid list.
    if (kind_ == TypeKind::List && complete_) {
        resize_(object, 0);
        return;
    }
    if (!CheckKind(TypeKind::Dictionary, "Clear")) return;
    clear_(object);
}

bool TypeInfo::HasValue(const void* object) const {
    // False can mean an empty nullable, a null object or a type of another kind; only the last is
    // logged.
    if (!CheckKind(TypeKind::Nullable, "HasValue") || !object) return false;
    return hasValue_(object);
}

void* TypeInfo::ValueOf(void* object) const {
    if (!CheckKind(TypeKind::Nullable, "ValueOf") || !object) return nullptr;
    return valueOf_(object);
}

void* TypeInfo::Emplace(void* object) const {
    if (!CheckKind(TypeKind::Nullable, "Emplace") || !object) return nullptr;
    return emplace_(object);
}

void TypeInfo::ResetValue(void* object) const {
    if (!CheckKind(TypeKind::Nullable, "ResetValue") || !object) return;
    resetValue_(object);
}

void* TypeInfo::PairKey(void* object) const {
    if (!CheckKind(TypeKind::KeyValuePair, "PairKey") || !object) return nullptr;
    return pairKey_(object);
}

void* TypeInfo::PairValue(void* object) const {
    if (!CheckKind(TypeKind::KeyValuePair, "PairValue") || !object) return nullptr;
    return pairValue_(object);
}

// --- Box ---

Box& Box::operator=(Box&& other) noexcept {
    // The self check matters because Reset would otherwise destroy the very object being moved.
    if (this != &other) {
        Reset();
        type_ = other.type_;
        object_ = other.object_;
        other.type_ = nullptr;
        other.object_ = nullptr;
    }
    return *this;
}

void Box::Reset() {
    // Both fields are cleared even when nothing is destroyed, so a second Reset does nothing.
    if (object_ && type_ && type_->destroy_) type_->destroy_(object_);
    object_ = nullptr;
    type_ = nullptr;
}

// The result points into the object the box still owns, so it must not be used after Reset.
void* Box::UpcastTo(std::type_index target) {
    return type_ ? type_->UpcastTo(object_, target) : nullptr;
}

// Does not look at bases or interfaces. Release depends on this for a T without a virtual
// destructor.
bool Box::IsExactly(std::type_index target) const {
    return type_ && type_->cppType_ == target;
}

// --- MemberInfo ---

bool MemberInfo::Read(const void* instance, void* out) const {
    // Null pointers fail silently; a missing read function is logged.
    if (!instance || !out) return false;
    if (!read_) {
        Log::Errorf("MemberInfo: member '{}' cannot be read", name_);
        return false;
    }
    read_(instance, out);
    return true;
}

bool MemberInfo::Write(void* instance, const void* value) const {
    if (!instance || !value) return false;
    if (!write_) {
        Log::Errorf("MemberInfo: member '{}' is read-only", name_);
        return false;
    }
    write_(instance, value);
    return true;
}

bool MemberInfo::CheckValueType(std::type_index requested) const {
    // The match is exact, with no conversions: an int member asked for as a float is refused, and
    // GetValue then returns a value-initialised V.
    if (requested == cppType_) return true;
    Log::Errorf("MemberInfo: member '{}' is not of the requested type", name_);
    return false;
}

}  // namespace engine
