#pragma once
// Callbacks run just before a pooled copy goes back to the pool; each registration serves
// one return.
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Message.h"

namespace Game::GlobalComponent {

class PoolEventProcessor {
public:
    // Callback taking the object about to be returned. A bound method compares equal to
    // another with the same target and method and is skipped once its target is destroyed;
    // a callable never compares equal to another.
    class PoolEvent {
    public:
        PoolEvent() = default;
        PoolEvent(std::nullptr_t) {}
        template <typename T>
        PoolEvent(T* target, void (T::*method)(engine::GameObject*))
            : object_(target), method_(engine::MethodKey::Of(method)), call_(&CallMember<T>) {
            if constexpr (std::is_base_of_v<engine::Object, T>) {
                if (target) target_ = static_cast<engine::Object*>(target)->Id();
            }
            if (!target) call_ = nullptr;
        }
        PoolEvent(void (*function)(engine::GameObject*)) : function_(function) {}
        template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, engine::GameObject*> &&
                                                          !std::is_same_v<std::decay_t<F>, PoolEvent> &&
                                                          !std::is_pointer_v<std::decay_t<F>>>>
        PoolEvent(F&& callable) : callable_(std::forward<F>(callable)) {}

        // Empty, or bound to a destroyed target.
        bool IsNull() const;
        void operator()(engine::GameObject* object) const;
        bool SameAs(const PoolEvent& o) const;

    private:
        template <typename T>
        static void CallMember(void* target, const engine::MethodKey& k, engine::GameObject* go) {
            void (T::*m)(engine::GameObject*);
            std::memcpy(&m, k.bytes, sizeof(m));
            (static_cast<T*>(target)->*m)(go);
        }
        void* object_ = nullptr;
        engine::HandleId target_;
        engine::MethodKey method_;
        void (*call_)(void*, const engine::MethodKey&, engine::GameObject*) = nullptr;
        void (*function_)(engine::GameObject*) = nullptr;
        std::function<void(engine::GameObject*)> callable_;
    };

    // Adds the callback to the object's list unless an equal one is there.
    void AddBeforeReturnToPoolEvent(engine::GameObject* object, PoolEvent callback);
    // Runs the object's callbacks newest first (a failing one is logged and the next runs),
    // then empties its list. Registrations made while they run are dropped with the rest.
    void InvokeBeforeReturnToPoolEvents(engine::GameObject* object);
    size_t CountFor(const engine::GameObject* object) const;
    // Forgets an object's list (a pooled copy that was destroyed).
    void Forget(const engine::GameObject* object);

private:
    struct List {
        std::vector<PoolEvent> events;
        bool running = false;
    };
    std::unordered_map<uint64_t, List> lists_;
};

}  // namespace Game::GlobalComponent
