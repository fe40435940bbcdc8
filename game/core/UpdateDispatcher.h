#pragma once
// Per-frame callbacks and delayed calls for code that is not itself a component. Its object
// is made on first use and kept across scene loads.
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class UpdateDispatcher : public engine::Behaviour {
public:
    static UpdateDispatcher& instance();

    template <typename T>
    static void AddUpdateCallback(engine::BoundMethod<T> callback) {
        instance().updateAction += callback;
    }
    template <typename T>
    static void RemoveUpdateCallback(engine::BoundMethod<T> callback) {
        instance().updateAction -= callback;
    }
    // A callable; a target object makes it skipped once that object is destroyed.
    static engine::DelegateToken AddUpdateCallback(std::function<void()> callback,
                                                   const engine::Object* target = nullptr);
    static void RemoveUpdateCallback(engine::DelegateToken token);

    // Runs the callback once after delay seconds of game time; only while playing.
    static void DelayedCall(float delay, std::function<void()> callback);
    // A delayed call of 0 s: always in a later frame.
    static void AtEndOfFrame(std::function<void()> callback);

    void Update() override;
    void OnDestroy() override;

private:
    static engine::Routine Delayed(float delay, std::function<void()> callback);

    engine::Delegate<void()> updateAction;
    static Game::GlobalComponent::PersistentSingleton<UpdateDispatcher> mInstance;
};

}  // namespace Game::GlobalComponent
