#pragma once
// The ways a manager is reached, one small template each; a manager holds one as a static
// member and its accessor forwards to it.
//   SceneSlot<T>           a scene singleton's slot, taken when the component is created;
//                          Require() throws "<Class> is not initialized" when it is empty.
//   FoundByType<T>         a slot that, when empty, looks for the first T in the scene.
//   PersistentSingleton<T> created on first use and kept across scene loads; a second copy
//                          destroys its own object.
//   PlainSingleton<T>      a plain object created on first use.
// Every slot is process-wide state; ProcessState::ResetAll() empties them all (tests call it
// between cases).
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Objects.h"
#include "game/core/NotInitializedException.h"

namespace Game::GlobalComponent {

// Process-wide state that must start afresh: each piece enlists itself when it is made.
class ProcessState {
public:
    static void ResetAll();
    virtual void Reset() = 0;

protected:
    ProcessState();
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

private:
    ProcessState* next_ = nullptr;
};

template <typename T>
class SceneSlot : public ProcessState {
public:
    explicit SceneSlot(std::string_view className) : className_(className) {}

    T* Get() const { return handle_.Get(); }
    T& Require() const {
        if (T* t = handle_.Get()) return *t;
        throw NotInitializedException(className_);
    }
    // The first comer keeps the slot; true when self holds it.
    bool Claim(T* self) {
        if (!handle_.Get()) handle_ = self;
        return handle_.Get() == self;
    }
    // The newest comer takes the slot.
    void Take(T* self) { handle_ = self; }
    // Leaves the slot when self holds it.
    void Release(const T* self) {
        if (handle_.Get() == self) handle_.Reset();
    }

    // Empties the slot.
    void Reset() override { handle_.Reset(); }

protected:
    engine::Handle<T> handle_;

private:
    std::string_view className_;
};

template <typename T>
class FoundByType : public SceneSlot<T> {
public:
    using SceneSlot<T>::SceneSlot;

    // The stored one, or the first T in the running scene (then stored); none without one.
    T* Get() {
        if (T* t = this->handle_.Get()) return t;
        engine::Engine* e = engine::Engine::Current();
        T* found = e ? e->FindObjectOfType<T>() : nullptr;
        if (found) this->handle_ = found;
        return found;
    }
};

template <typename T>
class PersistentSingleton : public SceneSlot<T> {
public:
    using SceneSlot<T>::SceneSlot;

    // The kept one, or a new object of that name carrying a T (prepare adds what T needs
    // beside it before T is added).
    T& GetOrCreate(std::string_view objectName, void (*prepare)(engine::GameObject&) = nullptr) {
        if (T* t = this->handle_.Get()) return *t;
        engine::GameObject* go = engine::GameObject::Create(std::string(objectName));
        if (prepare) prepare(*go);
        T* made = go->AddComponent<T>();
        // Awake claims the slot when the object is live; an object made while a scene is staged
        // has not woken yet.
        if (T* t = this->handle_.Get()) return *t;
        this->handle_ = made;
        return *made;
    }

    // From Awake: true when self is the one kept (and now survives scene loads); a second copy
    // destroys its object and gets false.
    bool Adopt(T* self) {
        if (T* t = this->handle_.Get(); t && t != self) {
            engine::Destroy(self->GetGameObject());
            return false;
        }
        this->handle_ = self;
        engine::DontDestroyOnLoad(self->GetGameObject());
        return true;
    }
};

template <typename T>
class PlainSingleton : public ProcessState {
public:
    ~PlainSingleton() { delete object_.load(); }

    // Safe from any thread. T's constructor may be private when T befriends PlainSingleton<T>.
    T& Get() {
        if (T* t = object_.load(std::memory_order_acquire)) return *t;
        std::lock_guard guard(lock_);
        if (T* t = object_.load(std::memory_order_relaxed)) return *t;
        T* made = new T();
        object_.store(made, std::memory_order_release);
        return *made;
    }

    // Drops the object; the next use makes a new one.
    void Reset() override {
        std::lock_guard guard(lock_);
        delete object_.exchange(nullptr);
    }

private:
    std::atomic<T*> object_{nullptr};
    std::mutex lock_;
};

}  // namespace Game::GlobalComponent
