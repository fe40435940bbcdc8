/*
 * Prints a value by walking its type information, driven by the loop in Writer::Run. ProcessValue
 * strips references and nullables, writes scalars at once and pushes a Frame for a container; the
 * Step methods then resume the top frame, one non-scalar child at a time, until it closes.
 * Containers reached through a reference are noted in seen_ and tracked_, and get an id only when
 * met a second time. By then their text may be long written, so each records its offsets in the
 * output and Finish splices the ids in at the end.
 */
#include "game/core/JsonObjectWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "game/core/JsonNumberFormat.h"
#include "game/core/JsonTypeCache.h"
#include "game/core/ObjectRef.h"

namespace Game::GlobalComponent {
namespace {

using engine::TypeInfo;
using engine::TypeKind;

// A string-keyed dictionary holding one of these as a key is written as a list of pairs, so the
// key can't be taken for the writer's own markup.
constexpr std::string_view kReservedNames[] = {"$type", "$content", "$id", "$ref", "$version"};

// The first-character test settles ordinary keys without a search, and the empty test must come
// before it.
bool IsReservedName(std::string_view s) {
    if (s.empty() || s[0] != '$') return false;
    return std::find(std::begin(kReservedNames), std::end(kReservedNames), s) != std::end(kReservedNames);
}

// The text being written: grown by doubling, with the short pieces most of a document is
// made of (names, numbers, punctuation) copied inline rather than through a call.
class TextOut {
public:
    std::size_t size() const { return used_; }
    const char* data() const { return buf_.data(); }
    void push_back(char c) {
        Room(1);
        buf_[used_++] = c;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    // Short lengths use two fixed-size copies that may overlap instead of a loop. For n = 11 the
    // first covers bytes 0 to 7 and the second 3 to 10; for n = 6 they cover 0 to 3 and 2 to 5.
    // Neither reads or writes outside the n bytes.
    void append(const char* p, std::size_t n) {
        Room(n);
        char* d = buf_.data() + used_;
        if (n > 16) {
            std::memcpy(d, p, n);
        } else if (n >= 8) {
            uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
            std::memcpy(d, &a, 8);
            std::memcpy(d + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            std::memcpy(d, &a, 4);
            std::memcpy(d + n - 4, &b, 4);
        } else if (n > 0) {
            // Three single-byte stores cover lengths 1 to 3: n = 3 writes 0, 1, 2; n = 2 writes 0,
            // 1, 1; n = 1 writes byte 0 three times.
            d[0] = p[0];
            d[n / 2] = p[n / 2];
            d[n - 1] = p[n - 1];
        }
        used_ += n;
    }
    // Cuts the unused room off before handing the buffer over, as the string's size is larger than
    // the text until then.
    std::string Take() {
        buf_.resize(used_);
        used_ = 0;
        return std::move(buf_);
    }

private:
    void Room(std::size_t n) {
        if (buf_.size() - used_ < n) Grow(n);
    }
    // At least doubles, and leaves 256 spare bytes beyond the request, so an empty buffer asked
    // for 1 byte becomes 257. Any pointer from data() is stale afterwards.
    [[gnu::noinline]] void Grow(std::size_t n) { buf_.resize(std::max(buf_.size() * 2, used_ + n + 256)); }

    std::string buf_;  // its size is the room; the text is the first used_ bytes
    std::size_t used_ = 0;
};

template <class Out, class I>
void AppendInteger(Out& out, I value) {
    // The longest 64-bit integer takes 20 characters with its sign, so to_chars can't run out of
    // room and its error code needs no check.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

// Code point of the UTF-8 sequence at `i` and its length; invalid bytes read as U+FFFD, one at a time.
uint32_t DecodeUtf8(std::string_view t, std::size_t i, std::size_t& length) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of the text fails the checks below and becomes U+FFFD.
    auto b = [&](std::size_t k) { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u; };
    const unsigned c = b(0);
    auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return b(k) >= lo && b(k) <= hi; };
    length = 1;
    // Lead bytes C0 and C1 are left out because they could only begin overlong forms. C3 A9 gives
    // (3 << 6) | 0x29 = U+00E9.
    if (c >= 0xC2 && c <= 0xDF && cont(1)) {
        length = 2;
        return ((c & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte has a narrower range after two leads: E0 needs A0 or more, which rules
        // out overlong forms, and ED allows at most 9F, which rules out the surrogates D800 to
        // DFFF.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = c == 0xED ? 0x9F : 0xBF;
        if (cont(1, lo, hi) && cont(2)) {
            length = 3;
            return ((c & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        }
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs 90 or more to rule out overlong forms, and F4 allows at most 8F to stay within
        // U+10FFFF.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
        if (cont(1, lo, hi) && cont(2) && cont(3)) {
            length = 4;
            return ((c & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
        }
    }
    // The length is still 1 here, so the caller skips a single byte and tries again at the next
    // one.
    return 0xFFFD;
}

template <class Out>
void AppendUnit(Out& out, uint32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    const char text[6] = {'\\', 'u', hex[(unit >> 12) & 0xF], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF],
                          hex[unit & 0xF]};
    out.append(text, 6);
}

// Bytes that leave the plain run of a string value.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    for (int c = 0x80; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
    for (unsigned char c : {'"', '\\', '\a', '\b', '\f', '\n', '\r', '\t', '\0'}) t[c] = true;
    return t;
}();

template <class Out>
void AppendEscaped(Out& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t run = i;
        while (run < n && !kSpecial[static_cast<unsigned char>(text[run])]) ++run;
        // Copies the whole stretch of unmarked bytes in one go. The table is indexed through
        // unsigned char because a plain char may be signed and would give a negative index for
        // bytes from 0x80 up.
        out.append(text.data() + i, run - i);
        i = run;
        if (i >= n) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\a': out.append("\\a"); break;
                case '\b': out.append("\\b"); break;
                case '\f': out.append("\\f"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                // Zero is the one marked byte below 0x80 without a case of its own, so it is what
                // arrives here.
                default: out.append("\\0"); break;
            }
            ++i;
            continue;
        }
        std::size_t length = 1;
        const uint32_t cp = DecodeUtf8(text, i, length);
        i += length;
        if (cp >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair. U+1F600 leaves v = 0xF600, whose
            // upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            const uint32_t v = cp - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    out.push_back('"');
}

// The text of an enumeration value: its name, a comma-separated list of names for flags, or the
// number when names can't express it. A flags value of 0 has no bits to split, so it is looked up
// like a plain enumeration.
std::string EnumText(const TypeInfo& type, const void* object) {
    const int64_t v = type.EnumToInteger(object);
    if (!type.IsFlags() || v == 0) {
        if (const engine::EnumValue* e = type.FindEnumName(v)) return e->name;
        return std::to_string(v);
    }
    std::string s;
    uint64_t rest = static_cast<uint64_t>(v);
    for (const engine::EnumValue& e : type.EnumValues()) {
        const auto bits = static_cast<uint64_t>(e.value);
        // Takes a name only if all its bits are set in the value and at least one of them is still
        // unnamed. With A = 1, B = 2 and AB = 3 listed in that order, 3 gives "A,B", and AB is
        // passed over because nothing is left for it.
        if (bits == 0 || (static_cast<uint64_t>(v) & bits) != bits || (rest & bits) == 0) continue;
        if (!s.empty()) s.push_back(',');
        s += e.name;
        rest &= ~bits;
    }
    // A leftover bit without a name drops the whole list in favour of the number, so no bit is
    // lost from the text.
    return rest == 0 ? s : std::to_string(v);
}

// What Finish needs to add an "$id" to a container already written. Offsets point into the output
// as it stood before any insertion.
struct Tracked {
    enum class Shape : uint8_t { Open, Object, WrappedArray, BareArray };
    std::size_t start = 0;  // where a bare array begins
    std::size_t close = 0;  // where "$id" goes
    // Sequence numbers settle the order of insertions that fall on the same offset.
    uint32_t startSeq = 0;
    uint32_t closeSeq = 0;
    // Stays -1 until a second reference to the object is met.
    int32_t id = -1;
    Shape shape = Shape::Open;
    // Whether the object has content before its closing brace, and so whether the "$id" needs a
    // comma in front.
    bool any = false;
};

// One value on the explicit stack. A Value frame is waiting to be processed; the other kinds are
// open containers that keep their place in index or phase between steps.
struct Frame {
    enum class Kind : uint8_t { Value, Record, List, DictObject, PairList, Pair };
    Kind kind = Kind::Value;
    const TypeInfo* type = nullptr;
    const JsonTypeFacts* facts = nullptr;
    const void* object = nullptr;
    const TypeInfo* declared = nullptr;
    uint32_t index = 0;
    uint32_t count = 0;
    // Index into Writer::tracked_, or -1 for a container whose identity isn't followed.
    int32_t tracked = -1;
    int32_t levels = 0;  // JSON nesting levels it opened
    bool typeTag = false;
    bool wrapped = false;
    bool any = false;
    uint8_t phase = 0;
    const void* key = nullptr;
    const void* value = nullptr;
    engine::Box temp;  // owns a property's value while it is written
    // Pointers to a dictionary's keys and values, gathered when it is opened. They refer to the
    // dictionary's own storage, so it must not change while it is written.
    std::vector<std::pair<const void*, const void*>> entries;
};

// Objects written through a reference, by address and type: open addressing over one
// array, so remembering an object costs no allocation of its own.
class IdentityTable {
public:
    // Probes from the hashed slot until a match or an empty slot. The table is kept at most half
    // full, so an empty slot exists and the loop ends. The type is compared as well because a
    // record and its first member can share an address.
    int32_t Find(const void* object, const TypeInfo* type) const {
        if (slots_.empty()) return -1;
        for (std::size_t i = Hash(object, type) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.value < 0) return -1;
            if (s.object == object && s.type == type) return s.value;
        }
    }
    // `object` is not in the table yet.
    void Insert(const void* object, const TypeInfo* type, int32_t value) {
        // Growing before the table passes half full also covers the first insertion, when there
        // are no slots at all. With 64 slots, the 33rd object causes the move to 128.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t i = Hash(object, type) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value >= 0) continue;
            s = {object, type, value};
            ++count_;
            return;
        }
    }

private:
    struct Slot {
        const void* object = nullptr;
        const TypeInfo* type = nullptr;
        // A negative value marks an empty slot, so stored values must be zero or more.
        int32_t value = -1;
    };

    static std::size_t Hash(const void* object, const TypeInfo* type) {
        const auto a = reinterpret_cast<std::uintptr_t>(object), b = reinterpret_cast<std::uintptr_t>(type);
        // The shift brings higher bits of the product down to where the mask reads, since the low
        // bits of aligned addresses hardly vary.
        return static_cast<std::size_t>(((a ^ (b << 1)) * 0x9E3779B97F4A7C15ull) >> 20);
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        // Sizes begin at 64 and double, so they remain powers of two and the size minus one works
        // as the mask.
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        // Insert counts each entry again as it moves over. The doubled table has room for all of
        // them, so these calls don't grow it again.
        count_ = 0;
        for (const Slot& s : old) {
            if (s.value >= 0) Insert(s.object, s.type, s.value);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

struct DynamicTypeCache {
    std::type_index cpp = typeid(void);
    const TypeInfo* type = nullptr;
};

class Writer {
public:
    Writer(JsonTypeCache& cache, bool escape) : cache_(cache), escape_(escape) {}

    // Each pass either processes a waiting value or advances the top container by one step, and
    // the walk ends when the stack is empty. Nesting thus costs stack_ entries, not call depth.
    std::string Run(const TypeInfo& type, const void* object, const TypeInfo* declared) {
        PushValue(&type, object, declared, {});
        while (!stack_.empty()) {
            switch (stack_.back().kind) {
                case Frame::Kind::Value: {
                    Frame& top = stack_.back();
                    const TypeInfo* type = top.type;
                    const void* object = top.object;
                    const TypeInfo* declared = top.declared;
                    // Everything needed is taken out before the frame goes, as ProcessValue pushes
                    // onto the same stack. The Box moves too, because the object may live inside
                    // it.
                    engine::Box temp = std::move(top.temp);
                    stack_.pop_back();
                    ProcessValue(type, object, declared, std::move(temp));
                    break;
                }
                case Frame::Kind::Record: StepRecord(); break;
                case Frame::Kind::List: StepList(); break;
                case Frame::Kind::DictObject: StepDictObject(); break;
                case Frame::Kind::PairList: StepPairList(); break;
                case Frame::Kind::Pair: StepPair(); break;
            }
        }
        return Finish();
    }

private:
    void PushValue(const TypeInfo* type, const void* object, const TypeInfo* declared, engine::Box temp) {
        Frame f;
        f.kind = Frame::Kind::Value;
        f.type = type;
        f.object = object;
        f.declared = declared;
        f.temp = std::move(temp);
        stack_.push_back(std::move(f));
    }

    // The levels added here are the ones CloseArray and CloseObject take off again, so a frame's
    // levels must not change while it is open.
    void PushContainer(Frame f) {
        depth_ += f.levels;
        stack_.push_back(std::move(f));
    }

    // The registered type of an object's dynamic type; the few of one document are kept.
    const TypeInfo* DynamicType(std::type_index cpp) {
        for (const DynamicTypeCache& d : dynamicTypes_) {
            if (d.type && d.cpp == cpp) return d.type;
        }
        const TypeInfo* type = cache_.Registry().Get(cpp);
        // The four places are reused in turn. A type the registry doesn't know isn't kept and is
        // asked for again next time.
        if (type) dynamicTypes_[nextDynamic_++ % std::size(dynamicTypes_)] = {cpp, type};
        return type;
    }

    // JSON levels a value opens: a wrapped value ({"$content": ...}) one more, and an array
    // that may be referred to later one more too, as it is wrapped once it gets its "$id".
    static int32_t LevelsOf(TypeKind kind, bool typeTag, bool trackable) {
        switch (kind) {
            case TypeKind::Primitive:
            case TypeKind::String:
            case TypeKind::Enumeration: return typeTag ? 1 : 0;
            case TypeKind::Record:
            case TypeKind::KeyValuePair: return 1;
            case TypeKind::List:
            case TypeKind::Array:
            // A dictionary is charged as an array even if it turns out as a plain object, since
            // its form is chosen after the depth check.
            case TypeKind::Dictionary: return typeTag || trackable ? 2 : 1;
            case TypeKind::Nullable: break;
        }
        return 0;
    }

    // Whether a value opening `levels` more fits the reader's nesting limit; otherwise it
    // is written as null, so that every text written can be read back.
    bool Fits(int32_t levels) {
        // On failure "null" has already been written in the value's place, so a caller must add
        // nothing more for that value.
        if (depth_ + levels <= JsonObjectWriter::MaxDepth) return true;
        if (!depthReported_) {
            engine::Log::Errorf("DuvraSerializier: values nested deeper than {} levels are written as null",
                                JsonObjectWriter::MaxDepth);
            depthReported_ = true;
        }
        out_.append("null");
        return false;
    }

    // What a value frame does when popped; called directly where one would be pushed and
    // popped next. `temp` owns the value while it is written, for a property's copy.
    void ProcessValue(const TypeInfo* type, const void* obj, const TypeInfo* declared, engine::Box temp) {
        // `declared` follows the value through the unwrapping, so that the later "$type" decision
        // compares like with like.
        bool viaReference = false;
        // Unwrap references and nullables down to the value that prints.
        for (int guard = 0;; ++guard) {
            // Up to eight wrappings are followed and a ninth gives null, which also ends a chain
            // of references that leads back to itself. A reference whose object or type came out
            // null is caught here on the next round.
            if (!obj || !type || guard > 8) {
                out_.append("null");
                return;
            }
            const JsonTypeFacts& facts = cache_.Facts(*type);
            if (facts.slot == JsonSlot::Object) {
                const auto& ref = *static_cast<const ObjectRef*>(obj);
                type = ref.Type();
                obj = ref.Get();
                // This kind of reference says nothing about what it holds, so the value is left
                // untyped and will carry its "$type".
                declared = nullptr;
                viaReference = true;
                continue;
            }
            if (facts.slot == JsonSlot::Shared) {
                void* raw = facts.shared->get(obj);
                if (!raw) {
                    out_.append("null");
                    return;
                }
                std::type_index dynamic = typeid(void);
                void* mostDerived = facts.shared->mostDerived(obj, dynamic);
                const TypeInfo* actual = DynamicType(dynamic);
                // A slot declared as this very pointer type now counts as declared with the
                // pointee, so the tag is left out when the object is exactly that type. A null
                // `declared` stays null and keeps the tag.
                if (declared == type) declared = facts.pointee;
                // The concrete type is used only if it is registered and fits the pointee;
                // otherwise the object is written as the pointee. Type and address change
                // together, because a derived object and its base part may begin at different
                // addresses.
                if (actual && actual != facts.pointee && actual->IsAssignableTo(*facts.pointee)) {
                    type = actual;
                    obj = mostDerived;
                } else {
                    type = facts.pointee;
                    obj = raw;
                }
                viaReference = true;
                continue;
            }
            if (type->Kind() == TypeKind::Nullable) {
                if (!type->HasValue(obj)) {
                    out_.append("null");
                    return;
                }
                const void* inner = type->ValueOf(const_cast<void*>(obj));
                if (declared == type) declared = type->ElementType();
                type = type->ElementType();
                obj = inner;
                continue;
            }
            break;
        }

        const JsonTypeFacts& facts = cache_.Facts(*type);
        // An untyped slot gets the tag, and so does a slot whose type differs from the value's and
        // may have derived types. A Derived in a Base slot is tagged; a Base in a Base slot isn't.
        const bool typeTag = !declared || (declared != type && !declared->IsSealed());
        const TypeKind kind = type->Kind();
        // Values embedded directly in their owner are never looked up, so identity is kept just
        // for those reached through a reference.
        const bool trackable = viaReference && facts.tracked;
        if (trackable) {
            // The object is entered in the table before its children are written, so a cycle back
            // to it ends here in a "$ref" instead of running on.
            const int32_t seen = seen_.Find(obj, type);
            if (seen >= 0) {
                if (!Fits(1)) return;
                Tracked& t = tracked_[static_cast<std::size_t>(seen)];
                // Ids are handed out from 0 in the order objects are first repeated, so an object
                // referred to once has none.
                if (t.id < 0) t.id = nextId_++;
                out_.append("{\"$ref\":\"");
                AppendInteger(out_, t.id);
                out_.append("\"}");
                return;
            }
        }
        // This comes before the object is remembered: one written as null for depth must not be
        // the target of a later "$ref", and can still be written in full at a shallower place.
        if (!Fits(LevelsOf(kind, typeTag, trackable))) return;
        int32_t tracked = -1;
        if (trackable) {
            // The table stores the position the new record is about to take, so the size is read
            // before emplace_back.
            tracked = static_cast<int32_t>(tracked_.size());
            seen_.Insert(obj, type, tracked);
            tracked_.emplace_back();
        }

        Frame c;
        c.type = type;
        c.facts = &facts;
        c.object = obj;
        c.typeTag = typeTag;
        c.tracked = tracked;
        c.levels = LevelsOf(kind, typeTag, trackable);
        // The container's frame takes over a property's copy, which keeps the object alive until
        // its last child is written.
        c.temp = std::move(temp);
        switch (kind) {
            case TypeKind::Primitive:
            case TypeKind::String:
            case TypeKind::Enumeration:
                if (typeTag) out_.append("{\"$content\":");
                WriteScalar(facts, obj);
                if (typeTag) {
                    out_.append(",\"$type\":");
                    out_.append(facts.quotedName);
                    out_.push_back('}');
                }
                return;
            case TypeKind::Record:
                out_.push_back('{');
                c.kind = Frame::Kind::Record;
                PushContainer(std::move(c));
                return;
            case TypeKind::List:
            case TypeKind::Array:
                c.kind = Frame::Kind::List;
                // The count is taken once on opening, so the list must not change size while it is
                // written.
                c.count = static_cast<uint32_t>(type->Count(obj));
                OpenArray(c);
                PushContainer(std::move(c));
                return;
            case TypeKind::Dictionary: {
                bool reservedKey = false;
                const bool stringKeys = type->KeyType()->Kind() == TypeKind::String;
                type->ForEachEntry(obj, [&](const void* k, const void* v) {
                    // Entries are visited in one sweep, but writing them has to pause at each
                    // nested value, hence the list that the steps can index.
                    c.entries.emplace_back(k, v);
                    if (stringKeys && IsReservedName(*static_cast<const std::string*>(k))) reservedKey = true;
                });
                c.count = static_cast<uint32_t>(c.entries.size());
                // Keys that read as reserved names go in the pair form, which keeps them data.
                if (facts.dictionaryAsObject && !reservedKey) {
                    out_.push_back('{');
                    c.kind = Frame::Kind::DictObject;
                } else {
                    c.kind = Frame::Kind::PairList;
                    OpenArray(c);
                }
                PushContainer(std::move(c));
                return;
            }
            case TypeKind::KeyValuePair:
                out_.push_back('{');
                c.kind = Frame::Kind::Pair;
                c.key = type->PairKey(const_cast<void*>(obj));
                c.value = type->PairValue(const_cast<void*>(obj));
                PushContainer(std::move(c));
                return;
            case TypeKind::Nullable: break;
        }
        out_.append("null");
    }

    // Runs on the frame before it is pushed. A tagged array is wrapped straight away; an untagged
    // one begins bare, and Finish wraps it only if it needs an id.
    void OpenArray(Frame& c) {
        if (c.typeTag) {
            out_.append("{\"$content\":");
            c.wrapped = true;
        }
        if (c.tracked >= 0) {
            Tracked& t = tracked_[static_cast<std::size_t>(c.tracked)];
            t.start = out_.size();
            t.startSeq = seq_++;
        }
        out_.push_back('[');
    }

    // Notes where the "$id" would go: inside the wrapper's closing brace, or right after the
    // bracket of a bare array. The reference `f` is the top of the stack and dies with the pop, so
    // its levels are read first.
    void CloseArray(Frame& f) {
        out_.push_back(']');
        if (f.wrapped) {
            if (f.typeTag) {
                out_.append(",\"$type\":");
                out_.append(f.facts->quotedName);
            }
            if (f.tracked >= 0) {
                Tracked& t = tracked_[static_cast<std::size_t>(f.tracked)];
                t.shape = Tracked::Shape::WrappedArray;
                t.close = out_.size();
                t.closeSeq = seq_++;
            }
            out_.push_back('}');
        } else if (f.tracked >= 0) {
            Tracked& t = tracked_[static_cast<std::size_t>(f.tracked)];
            t.shape = Tracked::Shape::BareArray;
            t.close = out_.size();
            t.closeSeq = seq_++;
        }
        depth_ -= f.levels;
        stack_.pop_back();
    }

    // Closes records, pairs and dictionaries in object form. The "$type" comes after the members,
    // and the id's offset is taken after that, just before the brace.
    void CloseObject(Frame& f) {
        if (f.typeTag) {
            if (f.any) out_.push_back(',');
            out_.append("\"$type\":");
            out_.append(f.facts->quotedName);
            f.any = true;
        }
        if (f.tracked >= 0) {
            Tracked& t = tracked_[static_cast<std::size_t>(f.tracked)];
            t.shape = Tracked::Shape::Object;
            t.close = out_.size();
            t.closeSeq = seq_++;
            t.any = f.any;
        }
        out_.push_back('}');
        depth_ -= f.levels;
        stack_.pop_back();
    }

    // Scalar members are written in a loop; any other member ends the step. ProcessValue may push
    // a frame and move the stack's storage, which leaves `f` dangling, so nothing may touch it
    // after that call. The index has already advanced, and the next step goes on with the
    // following member.
    void StepRecord() {
        Frame& f = stack_.back();
        const JsonTypeFacts& facts = *f.facts;
        while (f.index < facts.members.size()) {
            const uint32_t i = f.index++;
            const engine::MemberInfo* m = facts.members[i];
            const TypeInfo* mt = m->Type();
            const JsonTypeFacts& mf = cache_.MemberFacts(facts, i);
            const void* child = nullptr;
            engine::Box temp;
            if (m->IsField()) {
                child = m->Address(f.object);
            } else {
                temp = mt->Create();
                // A property that can't be read is left out altogether, which is why the comma and
                // the key are written only after this point.
                if (!temp || !m->Read(f.object, temp.Get())) continue;
                child = temp.Get();
            }
            if (f.any) out_.push_back(',');
            f.any = true;
            out_.append(facts.memberKeys[i]);
            if (mf.plainScalar) {
                WriteScalar(mf, child);  // most members: no frame needed
                continue;
            }
            ProcessValue(mt, child, mt, std::move(temp));
            return;
        }
        CloseObject(f);
    }

    // Works like StepRecord, returning after each element that goes through ProcessValue. A null
    // element takes that path too and is written as null.
    void StepList() {
        Frame& f = stack_.back();
        const JsonTypeFacts& ef = cache_.ElementFacts(*f.facts);
        const TypeInfo* et = f.type->ElementType();
        while (f.index < f.count) {
            const uint32_t i = f.index++;
            if (i > 0) out_.push_back(',');
            const void* element = f.type->ElementAt(f.object, i);
            if (ef.plainScalar && element) {
                WriteScalar(ef, element);
                continue;
            }
            ProcessValue(et, element, et, {});
            return;
        }
        CloseArray(f);
    }

    // Builds the key in key_, whose storage is reused from key to key. Enumeration keys are
    // written by name, or as a quoted number if they have none.
    void AppendKey(const TypeInfo& keyType, const void* key) {
        key_.clear();
        if (keyType.Kind() == TypeKind::String) {
            AppendJsonName(key_, *static_cast<const std::string*>(key));
        } else {
            AppendJsonName(key_, EnumText(keyType, key));
        }
        key_.push_back(':');
        out_.append(key_);
    }

    void StepDictObject() {
        Frame& f = stack_.back();
        const JsonTypeFacts& vf = cache_.ValueFacts(*f.facts);
        const TypeInfo* vt = f.type->ValueType();
        while (f.index < f.count) {
            const uint32_t i = f.index++;
            if (i > 0) out_.push_back(',');
            // Tells CloseObject that a comma is needed before a "$type" or an id.
            f.any = true;
            AppendKey(*f.type->KeyType(), f.entries[i].first);
            if (vf.plainScalar) {
                WriteScalar(vf, f.entries[i].second);
                continue;
            }
            ProcessValue(vt, f.entries[i].second, vt, {});
            return;
        }
        CloseObject(f);
    }

    void StepPairList() {
        Frame& f = stack_.back();
        if (f.index < f.count) {
            const uint32_t i = f.index++;
            if (i > 0) out_.push_back(',');
            // A pair too deep for the limit is replaced by null, and the next step goes on with
            // the following one.
            if (!Fits(1)) return;
            out_.push_back('{');
            Frame p;
            p.kind = Frame::Kind::Pair;
            p.levels = 1;
            // The pair borrows the dictionary's type, from which StepPair reads the key and value
            // types. It has no tag and no tracking of its own.
            p.type = f.type;
            p.facts = f.facts;
            p.key = f.entries[i].first;
            p.value = f.entries[i].second;
            PushContainer(std::move(p));
            return;
        }
        CloseArray(f);
    }

    // Writes the key, then the value, then the closing brace, over three visits. Each phase is set
    // before PushValue, because the push may move the frame.
    void StepPair() {
        Frame& f = stack_.back();
        const TypeInfo* kt = f.type->KeyType();
        const TypeInfo* vt = f.type->ValueType();
        switch (f.phase) {
            case 0:
                f.phase = 1;
                out_.append("\"Key\":");
                PushValue(kt, f.key, kt, {});
                return;
            case 1:
                f.phase = 2;
                out_.append(",\"Value\":");
                PushValue(vt, f.value, vt, {});
                return;
            default:
                f.any = true;
                CloseObject(f);
                return;
        }
    }

    // The pointer must refer to exactly the C++ type that facts.scalar names. Values with no
    // scalar form are written as null.
    void WriteScalar(const JsonTypeFacts& facts, const void* obj) {
        switch (facts.scalar) {
            case JsonScalar::Int8: AppendInteger(out_, *static_cast<const int8_t*>(obj)); return;
            case JsonScalar::UInt8: AppendInteger(out_, *static_cast<const uint8_t*>(obj)); return;
            case JsonScalar::Int16: AppendInteger(out_, *static_cast<const int16_t*>(obj)); return;
            case JsonScalar::UInt16: AppendInteger(out_, *static_cast<const uint16_t*>(obj)); return;
            case JsonScalar::Int32: AppendInteger(out_, *static_cast<const int32_t*>(obj)); return;
            case JsonScalar::UInt32: AppendInteger(out_, *static_cast<const uint32_t*>(obj)); return;
            case JsonScalar::Int64: AppendInteger(out_, *static_cast<const int64_t*>(obj)); return;
            case JsonScalar::UInt64: AppendInteger(out_, *static_cast<const uint64_t*>(obj)); return;
            case JsonScalar::Single: {
                char text[JsonNumberFormat::kMaxText];
                out_.append(text, JsonNumberFormat::FormatSingle(*static_cast<const float*>(obj), text));
                return;
            }
            case JsonScalar::Double: {
                char text[JsonNumberFormat::kMaxText];
                out_.append(text, JsonNumberFormat::FormatDouble(*static_cast<const double*>(obj), text));
                return;
            }
            case JsonScalar::Boolean: out_.append(*static_cast<const bool*>(obj) ? "true" : "false"); return;
            case JsonScalar::String: AppendString(*static_cast<const std::string*>(obj)); return;
            case JsonScalar::Enumeration: AppendString(EnumText(*facts.type, obj)); return;
            case JsonScalar::None: break;
        }
        out_.append("null");
    }

    void AppendString(std::string_view s) {
        if (escape_) {
            AppendEscaped(out_, s);
        } else {
            out_.push_back('"');
            out_.append(s);
            out_.push_back('"');
        }
    }

    // Adds the ids that were handed out and returns the text untouched if there are none. A bare
    // array gets two pieces, one opening the wrapper and one closing it with the id.
    std::string Finish() {
        struct Insert {
            std::size_t at;
            uint32_t seq;
            std::string text;
        };
        std::vector<Insert> inserts;
        for (const Tracked& t : tracked_) {
            if (t.id < 0 || t.shape == Tracked::Shape::Open) continue;
            std::string id = "\"$id\":\"" + std::to_string(t.id) + "\"";
            switch (t.shape) {
                case Tracked::Shape::Object: inserts.push_back({t.close, t.closeSeq, (t.any ? "," : "") + id}); break;
                case Tracked::Shape::WrappedArray: inserts.push_back({t.close, t.closeSeq, "," + id}); break;
                case Tracked::Shape::BareArray:
                    inserts.push_back({t.start, t.startSeq, "{\"$content\":"});
                    inserts.push_back({t.close, t.closeSeq, "," + id + "}"});
                    break;
                case Tracked::Shape::Open: break;
            }
        }
        if (inserts.empty()) return out_.Take();
        // Equal offsets occur when an array ends where its owner does. In {"a":[1]} the array's
        // closing piece and the object's id both belong at offset 8; the array closed first, so
        // its lower number puts its piece inside the object.
        std::sort(inserts.begin(), inserts.end(), [](const Insert& a, const Insert& b) {
            return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
        std::string result;
        std::size_t extra = 0;
        for (const Insert& i : inserts) extra += i.text.size();
        result.reserve(out_.size() + extra);
        std::size_t from = 0;
        // Offsets refer to the unpatched text, so copying the stretches between them in order
        // avoids shifting anything.
        for (const Insert& i : inserts) {
            result.append(out_.data() + from, i.at - from);
            result.append(i.text);
            from = i.at;
        }
        result.append(out_.data() + from, out_.size() - from);
        return result;
    }

    JsonTypeCache& cache_;
    bool escape_;
    TextOut out_;
    std::string key_;  // a dictionary key as it is written
    std::vector<Frame> stack_;
    std::vector<Tracked> tracked_;
    IdentityTable seen_;
    DynamicTypeCache dynamicTypes_[4];
    uint32_t nextDynamic_ = 0;
    int32_t nextId_ = 0;
    int32_t depth_ = 0;
    // Counts array starts and container closes in the order they are written.
    uint32_t seq_ = 0;
    bool depthReported_ = false;
};

}  // namespace

JsonObjectWriter::JsonObjectWriter(engine::TypeRegistry& registry, bool escapeStrings)
    : registry_(registry), escapeStrings_(escapeStrings) {}

std::string JsonObjectWriter::Write(const engine::TypeInfo& type, const void* object,
                                    const engine::TypeInfo* declared) {
    // A new Writer for each call means ids begin at 0 again and no object is remembered from one
    // text to the next.
    Writer w(JsonTypeCache::For(registry_), escapeStrings_);
    return w.Run(type, object, declared);
}

void JsonObjectWriter::AppendEscapedString(std::string& out, std::string_view text) { AppendEscaped(out, text); }

}  // namespace Game::GlobalComponent
