/*
 * Lets methods be called by name with a loosely typed argument. Add stores each method as raw
 * bytes in a MethodKey, next to a plain function that knows the real type and can turn the bytes
 * back into a member pointer. A caller looks up an entry and passes its key to its call function
 * along with the target and the argument; the result tells whether the argument fitted.
 */
#pragma once
// Methods exposed by name: SendMessage, Invoke by name, animation events, button bindings.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/object/Handle.h"

namespace engine {

class Behaviour;
class GameObject;

using MessageArg = std::variant<std::monostate, bool, int32_t, float, std::string, Handle<GameObject>>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Bytes of a member-function pointer, for equality of delegates and delayed calls.
struct MethodKey {
    unsigned char bytes[16] = {};
    template <typename M>
    static MethodKey Of(M m) {
        // Member pointers differ in size between compilers and class layouts, so one that would
        // not fit stops the build instead of being cut off.
        static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large");
        MethodKey k;
        // Bytes past sizeof(M) stay zero, which lets equality compare all 16.
        std::memcpy(k.bytes, &m, sizeof(M));
        return k;
    }
    friend bool operator==(const MethodKey& a, const MethodKey& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }
    bool IsNull() const {
        for (unsigned char b : bytes)
            if (b) return false;
        return true;
    }
};

struct MessageEntry {
    std::string name;
    MethodKey key;
    // Returns false when the argument does not fit the method's parameter.
    bool (*call)(Behaviour* target, const MethodKey& key, const MessageArg& arg) = nullptr;
};

namespace detail {
// Tries the exact type first, then the number conversions, and leaves out untouched on failure.
// The parameter type, less const and reference, must be one of the MessageArg alternatives, or
// get_if does not compile.
template <typename P>
bool ArgAs(const MessageArg& arg, std::decay_t<P>& out) {
    using D = std::decay_t<P>;
    if (auto* v = std::get_if<D>(&arg)) {
        out = *v;
        return true;
    }
    // Numbers convert between int and float as the callers of animation events expect.
    if constexpr (std::is_same_v<D, float>) {
        if (auto* i = std::get_if<int32_t>(&arg)) { out = float(*i); return true; }
    }
    if constexpr (std::is_same_v<D, int32_t>) {
        // The fraction is dropped: 2.7 becomes 2 and -2.7 becomes -2.
        if (auto* f = std::get_if<float>(&arg)) { out = int32_t(*f); return true; }
    }
    return false;
}
}  // namespace detail

class MessageTable {
public:
    template <typename T>
    void Add(std::string name, void (T::*method)()) {
        // The lambda captures nothing, so it converts to the plain function pointer in
        // MessageEntry; the method reaches it through the key instead. The cast to T is unchecked,
        // so the target must really be a T.
        Insert(std::move(name), MethodKey::Of(method), [](Behaviour* b, const MethodKey& k, const MessageArg&) {
            void (T::*m)();
            std::memcpy(&m, k.bytes, sizeof(m));
            (static_cast<T*>(b)->*m)();
            return true;
        });
    }
    template <typename T, typename P>
    void Add(std::string name, void (T::*method)(P)) {
        Insert(std::move(name), MethodKey::Of(method), [](Behaviour* b, const MethodKey& k, const MessageArg& arg) {
            void (T::*m)(P);
            std::memcpy(&m, k.bytes, sizeof(m));
            std::decay_t<P> value{};
            // A message sent without an argument still calls the method, with a value-initialized
            // parameter such as 0, false or an empty string.
            if (std::holds_alternative<std::monostate>(arg)) {
                (static_cast<T*>(b)->*m)(value);
                return true;
            }
            if (!detail::ArgAs<P>(arg, value)) return false;
            (static_cast<T*>(b)->*m)(value);
            return true;
        });
    }

    const MessageEntry* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    // Walks the whole table, since only names are hashed. A method added under two names gives
    // whichever entry comes first.
    const MessageEntry* FindByKey(const MethodKey& key) const {
        for (auto& [n, e] : byName_)
            if (e.key == key) return &e;
        return nullptr;
    }
    const auto& Entries() const { return byName_; }

private:
    void Insert(std::string name, MethodKey key, bool (*call)(Behaviour*, const MethodKey&, const MessageArg&)) {
        MessageEntry e{name, key, call};
        // Adding a name again replaces its earlier entry, so overloads cannot share one name.
        byName_[std::move(name)] = std::move(e);
    }
    // Together with equal_to<>, is_transparent lets Find look up a string_view without building a
    // string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, MessageEntry, NameHash, std::equal_to<>> byName_;
};

}  // namespace engine
