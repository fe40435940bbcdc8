/*
 * Fills a live C++ object from a parsed JSON document, guided by runtime type information. Work is
 * driven by an explicit stack of frames instead of recursion: Run takes the top frame, and a value
 * either is stored at once or pushes a frame that steps through its members, elements or entries.
 * Objects marked "$id" are recorded before their members are read, so a later "$ref" can share or
 * copy them. A running count of built units, bounded by the text's length, stops texts whose
 * references multiply. Values that don't fit their slot are logged and skipped, while an unknown
 * reference or an exceeded bound throws.
 */
#include "game/core/JsonObjectReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/types/SharedArena.h"
#include "game/core/JsonNumberFormat.h"
#include "game/core/JsonReadException.h"
#include "game/core/JsonTypeCache.h"
#include "game/core/ObjectRef.h"

namespace Game::GlobalComponent {
namespace {

using engine::TypeInfo;
using engine::TypeKind;
using Node = JsonDocument::NodeId;
using JKind = JsonDocument::Kind;
// Signed 128-bit, so the ranges of Int64 and UInt64 both fit and one comparison serves all eight
// integer types.
__extension__ typedef __int128 Wide;

// Wording for log messages; the three number kinds share one word because the text doesn't
// distinguish them.
std::string_view KindName(JKind k) {
    switch (k) {
        case JKind::Null: return "null";
        case JKind::Boolean: return "boolean";
        case JKind::Integer:
        case JKind::UInteger:
        case JKind::Double: return "number";
        case JKind::String: return "string";
        case JKind::Array: return "array";
        case JKind::Object: return "object";
    }
    return "value";
}

// Kept out of line so that the common name, which has no '$', costs just the first-character test
// in IsReservedName.
[[gnu::noinline]] bool IsReservedDollarName(std::string_view s) {
    return s == "$type" || s == "$content" || s == "$id" || s == "$ref" || s == "$version";
}

// Strips spaces and tabs only; a line break stays in the text and makes the number or enum name
// fail to match.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool IsReservedName(std::string_view s) {
    return !s.empty() && s[0] == '$' && IsReservedDollarName(s);
}

// Names joined with ",", or integers; several parts are or-ed together.
bool ParseEnumText(const TypeInfo& type, std::string_view text, int64_t& out) {
    // Parts accumulate here and reach `out` only on success. With A = 1, the text "A, 4" gives 1 |
    // 4 = 5.
    int64_t value = 0;
    bool any = false;
    while (true) {
        // Without a comma `find` gives npos, and substr(0, npos) is the whole remaining text, so
        // the last part needs no special case.
        const std::size_t comma = text.find(',');
        const std::string_view part = Trim(text.substr(0, comma));
        // Rejects the empty text as well as a stray comma: "A," leaves an empty second part and
        // the whole text fails.
        if (part.empty()) return false;
        int64_t v = 0;
        // Names are tried before numbers, so a part is parsed as an integer only when the enum has
        // no value of that name.
        if (const engine::EnumValue* e = type.FindEnumValue(part)) {
            v = e->value;
        } else if (!JsonNumberFormat::ParseInt64(part, v)) {
            return false;
        }
        value |= v;
        any = true;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    out = value;
    return any;
}

// Both ends are inclusive.
struct IntegerRange {
    Wide lo;
    Wide hi;
};

// Doubles as the test for an integer type: false sends ReadScalar and ReadKeyText on to their
// handling of the other scalars.
bool IntegerRangeOf(JsonScalar s, IntegerRange& r) {
    switch (s) {
        case JsonScalar::Int8: r = {INT8_MIN, INT8_MAX}; return true;
        case JsonScalar::UInt8: r = {0, UINT8_MAX}; return true;
        case JsonScalar::Int16: r = {INT16_MIN, INT16_MAX}; return true;
        case JsonScalar::UInt16: r = {0, UINT16_MAX}; return true;
        case JsonScalar::Int32: r = {INT32_MIN, INT32_MAX}; return true;
        case JsonScalar::UInt32: r = {0, UINT32_MAX}; return true;
        case JsonScalar::Int64: r = {INT64_MIN, INT64_MAX}; return true;
        case JsonScalar::UInt64: r = {0, static_cast<Wide>(UINT64_MAX)}; return true;
        default: return false;
    }
}

// The caller has already checked `v` against IntegerRangeOf for the same `s`, so these casts keep
// the value.
void StoreInteger(JsonScalar s, void* obj, Wide v) {
    switch (s) {
        case JsonScalar::Int8: *static_cast<int8_t*>(obj) = static_cast<int8_t>(v); break;
        case JsonScalar::UInt8: *static_cast<uint8_t*>(obj) = static_cast<uint8_t>(v); break;
        case JsonScalar::Int16: *static_cast<int16_t*>(obj) = static_cast<int16_t>(v); break;
        case JsonScalar::UInt16: *static_cast<uint16_t*>(obj) = static_cast<uint16_t>(v); break;
        case JsonScalar::Int32: *static_cast<int32_t*>(obj) = static_cast<int32_t>(v); break;
        case JsonScalar::UInt32: *static_cast<uint32_t*>(obj) = static_cast<uint32_t>(v); break;
        case JsonScalar::Int64: *static_cast<int64_t*>(obj) = static_cast<int64_t>(v); break;
        case JsonScalar::UInt64: *static_cast<uint64_t*>(obj) = static_cast<uint64_t>(v); break;
        default: break;
    }
}

// Nearest integer, halves to even, when it lies within 64-bit reach.
bool WideFromDouble(double d, Wide& out) {
    // NaN and the infinities have no integer; they must be turned away before the casts below,
    // which would be undefined for them.
    if (!std::isfinite(d)) return false;
    const double r = std::nearbyint(d);
    // Both bounds are powers of two and exact as doubles: -2^63 is allowed, 2^64 is not. The
    // largest 64-bit values themselves can't serve as bounds, since as doubles they round up to
    // the next power of two.
    if (r < -9223372036854775808.0 || r >= 18446744073709551616.0) return false;
    // Negative values go through int64_t and the rest through uint64_t, because values from 2^63
    // up fit only the unsigned type. 2.5 has become 2 by now, and 3.5 has become 4.
    out = r < 0 ? static_cast<Wide>(static_cast<int64_t>(r)) : static_cast<Wide>(static_cast<uint64_t>(r));
    return true;
}

// Signed parsing comes first and covers negative numbers; the unsigned attempt is for values above
// Int64's range, such as 18446744073709551615.
bool WideFromText(std::string_view text, Wide& out) {
    text = Trim(text);
    int64_t i = 0;
    if (JsonNumberFormat::ParseInt64(text, i)) {
        out = i;
        return true;
    }
    uint64_t u = 0;
    if (JsonNumberFormat::ParseUInt64(text, u)) {
        out = static_cast<Wide>(u);
        return true;
    }
    return false;
}

// What is known of an object marked "$id". References look it up by id, and its Complete frame
// closes it when its members are done.
struct Defined {
    const TypeInfo* type = nullptr;
    void* object = nullptr;
    std::shared_ptr<void> owner;  // empty for an object held in place by its container
    bool open = true;             // its members are still being read
    std::size_t start = 0;        // the build count when it was defined
    std::size_t weight = 0;       // what reading it built, once complete
};

// What one text may build, per byte of it: a "$ref" into a value slot copies its object,
// so without a bound a small text could nest copies of copies into gigabytes.
constexpr std::size_t kBuiltPerTextByte = 16;

// Reserved members found in one JSON object. Presence has its own flags because node 0 is a valid
// id, that of the root.
struct Reserved {
    bool ref = false, type = false, content = false, id = false;
    Node refNode = 0, typeNode = 0, contentNode = 0, idNode = 0;
};

// Plain data, pushed and popped for every record, list and dictionary read: what a frame
// builds on the side (a key, a property's value) is owned by `keepAlive_`.
struct Frame {
    // Value is a value still to be looked at; the next four step through a container. WriteBack
    // hands a finished temporary to a property, and Complete closes an "$id" object.
    enum class Kind : uint8_t { Value, Record, List, DictObject, DictPairs, WriteBack, Complete };
    Kind kind = Kind::Value;
    // Used by DictPairs: 1 while the key of the current entry is being read, 0 otherwise.
    uint8_t phase = 0;
    bool dollars = false;  // a record's object has '$' members to pass over
    Node node = 0;
    // The value belonging to the key a DictPairs frame is reading, kept until that key is
    // complete.
    Node valueNode = 0;
    uint32_t index = 0;
    uint32_t count = 0;
    uint32_t cursor = 0;  // the record member expected next
    const TypeInfo* type = nullptr;
    const JsonTypeFacts* facts = nullptr;
    void* object = nullptr;
    // When null, StepList asks the type for each element through ElementAt instead.
    char* elements = nullptr;  // lists and arrays: the first element, `stride` bytes apart
    std::size_t stride = 0;
    // A dictionary key being read, or the temporary that a WriteBack frame passes to its property.
    void* temp = nullptr;
    const engine::MemberInfo* member = nullptr;
    // Points into `ids_`; an unordered_map keeps its elements in place when it grows, so the
    // pointer outlasts further definitions.
    Defined* defined = nullptr;
};

// The state of a single read. Nesting in the text grows `stack_` on the heap, not the call stack,
// so very deep documents can be read.
class Reader {
public:
    // The limit follows from the text: 100 bytes may build up to 1600 units.
    Reader(JsonTypeCache& cache, const JsonDocument& doc, std::string_view source)
        : cache_(cache), doc_(doc), source_(source), limit_(kBuiltPerTextByte * doc.TextSize()) {
        engine::TypeRegistry& r = cache.Registry();
        int64Type_ = r.Get<int64_t>();
        uint64Type_ = r.Get<uint64_t>();
        doubleType_ = r.Get<double>();
        boolType_ = r.Get<bool>();
        stringType_ = r.Get<std::string>();
        listType_ = r.Get<std::vector<ObjectRef>>();
    }

    // Pushes the starting value and works until no frame is left. Later frames run first, so
    // anything that must wait for a value is pushed before it.
    void Run(Node node, const TypeInfo& type, void* object) {
        PushValue(node, &type, object);
        while (!stack_.empty()) {
            switch (stack_.back().kind) {
                case Frame::Kind::Value: {
                    // The fields are copied out before the pop, since `top` refers to the frame
                    // that is about to go and ProcessValue may push over its place.
                    const Frame& top = stack_.back();
                    const Node n = top.node;
                    const TypeInfo* t = top.type;
                    void* o = top.object;
                    stack_.pop_back();
                    ProcessValue(n, t, o);
                    break;
                }
                case Frame::Kind::Record: StepRecord(); break;
                case Frame::Kind::List: StepList(); break;
                case Frame::Kind::DictObject: StepDictObject(); break;
                case Frame::Kind::DictPairs: StepDictPairs(); break;
                case Frame::Kind::Complete: {
                    // This frame was pushed before those of the object's members, so reaching it
                    // means they are all done.
                    Defined& d = *stack_.back().defined;
                    d.open = false;
                    // If 10 units were built at the definition and 25 now, the object weighs 15,
                    // which is what each later copy of it is charged.
                    d.weight = built_ - d.start;
                    stack_.pop_back();
                    break;
                }
                case Frame::Kind::WriteBack: {
                    Frame& f = stack_.back();
                    // The value frame above this one has finished, so the property's setter sees
                    // the temporary with its contents read.
                    f.member->Write(f.object, f.temp);
                    stack_.pop_back();
                    break;
                }
            }
        }
    }

private:
    void PushValue(Node node, const TypeInfo* type, void* object) {
        Frame& f = stack_.emplace_back();
        f.kind = Frame::Kind::Value;
        f.node = node;
        f.type = type;
        f.object = object;
    }

    // `object` must already have its final size for a list, because the address of its first
    // element is taken here and used until the frame ends.
    void PushContainer(Frame::Kind kind, Node node, const TypeInfo* type, void* object, uint32_t count) {
        Frame& f = stack_.emplace_back();
        f.kind = kind;
        f.node = node;
        f.type = type;
        f.facts = &cache_.Facts(*type);
        f.object = object;
        f.count = count;
        if (kind == Frame::Kind::List) {
            f.elements = static_cast<char*>(type->Elements(object));
            f.stride = type->ElementStride();
        } else if (kind == Frame::Kind::Record) {
            // Lets StepRecord skip the reserved-name test for the usual object that has no '$'
            // members.
            f.dollars = doc_.DollarMemberCount(node) != 0;
        }
    }

    // Kept to the end of the read: an "$id" inside may still be referred to.
    void* KeepAlive(engine::Box box) {
        // The address is taken before the move and used afterwards: this relies on a Box leaving
        // its object where it is when the Box itself is moved.
        void* object = box.Get();
        keepAlive_.push_back(std::move(box));
        return object;
    }

    // Collects the reserved members in one pass. A repeated name makes the text invalid, so each
    // can occur at most once.
    Reserved Scan(Node node) const {
        Reserved r;
        if (doc_.KindOf(node) != JKind::Object) return r;
        // Counting down the '$' members ends the loop early: an object whose only one comes first
        // is left after a single step, however many members follow.
        uint32_t left = doc_.DollarMemberCount(node);
        const uint32_t n = doc_.Count(node);
        for (uint32_t i = 0; i < n && left != 0; ++i) {
            const std::string_view k = doc_.Key(node, i);
            if (k.empty() || k[0] != '$') continue;
            // 255 may stand for a larger number, so it isn't counted down and the whole object is
            // searched.
            if (left != 255) --left;
            const Node v = doc_.Value(node, i);
            if (k == "$ref") {
                r.ref = true;
                r.refNode = v;
            } else if (k == "$type") {
                r.type = true;
                r.typeNode = v;
            } else if (k == "$content") {
                r.content = true;
                r.contentNode = v;
            } else if (k == "$id") {
                r.id = true;
                r.idNode = v;
            }
        }
        return r;
    }

    // The integer 7 and the string "7" give the same key, so a definition and its reference may
    // write the id differently.
    std::string IdText(Node n) const {
        if (doc_.KindOf(n) == JKind::String) return std::string(doc_.String(n));
        if (doc_.KindOf(n) == JKind::Integer) return std::to_string(doc_.Integer(n));
        return {};
    }

    // Known under its id from now; complete once the frames its members push are done.
    void Define(Node idNode, const TypeInfo* type, void* object, std::shared_ptr<void> owner) {
        // A repeated id reuses the entry, and references that come later get the newer object.
        Defined& d = ids_[IdText(idNode)];
        d.type = type;
        d.object = object;
        d.owner = std::move(owner);
        d.open = true;
        // Taken after ProcessValue charged the value's own unit, so the weight covers what its
        // contents add.
        d.start = built_;
        d.weight = 0;
        // Define must be called before Fill: this frame then lies beneath those of the contents
        // and runs after them.
        Frame& f = stack_.emplace_back();
        f.kind = Frame::Kind::Complete;
        f.defined = &d;
    }

    // An object still being read has no final weight, so what it has built so far counts.
    std::size_t Weight(const Defined& d) const { return d.open ? built_ - d.start : d.weight; }

    // Counts what the text builds; past its limit the whole read fails as malformed text does.
    void Charge(std::size_t units, Node at) {
        // Callers charge before they build or copy, so an excessive read stops before the memory
        // is spent. Reaching the limit exactly is allowed.
        built_ += units;
        if (built_ > limit_) [[unlikely]] OverLimit(at);
    }

    // Building the message is kept out of line, which leaves Charge small enough to inline at its
    // many call sites.
    [[noreturn, gnu::noinline, gnu::cold]] void OverLimit(Node at) const {
        throw JsonReadException(JsonDocument::ErrorMessage(
            source_, doc_.Offset(at), "Text builds more than " + std::to_string(limit_) + " values"));
    }

    // A registered value type named by "$type"; anything else builds nothing.
    const TypeInfo* NamedType(Node typeNode) {
        // Null means the name can't be used, and the problem has been logged here; callers only
        // decide what becomes of the slot.
        if (doc_.KindOf(typeNode) != JKind::String) {
            engine::Log::Error("DuvraSerializier: \"$type\" is not a string; nothing is built for the value");
            return nullptr;
        }
        const std::string_view name = doc_.String(typeNode);
        const TypeInfo* t = FindNamed(name);
        // The slot test also refuses names of reference types: "$type" has to name something that
        // can itself be built and filled.
        if (!t || cache_.Facts(*t).slot != JsonSlot::Value) {
            engine::Log::Errorf("DuvraSerializier: \"$type\" names '{}', which is not a registered type; nothing is "
                                "built for the value",
                                name);
            return nullptr;
        }
        return t;
    }

    // A text names few types, each many times: the last ones found are kept.
    const TypeInfo* FindNamed(std::string_view name) {
        // Lengths are compared first, which settles most misses without looking at the characters.
        // A name the registry doesn't know is remembered too, with a null type.
        for (const NamedEntry& e : named_) {
            if (e.name.size() == name.size() && e.name == name) return e.type;
        }
        const TypeInfo* t = cache_.Registry().Find(name);
        named_[namedNext_] = {name, t};
        // The index wraps from 7 to 0, so the entry replaced is the one stored longest ago.
        namedNext_ = (namedNext_ + 1) % kNamed;
        return t;
    }

    // The type of an untyped value that carries no "$type".
    const TypeInfo* InferredType(Node n) {
        switch (doc_.KindOf(n)) {
            case JKind::Null: return nullptr;
            case JKind::Boolean: return boolType_;
            case JKind::Integer: return int64Type_;
            case JKind::UInteger: return uint64Type_;
            case JKind::Double: return doubleType_;
            case JKind::String: return stringType_;
            // An array becomes a vector of ObjectRef, whose elements come back here one by one for
            // types of their own.
            case JKind::Array: return listType_;
            case JKind::Object:
                engine::Log::Warning("DuvraSerializier: an untyped object without \"$type\" cannot be built; it is "
                                     "read as null");
                return nullptr;
        }
        return nullptr;
    }

    // Only logs: the callers write nothing to the target on a mismatch, and the read goes on with
    // the next value.
    void Mismatch(Node n, const TypeInfo& type) const {
        engine::Log::Warningf("DuvraSerializier: a JSON {} cannot be read as '{}'; the value is skipped",
                              KindName(doc_.KindOf(n)), type.FullName());
    }

    // Handles one value: first the reserved members, then the slot's way of holding an object, and
    // finally Fill for the contents.
    void ProcessValue(Node node, const TypeInfo* type, void* obj) {
        Charge(1, node);
        const JsonTypeFacts& facts = cache_.Facts(*type);
        const Reserved r = Scan(node);
        // A "$ref" decides the value alone; other members of the same object are not looked at.
        if (r.ref) {
            AssignReference(facts, obj, node, r.refNode);
            return;
        }
        // "$content" lets a value that isn't an object carry an id or type:
        // {"$id":"1","$content":[1,2]} fills a list from the inner array.
        const Node content = r.content ? r.contentNode : node;
        if (facts.slot == JsonSlot::Object) {
            auto& ref = *static_cast<ObjectRef*>(obj);
            // An untyped slot gets its type from "$type", or failing that from the kind of JSON
            // value. Without a type, the slot is set to an empty reference.
            const TypeInfo* build = r.type ? NamedType(r.typeNode) : InferredType(content);
            ref = build ? ObjectRef::Create(*build) : ObjectRef();
            if (!ref) return;
            // Registered before the members are read, so that a "$ref" inside them can already
            // find this object.
            if (r.id) Define(r.idNode, build, ref.Get(), ref.Owner());
            Fill(content, build, ref.Get());
            return;
        }
        if (facts.slot == JsonSlot::Shared) {
            if (doc_.KindOf(content) == JKind::Null) {
                facts.shared->reset(obj);
                return;
            }
            const TypeInfo* build = facts.pointee;
            if (r.type) {
                const TypeInfo* named = NamedType(r.typeNode);
                // An unusable type name leaves the pointer as it was; only a JSON null resets it.
                if (!named) return;
                // A registered type that doesn't derive from the declared one is passed over, and
                // the declared type is built instead.
                if (named->IsAssignableTo(*facts.pointee)) build = named;
            }
            if (!build->CanCreate()) {
                engine::Log::Errorf("DuvraSerializier: '{}' cannot be built without a \"$type\" naming a concrete "
                                    "type; the value is skipped",
                                    build->FullName());
                return;
            }
            // An object that owns no others is freed without the release queue, in one allocation
            // with its count; past the first few of a read, carved with the others (a read of a
            // few keeps no block for them).
            std::shared_ptr<void> made;
            if (cache_.Facts(*build).mayOwnObjects) {
                made = ObjectRef::CreateShared(*build);
            } else {
                // The count is raised before the test: objects 1 to 16 are allocated singly, and
                // the arena is used from the 17th on.
                made = build->CreateShared(++plainShared_ > kAloneShared ? &arena_ : nullptr);
            }
            if (!made) return;
            // The raw address is saved because `made` is moved into the slot before the contents
            // are filled.
            void* const object = made.get();
            if (r.id) Define(r.idNode, build, object, made);
            // The slot gets the address of its declared base within the object, which can differ
            // from the object's own, while the shared count covers the whole object.
            facts.shared->assign(obj, std::move(made), build->UpcastTo(object, *facts.pointee));
            Fill(content, build, object);
            return;
        }
        if (type->Kind() == TypeKind::Nullable) {
            if (doc_.KindOf(content) == JKind::Null) {
                type->ResetValue(obj);
                return;
            }
            // Passes on `node` and not `content`, so that "$id", "$type" and "$content" are
            // handled when the inner value is processed.
            PushValue(node, type->ElementType(), type->Emplace(obj));
            return;
        }
        // For a value held in place the name only has to be usable; the slot's own type is the one
        // that gets filled.
        if (r.type && !NamedType(r.typeNode)) return;
        // No owner is given because the container holds the object; EnsureOwner makes one if a
        // reference slot asks for it.
        if (r.id) Define(r.idNode, type, obj, nullptr);
        Fill(content, type, obj);
    }

    // An object held in place gets a shared copy the first time a reference slot wants it.
    bool EnsureOwner(Defined& d, Node at) {
        if (d.owner) return true;
        // The copy counts like anything else the text builds, and is charged before it is made.
        Charge(Weight(d), at);
        ObjectRef copy = ObjectRef::Create(*d.type);
        if (!copy || !d.type->CopyValue(copy.Get(), d.object)) return false;
        // The entry now stands for the copy, so further reference slots share that one and no
        // second copy is made.
        d.object = copy.Get();
        d.owner = copy.Owner();
        return true;
    }

    void AssignReference(const JsonTypeFacts& facts, void* obj, Node node, Node refNode) {
        const std::string id = IdText(refNode);
        auto it = ids_.find(id);
        // Definitions are recorded in reading order, so a reference that precedes its object in
        // the text ends here.
        if (it == ids_.end()) {
            throw JsonReadException(
                "Internal Deserialization Error - Object definition has not been encountered for object with id=" +
                id + "; an object is defined by its first occurrence (with \"$id\"), which must come before any "
                     "\"$ref\" to it");
        }
        Defined& d = it->second;
        const TypeInfo* type = facts.type;
        switch (facts.slot) {
            case JsonSlot::Object: {
                // A reference into an object still being read would make it own itself; a
                // copy of an object held in place is owned by nothing else.
                const bool back = d.open && d.owner;
                // `back` is worked out before this call because EnsureOwner fills in the owner it
                // tests.
                if (!EnsureOwner(d, node)) return;
                *static_cast<ObjectRef*>(obj) = back ? ObjectRef::BackReference(d.type, d.owner, d.object)
                                                     : ObjectRef(d.type, std::shared_ptr<void>(d.owner, d.object));
                return;
            }
            case JsonSlot::Shared:
                // Checked before EnsureOwner, so that an unsuitable type doesn't cost a copy.
                if (!d.type->IsAssignableTo(*facts.pointee)) {
                    engine::Log::Warningf("DuvraSerializier: \"$ref\" {} is a '{}', which cannot stand for '{}'", id,
                                          d.type->FullName(), facts.pointee->FullName());
                    return;
                }
                if (!EnsureOwner(d, node)) return;
                facts.shared->assign(obj, d.owner, d.type->UpcastTo(d.object, *facts.pointee));
                return;
            case JsonSlot::Value: break;
        }
        // A value slot receives a copy, and for a nullable the copy goes into its inner value,
        // which has to exist first.
        if (type->Kind() == TypeKind::Nullable) {
            obj = type->Emplace(obj);
            type = type->ElementType();
        }
        // The reference names the very object in this slot, so there is nothing to copy.
        if (d.object == obj) return;
        if (!d.type->IsAssignableTo(*type)) {
            engine::Log::Warningf("DuvraSerializier: \"$ref\" {} is a '{}', which cannot stand for '{}'", id,
                                  d.type->FullName(), type->FullName());
            return;
        }
        // An object that weighs 10 and is copied into three slots adds 30 units, even though each
        // "$ref" is only a few bytes of text.
        Charge(Weight(d), node);
        type->CopyValue(obj, d.type->UpcastTo(d.object, *type));
    }

    // Stores a scalar at once and pushes a frame for a container; reserved members have been dealt
    // with by the caller.
    void Fill(Node node, const TypeInfo* type, void* obj) {
        const JKind k = doc_.KindOf(node);
        switch (type->Kind()) {
            case TypeKind::Primitive:
            case TypeKind::String:
            case TypeKind::Enumeration:
                // Long strings count by their length, on top of the one unit each value costs.
                if (k == JKind::String) Charge(doc_.String(node).size(), node);
                if (!ReadScalar(cache_.Facts(*type), node, obj)) Mismatch(node, *type);
                return;
            case TypeKind::Record:
                // A null leaves a record as it is, unlike lists and dictionaries, which a null
                // empties.
                if (k == JKind::Object) {
                    PushContainer(Frame::Kind::Record, node, type, obj, doc_.Count(node));
                } else if (k != JKind::Null) {
                    Mismatch(node, *type);
                }
                return;
            case TypeKind::List:
                if (k == JKind::Null) {
                    type->Clear(obj);
                } else if (k == JKind::Array) {
                    // Sized once, so elements keep their addresses while they are read.
                    type->Resize(obj, 0);
                    // The list was emptied just before, so no element keeps contents from an
                    // earlier value.
                    type->Resize(obj, doc_.Count(node));
                    PushContainer(Frame::Kind::List, node, type, obj, doc_.Count(node));
                } else {
                    Mismatch(node, *type);
                }
                return;
            case TypeKind::Array:
                if (k == JKind::Array) {
                    // With room for 3, a text of 5 elements has its last two ignored, and a text
                    // of 2 leaves the third element untouched.
                    const auto n = static_cast<uint32_t>(std::min<std::size_t>(doc_.Count(node), type->FixedLength()));
                    PushContainer(Frame::Kind::List, node, type, obj, n);
                } else if (k != JKind::Null) {
                    Mismatch(node, *type);
                }
                return;
            case TypeKind::Dictionary:
                if (k == JKind::Null) {
                    type->Clear(obj);
                } else if (k == JKind::Object) {
                    type->Clear(obj);
                    PushContainer(Frame::Kind::DictObject, node, type, obj, doc_.Count(node));
                } else if (k == JKind::Array) {
                    type->Clear(obj);
                    // The array form, a list of {"Key":…,"Value":…} objects, allows keys that
                    // can't be written as a member name.
                    PushContainer(Frame::Kind::DictPairs, node, type, obj, doc_.Count(node));
                } else {
                    Mismatch(node, *type);
                }
                return;
            case TypeKind::KeyValuePair: {
                Node kn = 0, vn = 0;
                if (k != JKind::Object || !doc_.Find(node, "Key", kn) || !doc_.Find(node, "Value", vn)) {
                    Mismatch(node, *type);
                    return;
                }
                // The value is pushed first so that the key is read first; an "$id" in the key is
                // then known to the value.
                PushValue(vn, type->ValueType(), type->PairValue(obj));
                PushValue(kn, type->KeyType(), type->PairKey(obj));
                return;
            }
            // Reached for a nullable built behind a reference or shared pointer; ProcessValue
            // unwraps those held in place itself.
            case TypeKind::Nullable:
                if (k == JKind::Null) {
                    type->ResetValue(obj);
                } else {
                    PushValue(node, type->ElementType(), type->Emplace(obj));
                }
                return;
        }
    }

    // A scalar held in place, read without a frame: what ProcessValue and Fill do for it.
    // False for anything else, an object (it may be a "$ref" or "$content") included.
    bool ReadPlainScalar(Node n, const JsonTypeFacts& f, void* obj) {
        // The result says whether the value was dealt with, not whether it fitted: a mismatch is
        // logged and still returns true.
        if (f.slot != JsonSlot::Value || !f.plainScalar) return false;
        const JKind k = doc_.KindOf(n);
        if (k == JKind::Object) return false;
        Charge(1, n);
        if (StoreCommonNumber(f.scalar, k, n, obj)) return true;
        // Charged only when StoreCommonNumber has declined, as it never takes strings.
        if (k == JKind::String) Charge(doc_.String(n).size(), n);
        if (!ReadScalar(f, n, obj)) Mismatch(n, *f.type);
        return true;
    }

    // Most numbers of a text go to 32- and 64-bit slots: those are stored here, as ReadScalar
    // stores them. False for every other pair, which ReadScalar decides.
    bool StoreCommonNumber(JsonScalar s, JKind k, Node n, void* obj) const {
        if (k == JKind::Integer) {
            const int64_t v = doc_.Integer(n);
            switch (s) {
                case JsonScalar::Int32:
                    // Left to ReadScalar, which refuses the value too, so the usual mismatch
                    // warning is logged.
                    if (v < INT32_MIN || v > INT32_MAX) return false;
                    *static_cast<int32_t*>(obj) = static_cast<int32_t>(v);
                    return true;
                case JsonScalar::Int64: *static_cast<int64_t*>(obj) = v; return true;
                case JsonScalar::Double: *static_cast<double*>(obj) = static_cast<double>(v); return true;
                // Goes by way of double exactly as ReadScalar does; converting straight to float
                // could round some large integers differently.
                case JsonScalar::Single:
                    *static_cast<float*>(obj) = static_cast<float>(static_cast<double>(v));
                    return true;
                default: return false;
            }
        }
        // A fractional number bound for an integer slot falls through to ReadScalar, which rounds
        // it.
        if (k == JKind::Double) {
            const double d = doc_.Double(n);
            switch (s) {
                case JsonScalar::Double: *static_cast<double*>(obj) = d; return true;
                case JsonScalar::Single: *static_cast<float*>(obj) = static_cast<float>(d); return true;
                default: return false;
            }
        }
        return false;
    }

    // False means the value doesn't fit and nothing was written to `obj`.
    bool ReadScalar(const JsonTypeFacts& f, Node n, void* obj) const {
        const JKind k = doc_.KindOf(n);
        IntegerRange range{};
        if (IntegerRangeOf(f.scalar, range)) {
            Wide v = 0;
            switch (k) {
                case JKind::Integer: v = doc_.Integer(n); break;
                case JKind::UInteger: v = static_cast<Wide>(doc_.UInteger(n)); break;
                case JKind::Double:
                    // Fractions are accepted and rounded, so 3.7 is stored as 4.
                    if (!WideFromDouble(doc_.Double(n), v)) return false;
                    break;
                case JKind::String:
                    // Integers may also be written as strings; " 12 " gives 12, but "1.5" is
                    // refused.
                    if (!WideFromText(doc_.String(n), v)) return false;
                    break;
                default: return false;
            }
            // One range check serves every source kind: 300 is refused for UInt8 whether it came
            // as 300, 300.2 or "300".
            if (v < range.lo || v > range.hi) return false;
            StoreInteger(f.scalar, obj, v);
            return true;
        }
        switch (f.scalar) {
            case JsonScalar::Single:
            case JsonScalar::Double: {
                double d = 0;
                if (k == JKind::Integer) {
                    d = static_cast<double>(doc_.Integer(n));
                } else if (k == JKind::UInteger) {
                    d = static_cast<double>(doc_.UInteger(n));
                } else if (k == JKind::Double) {
                    d = doc_.Double(n);
                } else {
                    // Strings are not read as floating-point values here, though ReadKeyText does
                    // parse them for dictionary keys.
                    return false;
                }
                if (f.scalar == JsonScalar::Single) {
                    *static_cast<float*>(obj) = static_cast<float>(d);
                } else {
                    *static_cast<double*>(obj) = d;
                }
                return true;
            }
            case JsonScalar::Boolean:
                if (k != JKind::Boolean) return false;
                *static_cast<bool*>(obj) = doc_.Boolean(n);
                return true;
            case JsonScalar::String:
                // A string has no null state, so null reads as the empty string.
                if (k == JKind::Null) {
                    static_cast<std::string*>(obj)->clear();
                    return true;
                }
                if (k != JKind::String) return false;
                static_cast<std::string*>(obj)->assign(doc_.String(n));
                return true;
            case JsonScalar::Enumeration: {
                int64_t v = 0;
                if (k == JKind::String) {
                    if (!ParseEnumText(*f.type, doc_.String(n), v)) return false;
                } else if (k == JKind::Integer) {
                    // The number is taken as given, without checking that the enum declares it;
                    // combined flags need this.
                    v = doc_.Integer(n);
                } else {
                    return false;
                }
                f.type->EnumFromInteger(obj, v);
                return true;
            }
            default: return false;
        }
    }

    // Dictionary keys written as member names.
    bool ReadKeyText(const TypeInfo& keyType, std::string_view text, void* obj) {
        const JsonTypeFacts& f = cache_.Facts(keyType);
        IntegerRange range{};
        if (IntegerRangeOf(f.scalar, range)) {
            Wide v = 0;
            if (!WideFromText(text, v) || v < range.lo || v > range.hi) return false;
            StoreInteger(f.scalar, obj, v);
            return true;
        }
        switch (f.scalar) {
            case JsonScalar::String: static_cast<std::string*>(obj)->assign(text); return true;
            case JsonScalar::Enumeration: {
                int64_t v = 0;
                if (!ParseEnumText(keyType, text, v)) return false;
                keyType.EnumFromInteger(obj, v);
                return true;
            }
            case JsonScalar::Single:
            case JsonScalar::Double: {
                double d = 0;
                if (!JsonNumberFormat::ParseDouble(Trim(text), d)) return false;
                if (f.scalar == JsonScalar::Single) {
                    *static_cast<float*>(obj) = static_cast<float>(d);
                } else {
                    *static_cast<double*>(obj) = d;
                }
                return true;
            }
            case JsonScalar::Boolean:
                // Must match exactly: neither other capitals nor surrounding spaces are accepted,
                // while numeric keys are trimmed.
                if (text != "true" && text != "false") return false;
                *static_cast<bool*>(obj) = text == "true";
                return true;
            default: return false;
        }
    }

    // Runs through plain scalar fields in one go and returns as soon as a member may have pushed
    // frames; the next call carries on from `index`.
    void StepRecord() {
        Frame& f = stack_.back();
        while (f.index < f.count) {
            // Advanced before the member is handled, so that resuming doesn't read it again.
            const uint32_t i = f.index++;
            const std::string_view key = doc_.Key(f.node, i);
            if (f.dollars && IsReservedName(key)) continue;
            const int32_t index = JsonTypeCache::MemberIndex(*f.facts, key, f.cursor);
            // Names the type doesn't have, and members that can't be written, are passed over
            // without a message.
            if (index < 0) continue;
            const engine::MemberInfo* m = f.facts->members[static_cast<std::size_t>(index)];
            if (!m->CanWrite()) continue;
            const TypeInfo* mt = m->Type();
            const Node v = doc_.Value(f.node, i);
            if (m->IsField()) {
                void* address = m->Address(f.object);
                if (!address) continue;
                if (ReadPlainScalar(v, cache_.MemberFacts(*f.facts, static_cast<std::size_t>(index)), address)) continue;
                ProcessValue(v, mt, address);  // as a pushed value frame would, next
                return;
            }
            // A property has no address to read into, so its value is built in a fresh temporary.
            // Members the text leaves out keep what Create gave them, not the property's current
            // contents.
            engine::Box temp = mt->Create();
            if (!temp) continue;
            void* const record = f.object;  // f goes stale as the stack grows
            Frame& wb = stack_.emplace_back();
            wb.kind = Frame::Kind::WriteBack;
            wb.member = m;
            wb.object = record;
            // Kept in `keepAlive_`, which leaves `stack_` alone, so `wb` is still valid here and
            // for the next line's argument.
            wb.temp = KeepAlive(std::move(temp));
            PushValue(v, mt, wb.temp);
            return;
        }
        stack_.pop_back();
    }

    // Works like StepRecord: scalars in a loop, and a return after any element that may need
    // frames of its own.
    void StepList() {
        Frame& f = stack_.back();
        while (f.index < f.count) {
            const uint32_t i = f.index++;
            // With a stride of 16, element 3 lies 48 bytes after the first.
            void* element = f.elements ? f.elements + i * f.stride : f.type->ElementAt(f.object, i);
            if (!element) continue;
            if (ReadPlainScalar(doc_.Element(f.node, i), cache_.ElementFacts(*f.facts), element)) continue;
            ProcessValue(doc_.Element(f.node, i), f.type->ElementType(), element);
            return;
        }
        stack_.pop_back();
    }

    // The value slot of a new key; nullptr when the key was already read (the first one stands).
    void* NewSlot(const TypeInfo& dict, void* obj, const void* key) {
        // Slot adds the key when it is missing, so a larger count afterwards shows that the key is
        // new. Different names can still be one key: "1" and "+1" are the same integer.
        const std::size_t before = dict.Count(obj);
        void* slot = dict.Slot(obj, key);
        if (dict.Count(obj) > before) return slot;
        engine::Log::Warningf("DuvraSerializier: a key of '{}' occurs twice; the second entry is skipped",
                              dict.FullName());
        return nullptr;
    }

    void StepDictObject() {
        Frame& f = stack_.back();
        const TypeInfo* keyType = f.type->KeyType();
        while (f.index < f.count) {
            const uint32_t i = f.index++;
            const std::string_view key = doc_.Key(f.node, i);
            // Reserved names can't be keys in this form; the array form of Key and Value objects
            // doesn't have this limit.
            if (IsReservedName(key)) continue;
            void* slot = nullptr;
            // String keys, the usual case, need neither a Box nor parsing.
            if (keyType->Is<std::string>()) {
                const std::string k(key);
                slot = NewSlot(*f.type, f.object, &k);
            } else {
                engine::Box k = keyType->Create();
                if (!k || !ReadKeyText(*keyType, key, k.Get())) {
                    engine::Log::Warningf("DuvraSerializier: '{}' is not a key of '{}'; the entry is skipped", key,
                                          f.type->FullName());
                    continue;
                }
                slot = NewSlot(*f.type, f.object, k.Get());
            }
            if (!slot) continue;
            // The next key is added only after this value's frames are finished, so `slot` is
            // filled before another insertion.
            PushValue(doc_.Value(f.node, i), f.type->ValueType(), slot);
            return;
        }
        stack_.pop_back();
    }

    // Each entry takes two visits: the first pushes the key, and the second, once the key is
    // complete, finds its slot and pushes the value.
    void StepDictPairs() {
        Frame& f = stack_.back();
        if (f.phase == 1) {
            f.phase = 0;
            void* slot = NewSlot(*f.type, f.object, f.temp);
            // For a repeated key the value is dropped and the loop goes straight on to the next
            // entry.
            if (slot) {
                PushValue(f.valueNode, f.type->ValueType(), slot);
                return;
            }
        }
        while (f.index < f.count) {
            const Node e = doc_.Element(f.node, f.index++);
            Node kn = 0, vn = 0;
            if (doc_.KindOf(e) != JKind::Object || !doc_.Find(e, "Key", kn) || !doc_.Find(e, "Value", vn)) {
                Mismatch(e, *f.type);
                continue;
            }
            engine::Box key = f.type->KeyType()->Create();
            if (!key) continue;
            // Outlives the entry because the key may hold an "$id" that a later reference names.
            f.temp = KeepAlive(std::move(key));
            f.valueNode = vn;
            f.phase = 1;
            // Copied to locals because `f` may dangle once PushValue has grown the stack.
            void* target = f.temp;
            const TypeInfo* kt = f.type->KeyType();
            PushValue(kn, kt, target);
            return;
        }
        stack_.pop_back();
    }

    JsonTypeCache& cache_;
    const JsonDocument& doc_;
    // The text itself, needed only to quote an excerpt in the over-limit message.
    std::string_view source_;
    std::size_t built_ = 0;
    std::size_t limit_;
    std::vector<Frame> stack_;
    // References and pointers to its elements are held across insertions, so it can't become a
    // container that moves them.
    std::unordered_map<std::string, Defined> ids_;
    std::vector<engine::Box> keepAlive_;
    engine::SharedArena arena_;
    static constexpr std::size_t kAloneShared = 16;
    std::size_t plainShared_ = 0;  // objects made that own no others
    struct NamedEntry {
        std::string_view name;  // in the document's strings
        const TypeInfo* type = nullptr;
    };
    static constexpr std::size_t kNamed = 8;
    NamedEntry named_[kNamed];
    std::size_t namedNext_ = 0;
    // The types InferredType hands out, looked up once per read.
    const TypeInfo* int64Type_ = nullptr;
    const TypeInfo* uint64Type_ = nullptr;
    const TypeInfo* doubleType_ = nullptr;
    const TypeInfo* boolType_ = nullptr;
    const TypeInfo* stringType_ = nullptr;
    const TypeInfo* listType_ = nullptr;
};

}  // namespace

JsonObjectReader::JsonObjectReader(engine::TypeRegistry& registry, const JsonDocument& document)
    : registry_(registry), document_(document) {}

// Does nothing for an empty document or a null object. If the read throws, what was stored up to
// then stays in the object.
void JsonObjectReader::Read(JsonDocument::NodeId node, const engine::TypeInfo& type, void* object,
                            std::string_view source) {
    if (document_.Empty() || !object) return;
    // A new Reader for each call, so ids and the build count don't carry over from one read to the
    // next.
    Reader r(JsonTypeCache::For(registry_), document_, source);
    r.Run(node, type, object);
}

}  // namespace Game::GlobalComponent
