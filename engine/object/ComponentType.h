#pragma once
// Per-component-type facts: name, execution order, copy, message table, live index.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/object/Message.h"

namespace engine {

class Component;
class Behaviour;
class RenderTexture;

// Callbacks the engine calls only on types that declare them.
enum CallbackBit : uint32_t {
    kCallFixedUpdate = 1u << 0,
    kCallUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    kCallOnGUI = 1u << 3,
    kCallOnAnimatorMove = 1u << 4,
    kCallOnAnimatorIK = 1u << 5,
    kCallOnRenderImage = 1u << 6,
};

class ComponentTypeInfo {
public:
    uint32_t index = 0;
    std::string name;  // registered type name, dotted namespace form
    int32_t executionOrder = 0;
    bool isBehaviour = false;
    size_t size = 0;  // sizeof the concrete type (developer checks walk its bytes)
    Component* (*clone)(const Component&) = nullptr;
    // Callbacks the type does not declare (CallbackBit), fixed when the type is registered.
    uint32_t missingCallbacks = 0;
    MessageTable messages;
    // Live components of exactly this type, in creation order (FindObjectsOfType).
    std::vector<Component*> live;

    static ComponentTypeInfo* ByIndex(uint32_t index);
    static const std::vector<ComponentTypeInfo*>& All();
    static ComponentTypeInfo* FindByName(std::string_view name);
    // Sets the execution order of a type by name, before or after its first use.
    static void SetExecutionOrder(std::string_view name, int32_t order);
    static ComponentTypeInfo& Create(const std::type_info& type, std::string name, int32_t order, bool behaviour,
                                     Component* (*clone)(const Component&));

    static std::string DefaultName(const std::type_info& type);
};

namespace detail {
template <typename T>
concept HasTypeName = requires { { T::TypeName() } -> std::convertible_to<std::string>; };
template <typename T>
concept HasExecutionOrder = requires { { T::ExecutionOrder } -> std::convertible_to<int>; };
template <typename T>
concept HasRegisterMessages = requires(MessageTable& t) { T::RegisterMessages(t); };

// A callback is T's own when name lookup from T stops below Behaviour: an override counts even
// when it calls the inherited version, and so does one T cannot reach from here (Behaviour's
// are public, so an unreachable one was declared by a derived class).
template <typename T>
uint32_t MissingCallbacks() {
    using B = Behaviour;
    uint32_t bits = 0;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (B::*)()>; }) bits |= kCallFixedUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), void (B::*)()>; }) bits |= kCallUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), void (B::*)()>; }) bits |= kCallLateUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnGUI), void (B::*)()>; }) bits |= kCallOnGUI;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnAnimatorMove), void (B::*)()>; })
        bits |= kCallOnAnimatorMove;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnAnimatorIK), void (B::*)(int32_t)>; })
        bits |= kCallOnAnimatorIK;
    if constexpr (requires {
                      requires std::is_same_v<decltype(&T::OnRenderImage), void (B::*)(RenderTexture*, RenderTexture*)>;
                  })
        bits |= kCallOnRenderImage;
    return bits;
}
}  // namespace detail

template <typename T>
ComponentTypeInfo& ComponentType() {
    static ComponentTypeInfo& info = [] () -> ComponentTypeInfo& {
        std::string name;
        if constexpr (detail::HasTypeName<T>) name = T::TypeName();
        else name = ComponentTypeInfo::DefaultName(typeid(T));
        int32_t order = 0;
        if constexpr (detail::HasExecutionOrder<T>) order = T::ExecutionOrder;
        Component* (*clone)(const Component&) = nullptr;
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
        ComponentTypeInfo& created =
            ComponentTypeInfo::Create(typeid(T), std::move(name), order, std::is_base_of_v<Behaviour, T>, clone);
        created.size = sizeof(T);
        if constexpr (std::is_base_of_v<Behaviour, T>) created.missingCallbacks = detail::MissingCallbacks<T>();
        if constexpr (detail::HasRegisterMessages<T>) T::RegisterMessages(created.messages);
        return created;
    }();
    return info;
}

}  // namespace engine
