/*
 * Works out once per type what JSON code needs to know about it: how its slot is read, its scalar
 * kind, its quoted name and its member list. Lookup builds the facts on first request and keeps
 * them in facts_, with recent_ as a small index into it. One cache serves the process and belongs
 * to one registry at a time; asking for another through For drops everything held.
 */
#include "game/core/JsonTypeCache.h"

#include <algorithm>
#include <typeindex>

#include "game/core/ObjectRef.h"

namespace Game::GlobalComponent {
namespace {

// Only a string type that is really std::string counts as a scalar, since writers cast the address
// to that type. An unlisted primitive gives None.
JsonScalar ScalarOf(const engine::TypeInfo& t) {
    switch (t.Kind()) {
        case engine::TypeKind::String: return t.Is<std::string>() ? JsonScalar::String : JsonScalar::None;
        case engine::TypeKind::Enumeration: return JsonScalar::Enumeration;
        case engine::TypeKind::Primitive: break;
        default: return JsonScalar::None;
    }
    if (t.Is<int8_t>()) return JsonScalar::Int8;
    if (t.Is<uint8_t>()) return JsonScalar::UInt8;
    if (t.Is<int16_t>()) return JsonScalar::Int16;
    if (t.Is<uint16_t>()) return JsonScalar::UInt16;
    if (t.Is<int32_t>()) return JsonScalar::Int32;
    if (t.Is<uint32_t>()) return JsonScalar::UInt32;
    if (t.Is<int64_t>()) return JsonScalar::Int64;
    if (t.Is<uint64_t>()) return JsonScalar::UInt64;
    if (t.Is<float>()) return JsonScalar::Single;
    if (t.Is<double>()) return JsonScalar::Double;
    if (t.Is<bool>()) return JsonScalar::Boolean;
    return JsonScalar::None;
}

// Whether a value of this type can hold a reference anywhere inside it. Unknown or incomplete
// types answer true, the cautious way.
bool MayOwnObjects(const engine::TypeInfo* t, std::vector<const engine::TypeInfo*>& seen) {
    if (!t || !t->IsComplete()) return true;
    // The first true answer ends the whole search, so a type met before has either found nothing
    // or is still being searched. Answering false adds nothing new and stops recursion on types
    // that contain themselves.
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) return false;  // answered where first met
    seen.push_back(t);
    if (t->Is<ObjectRef>() || SharedReference::Find(t->CppType())) return true;
    switch (t->Kind()) {
        case engine::TypeKind::Primitive:
        case engine::TypeKind::String:
        case engine::TypeKind::Enumeration: return false;
        case engine::TypeKind::Record: {
            std::vector<const engine::MemberInfo*> members;
            t->CollectMembers(members);
            return std::any_of(members.begin(), members.end(),
                               [&](const engine::MemberInfo* m) { return MayOwnObjects(m->Type(), seen); });
        }
        case engine::TypeKind::Nullable:
        case engine::TypeKind::Array:
        case engine::TypeKind::List: return MayOwnObjects(t->ElementType(), seen);
        case engine::TypeKind::Dictionary:
        case engine::TypeKind::KeyValuePair:
            return MayOwnObjects(t->KeyType(), seen) || MayOwnObjects(t->ValueType(), seen);
    }
    return true;
}

struct CacheState {
    JsonTypeCache cache;
};

CacheState& State() {
    static CacheState state;
    return state;
}

}  // namespace

// Escapes quotes and backslashes and copies everything else as it is, so a"b becomes "a\"b".
void AppendJsonName(std::string& out, std::string_view text) {
    out.push_back('"');
    for (;;) {
        const std::size_t stop = text.find_first_of("\"\\");
        if (stop == std::string_view::npos) break;
        out.append(text.data(), stop);
        out.push_back('\\');
        out.push_back(text[stop]);
        text.remove_prefix(stop + 1);
    }
    out.append(text);
    out.push_back('"');
}

