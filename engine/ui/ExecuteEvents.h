#pragma once
// Sends an event kind to the handlers of an object (every enabled component that implements
// the interface, in component order), or to the nearest object up the hierarchy that has one.
// A handler that throws is logged and the others still run.
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class ExecuteEvents {
public:
    template <typename I>
    using EventFunction = void (*)(I& handler, BaseEventData& data);

    // True when at least one handler ran.
    template <typename I>
    static bool Execute(GameObject* target, BaseEventData& data) {
        return Execute<I>(target, data, &I::Dispatch);
    }
    template <typename I, typename F>
    static bool Execute(GameObject* target, BaseEventData& data, F&& function);

    // Runs the event on the nearest object from root up through its parents that handles it
    // and returns that object (or null).
    template <typename I>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data) {
        GameObject* handler = GetEventHandler<I>(root);
        if (handler) Execute<I>(handler, data);
        return handler;
    }

    template <typename I>
    static bool CanHandleEvent(const GameObject* go);
    // The nearest object from root up through its parents that handles the event.
    template <typename I>
    static GameObject* GetEventHandler(GameObject* root);

private:
    static bool ShouldSendTo(const Component& c);
    static void ReportException(const Component& c, const char* what);
};

template <typename I, typename F>
bool ExecuteEvents::Execute(GameObject* target, BaseEventData& data, F&& function) {
    if (!Object::IsAlive(target)) return false;
    bool handled = false;
    // By index: a handler may add components while we go.
    for (size_t i = 0; i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        if (!c || c->IsDestroyed()) continue;
        I* handler = dynamic_cast<I*>(c);
        if (!handler || !ShouldSendTo(*c)) continue;
        handled = true;
        try {
            function(*handler, data);
        } catch (const std::exception& e) {
            ReportException(*c, e.what());
        }
    }
    return handled;
}

template <typename I>
bool ExecuteEvents::CanHandleEvent(const GameObject* go) {
    if (!Object::IsAlive(go)) return false;
    for (const auto& c : go->Components())
        if (c && !c->IsDestroyed() && dynamic_cast<I*>(c.get()) && ShouldSendTo(*c)) return true;
    return false;
}

template <typename I>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
    if (!Object::IsAlive(root)) return nullptr;
    for (Transform* t = root->GetTransform(); t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        if (CanHandleEvent<I>(go)) return go;
    }
    return nullptr;
}

}  // namespace engine
