#pragma once
// What the JSON layer needs to know of a registered type, gathered once per type:
// its slot kind, its scalar kind, its members in writing order and by name.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/types/TypeRegistry.h"
#include "game/core/SharedReference.h"

namespace Game::GlobalComponent {

enum class JsonScalar : uint8_t {
    None, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double, Boolean, String, Enumeration
};

// How a slot of the type holds its value.
enum class JsonSlot : uint8_t {
    Value,   // in place
    Object,  // ObjectRef: any registered type, by reference
    Shared,  // std::shared_ptr of a registered type
};

struct JsonTypeFacts {
    // What every value read or written asks first, together at the front.
    const engine::TypeInfo* type = nullptr;
    JsonSlot slot = JsonSlot::Value;
    JsonScalar scalar = JsonScalar::None;
    // Printed as a plain scalar where the slot declares exactly this type.
    bool plainScalar = false;
    const SharedSlotOps* shared = nullptr;
    const engine::TypeInfo* pointee = nullptr;  // Shared slots
    // Instances reached through a reference keep their identity (records, lists, dictionaries).
    bool tracked = false;
    // An instance may own other objects through references, itself or through what it holds
    // in place; only such objects can form chains that must be freed without recursion.
    bool mayOwnObjects = true;
    // A dictionary whose keys print as JSON strings is written as an object.
    bool dictionaryAsObject = false;
    // Serialised members in writing order, with their names already printed as "name":.
    std::vector<const engine::MemberInfo*> members;
    std::vector<std::string> memberKeys;
    // Index into `members` of each name (the first member of a repeated name).
    std::unordered_map<std::string_view, uint32_t> byName;
    // Each member's name, and whether `byName` names it.
    struct MemberName {
        std::string_view name;
        bool first = false;
    };
    std::vector<MemberName> memberNames;
    std::string quotedName;  // the full name as a JSON string
    // Facts of the member, element, key and value types, looked up on first use.
    mutable std::vector<const JsonTypeFacts*> memberFacts;
    mutable const JsonTypeFacts* elementFacts = nullptr;
    mutable const JsonTypeFacts* keyFacts = nullptr;
    mutable const JsonTypeFacts* valueFacts = nullptr;
};

class JsonTypeCache {
public:
    // The cache for `registry`; a different registry than last time starts it afresh.
    static JsonTypeCache& For(engine::TypeRegistry& registry);
    static void Reset();

    const JsonTypeFacts& Facts(const engine::TypeInfo& type) {
        const Recent& r = recent_[RecentSlot(type)];
        if (r.type == &type) return *r.facts;
        return Lookup(type);
    }
    // The member a key names, or -1: the one after `cursor` when the keys come in writing
    // order, as written text has them, otherwise by name. Moves `cursor` past it.
    static int32_t MemberIndex(const JsonTypeFacts& record, std::string_view key, uint32_t& cursor) {
        if (cursor < record.memberNames.size()) {
            const JsonTypeFacts::MemberName& m = record.memberNames[cursor];
            if (m.first && m.name.size() == key.size() && SameBytes(m.name.data(), key.data(), key.size())) {
                return static_cast<int32_t>(cursor++);
            }
        }
        return MemberIndexByName(record, key, cursor);
    }
    const JsonTypeFacts& MemberFacts(const JsonTypeFacts& record, std::size_t index) {
        const JsonTypeFacts*& f = record.memberFacts[index];
        if (!f) f = &Facts(*record.members[index]->Type());
        return *f;
    }
    const JsonTypeFacts& ElementFacts(const JsonTypeFacts& collection) {
        if (!collection.elementFacts) collection.elementFacts = &Facts(*collection.type->ElementType());
        return *collection.elementFacts;
    }
    const JsonTypeFacts& KeyFacts(const JsonTypeFacts& dictionary) {
        if (!dictionary.keyFacts) dictionary.keyFacts = &Facts(*dictionary.type->KeyType());
        return *dictionary.keyFacts;
    }
    const JsonTypeFacts& ValueFacts(const JsonTypeFacts& dictionary) {
        if (!dictionary.valueFacts) dictionary.valueFacts = &Facts(*dictionary.type->ValueType());
        return *dictionary.valueFacts;
    }
    engine::TypeRegistry& Registry() const { return *registry_; }
    const engine::TypeInfo* ObjectType() const { return objectType_; }

private:
    // Member names are short: compared in place, a word or two at a time.
    static bool SameBytes(const char* a, const char* b, std::size_t n) {
        if (n > 16) return std::memcmp(a, b, n) == 0;
        if (n >= 8) {
            uint64_t a0, b0, a1, b1;
            std::memcpy(&a0, a, 8), std::memcpy(&b0, b, 8);
            std::memcpy(&a1, a + n - 8, 8), std::memcpy(&b1, b + n - 8, 8);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        if (n >= 4) {
            uint32_t a0, b0, a1, b1;
            std::memcpy(&a0, a, 4), std::memcpy(&b0, b, 4);
            std::memcpy(&a1, a + n - 4, 4), std::memcpy(&b1, b + n - 4, 4);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    static int32_t MemberIndexByName(const JsonTypeFacts& record, std::string_view key, uint32_t& cursor);

    // The facts of recently used types, ahead of the map: one look-up per value adds up.
    struct Recent {
        const engine::TypeInfo* type = nullptr;
        const JsonTypeFacts* facts = nullptr;
    };
    static constexpr std::size_t kRecent = 64;
    // Types are allocated apart, at addresses sharing their low bits: mixed before they index.
    static std::size_t RecentSlot(const engine::TypeInfo& type) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(&type) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    const JsonTypeFacts& Lookup(const engine::TypeInfo& type);
    void Forget();
    void Build(JsonTypeFacts& facts);

    engine::TypeRegistry* registry_ = nullptr;
    const engine::TypeInfo* objectType_ = nullptr;
    std::unordered_map<const engine::TypeInfo*, JsonTypeFacts> facts_;  // nodes stay put as it grows
    Recent recent_[kRecent];
};

// Writes `text` between quotation marks escaping only the quotation mark and the backslash,
// as member names, dictionary keys and type names are written.
void AppendJsonName(std::string& out, std::string_view text);

}  // namespace Game::GlobalComponent
