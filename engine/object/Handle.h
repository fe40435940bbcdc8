#pragma once
// Weak handles: a slot index and a generation in one engine-wide table.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class ComponentTypeInfo;

// Raw identity of a slot; engine internals use it where a copy must not be remapped.
struct HandleId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool IsNull() const { return slot == 0; }
    uint64_t Key() const { return (uint64_t(slot) << 32) | generation; }
    friend bool operator==(HandleId a, HandleId b) { return a.slot == b.slot && a.generation == b.generation; }
};

struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t typeIndex = 0;  // component type index, 0 for game objects
};

// Process-wide table; generations keep counting across engines so a stale handle never aliases.
class HandleTable {
public:
    static HandleId Allocate(Object* object, uint32_t typeIndex);
    static void Bind(HandleId id, Object* object, uint32_t typeIndex);
    static void Release(HandleId id);  // the slot reads empty from now on
    static Object* Resolve(HandleId id) {
        if (id.slot >= slots_.size()) return nullptr;
        const HandleSlot& s = slots_[id.slot];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static uint32_t TypeIndexOf(HandleId id) { return id.slot < slots_.size() ? slots_[id.slot].typeIndex : 0; }
    static size_t LiveCount();

private:
    static std::vector<HandleSlot> slots_;
    static std::vector<uint32_t> free_;
};

// Remap of an Instantiate in progress: copies of handles into the original hierarchy
// point to their counterparts in the copy.
class HandleRemap {
public:
    void Add(HandleId from, HandleId to);
    HandleId Map(HandleId id) const;
    void Clear() { entries_.clear(); }
    void Sort();
    // Every id passed to Map from now on is appended to out (developer checks).
    void RecordInto(std::vector<HandleId>* out) { record_ = out; }
    static const HandleRemap* Active();
    static void SetActive(const HandleRemap* remap);

private:
    std::vector<std::pair<uint64_t, HandleId>> entries_;
    std::vector<HandleId>* record_ = nullptr;
};

namespace detail {
// The remap of the Instantiate in progress on this thread, if any.
inline thread_local const HandleRemap* t_activeRemap = nullptr;
}  // namespace detail
inline const HandleRemap* HandleRemap::Active() { return detail::t_activeRemap; }
inline void HandleRemap::SetActive(const HandleRemap* remap) { detail::t_activeRemap = remap; }

namespace detail {
// Resolves an object to an interface that does not derive from Object, through an
// offset recorded once per concrete type.
template <typename I>
I* InterfaceCast(Object* o, uint32_t typeIndex);
}  // namespace detail

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target);  // defined in Object.h
    explicit Handle(HandleId id) : id_(id) {}

    Handle(const Handle& o) : id_(Remapped(o.id_)) {}
    Handle& operator=(const Handle& o) {
        id_ = Remapped(o.id_);
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& o) : id_(Remapped(o.Id())) {}

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // Active in the hierarchy and, for behaviours, enabled.
    bool IsActiveAndEnabled() const;

    HandleId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    static HandleId Remapped(HandleId id) {
        const HandleRemap* r = HandleRemap::Active();
        return r ? r->Map(id) : id;
    }
    HandleId id_;
};

}  // namespace engine

template <typename T>
struct std::hash<engine::Handle<T>> {
    size_t operator()(const engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>()(h.Id().Key()); }
};
template <>
struct std::hash<engine::HandleId> {
    size_t operator()(const engine::HandleId& h) const noexcept { return std::hash<uint64_t>()(h.Key()); }
};
