#pragma once
// Slots that refer to a shared object, `std::shared_ptr<T>` members of stored records:
// the JSON layer keeps their identity ("$id" / "$ref") and their concrete type ("$type").
//
// The type registry has no pointer kind, so such a slot is registered under its own
// name ("Game.Shared`1[[" + pointee + "]]") and its operations are kept here.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/types/TypeRegistry.h"

namespace Game::GlobalComponent {

struct SharedSlotOps {
    std::type_index pointee = typeid(void);
    // The object as the pointee type; nullptr when the slot is empty.
    void* (*get)(const void* slot) = nullptr;
    // The object as its most-derived type, and that type.
    void* (*mostDerived)(const void* slot, std::type_index& dynamicType) = nullptr;
    // Points the slot at `object` (a pointee) kept alive by `owner`.
    void (*assign)(void* slot, std::shared_ptr<void> owner, void* object) = nullptr;
    void (*reset)(void* slot) = nullptr;
};

class SharedReference {
public:
    // Registers std::shared_ptr<T> for members and collections; T is registered on its own.
    template <class T>
    static void Register(engine::TypeRegistry& registry, std::string_view pointeeFullName) {
        using P = std::shared_ptr<T>;
        SharedSlotOps ops;
        ops.pointee = std::type_index(typeid(T));
        ops.get = [](const void* slot) -> void* {
            return const_cast<std::remove_cv_t<T>*>(static_cast<const P*>(slot)->get());
        };
        ops.mostDerived = [](const void* slot, std::type_index& dynamicType) -> void* {
            T* p = static_cast<const P*>(slot)->get();
            if constexpr (std::is_polymorphic_v<T>) {
                dynamicType = p ? std::type_index(typeid(*p)) : std::type_index(typeid(T));
                return const_cast<void*>(dynamic_cast<const void*>(p));
            } else {
                dynamicType = std::type_index(typeid(T));
                return p;
            }
        };
        ops.assign = [](void* slot, std::shared_ptr<void> owner, void* object) {
            *static_cast<P*>(slot) = P(std::move(owner), static_cast<T*>(object));
        };
        ops.reset = [](void* slot) { static_cast<P*>(slot)->reset(); };
        Add(std::type_index(typeid(P)), ops);
        registry.Primitive<P>("Game.Shared`1[[" + std::string(pointeeFullName) + "]]", engine::TypeKind::Record);
    }

    // nullptr when `slotType` is not a registered shared slot.
    static const SharedSlotOps* Find(std::type_index slotType);

private:
    static void Add(std::type_index slotType, const SharedSlotOps& ops);
};

}  // namespace Game::GlobalComponent