// Switching registries empties the cache, so facts obtained earlier must not be used after a call
// with a different one.
JsonTypeCache& JsonTypeCache::For(engine::TypeRegistry& registry) {
    JsonTypeCache& c = State().cache;
    if (c.registry_ != &registry) {
        c.Forget();
        c.registry_ = &registry;
        c.objectType_ = registry.Get<ObjectRef>();
    }
    return c;
}

void JsonTypeCache::Reset() {
    JsonTypeCache& c = State().cache;
    c.Forget();
    c.registry_ = nullptr;
    c.objectType_ = nullptr;
}

void JsonTypeCache::Forget() {
    facts_.clear();
    // These entries point into facts_ and would dangle if they outlived it.
    for (Recent& r : recent_) r = {};
}

const JsonTypeFacts& JsonTypeCache::Lookup(const engine::TypeInfo& type) {
    auto [it, inserted] = facts_.try_emplace(&type);
    if (inserted) {
        it->second.type = &type;
        Build(it->second);
    }
    recent_[RecentSlot(type)] = {&type, &it->second};
    return it->second;
}

// On success the cursor moves just past the member found, so index 3 leaves it at 4. A miss
// returns -1 and leaves the cursor alone.
int32_t JsonTypeCache::MemberIndexByName(const JsonTypeFacts& record, std::string_view key, uint32_t& cursor) {
    auto it = record.byName.find(key);
    if (it == record.byName.end()) return -1;
    cursor = it->second + 1;
    return static_cast<int32_t>(it->second);
}

void JsonTypeCache::Build(JsonTypeFacts& f) {
    const engine::TypeInfo& t = *f.type;
    // Set before the early returns below, so reference types have a quoted name too.
    AppendJsonName(f.quotedName, t.FullName());
    if (t.Is<ObjectRef>()) {
        f.slot = JsonSlot::Object;
        return;
    }
    if (const SharedSlotOps* ops = SharedReference::Find(t.CppType())) {
        f.slot = JsonSlot::Shared;
        f.shared = ops;
        f.pointee = registry_->Get(ops->pointee);
        if (!f.pointee) f.slot = JsonSlot::Value;  // nothing to point at: read and written as nothing
        return;
    }
    f.scalar = ScalarOf(t);
    f.plainScalar = f.scalar != JsonScalar::None;
    std::vector<const engine::TypeInfo*> seen;
    f.mayOwnObjects = MayOwnObjects(&t, seen);
    const engine::TypeKind kind = t.Kind();
    // Fixed arrays are left out, so they never take part in "$id" and "$ref".
    f.tracked = kind == engine::TypeKind::Record || kind == engine::TypeKind::List ||
                kind == engine::TypeKind::Dictionary;
    if (kind == engine::TypeKind::Dictionary && t.KeyType()) {
        const engine::TypeKind k = t.KeyType()->Kind();
        // Only string and enumeration keys have a text that can serve as a JSON member name.
        f.dictionaryAsObject = k == engine::TypeKind::String || k == engine::TypeKind::Enumeration;
    }
    if (kind != engine::TypeKind::Record) return;
    // Own members first, properties before fields, then each base in turn.
    for (const engine::TypeInfo* level = &t; level; level = level->Base()) {
        for (int pass = 0; pass < 2; ++pass) {
            for (const engine::MemberInfo& m : level->Members()) {
                // Pass 0 takes the properties and pass 1 the fields.
                if (m.IsProperty() != (pass == 0)) continue;
                if (!m.IsSerialized() || !m.Type() || !m.Type()->IsComplete()) continue;
                f.members.push_back(&m);
                std::string key;
                AppendJsonName(key, m.Name());
                key.push_back(':');
                f.memberKeys.push_back(std::move(key));
                const auto index = static_cast<uint32_t>(f.members.size() - 1);
                // try_emplace keeps the first index for a name, so a derived member hides a base
                // member of the same name in lookups. Both stay in `members`, and the stored flag
                // tells which one the name finds.
                f.memberNames.push_back({m.Name(), f.byName.try_emplace(m.Name(), index).second});
            }
        }
    }
    // One empty place per member, index for index with `members`.
    f.memberFacts.assign(f.members.size(), nullptr);
}

}  // namespace Game::GlobalComponent
