#pragma once
// Multicast delegates with the engine's add / remove / invoke rules.
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <deque>
#include <vector>

#include "engine/object/Message.h"
#include "engine/object/Object.h"

namespace engine {

// A method bound to its target object; compares equal when target and method match.
template <typename T, typename... Args>
struct BoundMethod {
    T* target;
    void (T::*method)(Args...);
};

template <typename T, typename... Args>
BoundMethod<T, Args...> Bind(T* target, void (T::*method)(Args...)) { return {target, method}; }

using DelegateToken = uint64_t;

template <typename Signature>
class Delegate;

template <typename... Args>
class Delegate<void(Args...)> {
public:
    Delegate() = default;
    // Delegates held by components are not copied into clones: a copy starts empty.
    Delegate(const Delegate&) {}
    Delegate& operator=(const Delegate&) { return *this; }

    // Appends always; an entry added twice is called twice.
    template <typename T>
    Delegate& operator+=(BoundMethod<T, Args...> m) {
        entries_.push_back(MakeEntry(m));
        return *this;
    }
    template <typename T>
    void AddUnique(BoundMethod<T, Args...> m) {
        Entry e = MakeEntry(m);
        for (auto& x : entries_)
            if (!x.removed && x.Same(e)) return;
        entries_.push_back(std::move(e));
    }
    // Removes the last equal entry.
    template <typename T>
    Delegate& operator-=(BoundMethod<T, Args...> m) {
        Entry e = MakeEntry(m);
        for (size_t i = entries_.size(); i-- > 0;)
            if (!entries_[i].removed && entries_[i].Same(e)) {
                RemoveAt(i);
                break;
            }
        return *this;
    }
    void operator+=(void (*fn)(Args...)) {
        Entry e;
        e.function = fn;
        e.call = [](Entry& en, Args... a) { en.function(std::forward<Args>(a)...); };
        entries_.push_back(std::move(e));
    }
    void operator-=(void (*fn)(Args...)) {
        for (size_t i = entries_.size(); i-- > 0;)
            if (!entries_[i].removed && entries_[i].function == fn && !entries_[i].lambda) {
                RemoveAt(i);
                break;
            }
    }
    // Lambdas are removed by the token their addition returned. A target object makes
    // the entry skipped once that object is destroyed.
    DelegateToken Add(std::function<void(Args...)> fn, const Object* target = nullptr) {
        Entry e;
        e.lambda = std::move(fn);
        e.token = ++nextToken_;
        if (target) e.target = target->Id();
        e.call = [](Entry& en, Args... a) { en.lambda(std::forward<Args>(a)...); };
        entries_.push_back(std::move(e));
        return nextToken_;
    }
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, Args...> &&
                                                      !std::is_convertible_v<F, void (*)(Args...)>>>
    DelegateToken operator+=(F&& fn) {
        return Add(std::function<void(Args...)>(std::forward<F>(fn)));
    }
    void Remove(DelegateToken token) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].token == token && !entries_[i].removed) {
                RemoveAt(i);
                return;
            }
    }
    void Clear() {
        for (size_t i = entries_.size(); i-- > 0;) RemoveAt(i);
    }

    bool Empty() const {
        for (auto& e : entries_)
            if (!e.removed) return false;
        return true;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }
    explicit operator bool() const { return !Empty(); }

    // Calls the entries present when the invocation began, in order. An exception from
    // a handler stops this invocation and reaches the caller.
    void Invoke(Args... args) {
        const size_t n = entries_.size();
        const uint64_t epoch = ++epoch_;
        ++depth_;
        struct Guard {
            Delegate* d;
            ~Guard() {
                if (--d->depth_ == 0) d->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            // Removed before this invocation began: skip; removed during it: still called.
            if (e.removed && e.removedEpoch <= epoch) continue;
            if (!e.target.IsNull() && !HandleTable::Resolve(e.target)) continue;
            e.call(e, args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        HandleId target;
        void* object = nullptr;
        MethodKey method;
        void (*function)(Args...) = nullptr;
        std::function<void(Args...)> lambda;
        DelegateToken token = 0;
        void (*call)(Entry&, Args...) = nullptr;
        bool removed = false;
        uint64_t removedEpoch = 0;
        bool Same(const Entry& o) const {
            return !lambda && !o.lambda && object == o.object && target == o.target && method == o.method &&
                   function == o.function;
        }
    };

    template <typename T>
    Entry MakeEntry(BoundMethod<T, Args...> m) {
        Entry e;
        e.object = m.target;
        e.method = MethodKey::Of(m.method);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (m.target) e.target = static_cast<Object*>(m.target)->Id();
        }
        e.call = [](Entry& en, Args... a) {
            void (T::*mp)(Args...);
            std::memcpy(&mp, en.method.bytes, sizeof(mp));
            (static_cast<T*>(en.object)->*mp)(std::forward<Args>(a)...);
        };
        return e;
    }
    void RemoveAt(size_t i) {
        if (depth_ > 0) {
            entries_[i].removed = true;
            entries_[i].removedEpoch = epoch_ + 1;  // invocations begun from now on skip it
        } else {
            entries_.erase(entries_.begin() + ptrdiff_t(i));
        }
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::deque<Entry> entries_;  // stable references while handlers add entries
    uint64_t epoch_ = 0;
    int32_t depth_ = 0;
    DelegateToken nextToken_ = 0;
};

template <typename Signature>
using Event = Delegate<Signature>;

}  // namespace engine
