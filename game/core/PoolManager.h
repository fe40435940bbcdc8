#pragma once
// The object pool: copies of templates are taken and returned instead of created and
// destroyed. One pool per template name; vacant copies wait inactive under a holder object.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentType.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/PoolEventProcessor.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class PoolManager : public engine::Behaviour {
public:
    struct PoolConfig {
        engine::Handle<engine::GameObject> Prefab;
        int32_t InitialCount = 2;
        int32_t MaximumCount = 100;
        // Types of the template's IInitable components, one entry per such component.
        std::vector<const engine::ComponentTypeInfo*> InitableComponents;
        engine::Handle<engine::GameObject> wrapper;
        int32_t itemsInUse = 0;

        engine::GameObject* Wrapper() const { return wrapper.Get(); }
        int32_t ItemsInUse() const { return itemsInUse; }
    };

    struct PoolFillRequest {
        std::vector<engine::Handle<engine::GameObject>>* VacantObjects = nullptr;
        PoolConfig* Config = nullptr;
        int32_t ToFillCount = 0;
    };

    PoolManager();
    // A copy is a new, empty manager with the same settings.
    PoolManager(const PoolManager& o);
    ~PoolManager() override;

    bool IsDebug = false;
    std::vector<engine::Handle<engine::GameObject>> DebugArray;
    int32_t TotalItemsCount = 0;
    int32_t ItemInUseCount = 0;

    // The scene's pool manager; throws NotInitializedException when there is none.
    static PoolManager& Instance();
    // The scene's pool manager, or none.
    static PoolManager* Existing();

    engine::GameObject* GetFromPool(engine::GameObject* prefab);
    engine::GameObject* GetFromPool(engine::GameObject* prefab, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
    template <typename T>
    T* GetFromPool(T* prefab) {
        return GetFromPool(prefab, engine::Vector3::Zero(), engine::Quaternion::Identity());
    }
    template <typename T>
    T* GetFromPool(T* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
        engine::GameObject* copy = GetFromPool(prefab ? prefab->GetGameObject() : nullptr, position, rotation);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    // The template's component T on a copy of the template object, at the origin.
    template <typename T>
    T* GetFromPool(engine::GameObject* prefab) {
        engine::GameObject* copy = GetFromPool(prefab);
        return copy ? copy->GetComponent<T>() : nullptr;
    }

    // Takes from an existing pool by name; never creates the pool.
    engine::GameObject* GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                                               const engine::Quaternion& rotation);
    template <typename T>
    T* GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                              const engine::Quaternion& rotation) {
        engine::GameObject* copy = GetFromPoolNotInitable(poolName, position, rotation);
        return copy ? copy->GetComponent<T>() : nullptr;
    }

    void InitPoolingPrefab(engine::GameObject* prefab, int32_t initialCount);
    void InitPoolingPrefab(engine::Component* prefab, int32_t initialCount) {
        InitPoolingPrefab(prefab ? prefab->GetGameObject() : nullptr, initialCount);
    }

    bool ReturnToPool(engine::GameObject* object);
    bool ReturnToPool(engine::Component* object) { return ReturnToPool(object ? object->GetGameObject() : nullptr); }
    // Returns the copy after the delay (game time), unless by then it was returned and taken
    // again: a delayed return belongs to the use during which it was asked for.
    bool ReturnToPoolWithDelay(engine::GameObject* object, float seconds);
    bool ReturnToPoolWithDelay(engine::Component* object, float seconds) {
        return ReturnToPoolWithDelay(object ? object->GetGameObject() : nullptr, seconds);
    }
    bool AddBeforeReturnEvent(engine::GameObject* object, PoolEventProcessor::PoolEvent callback);
    bool AddBeforeReturnEvent(engine::Component* object, PoolEventProcessor::PoolEvent callback) {
        return AddBeforeReturnEvent(object ? object->GetGameObject() : nullptr, std::move(callback));
    }
    engine::GameObject* PrefabOf(engine::GameObject* object) const;

    // The components T of the taken copies, in the order they were taken, until full.
    template <typename T>
    int32_t GetItemInUse(std::span<T*> items) const {
        size_t n = 0;
        for (const auto& h : activeItems) {
            if (n >= items.size()) break;
            if (engine::GameObject* go = h.Get())
                if (T* t = go->GetComponent<T>()) items[n++] = t;
        }
        return int32_t(n);
    }

    // Read-outs for tools and tests.
    const PoolConfig* FindPoolConfig(std::string_view poolName) const;
    int32_t VacantCount(std::string_view poolName) const;
    const std::vector<PoolFillRequest>& FillRequests() const { return fillRequests; }
    const PoolEventProcessor& EventProcessor() const { return eventProcessor; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    struct Pool {
        std::string name;
        PoolConfig config;
        std::vector<engine::Handle<engine::GameObject>> vacant;
    };
    struct Item {
        engine::Handle<engine::GameObject> object;
        Pool* pool = nullptr;
        uint32_t use = 0;  // counts takes; tells a delayed return's use from later ones
        float takenTime = 0;
        bool taken = false;
        bool returning = false;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };

    Pool* FindPool(std::string_view name) const;
    Item* FindItem(const engine::GameObject* object) const;
    engine::GameObject* Take(Pool* pool, std::string_view name, const engine::Vector3& position,
                             const engine::Quaternion& rotation);
    engine::GameObject* CreateCopy(Pool& pool);
    int32_t FillStep(Pool& pool);
    void AutoFill();
    void DebugDump();
    void CallInitables(engine::GameObject* copy, const PoolConfig& config, bool init);
    engine::Routine DelayedReturn(engine::Handle<engine::GameObject> object, uint32_t use, float seconds);

    std::unordered_map<std::string, std::unique_ptr<Pool>, NameHash, std::equal_to<>> storage;
    std::unordered_map<uint64_t, std::unique_ptr<Item>> items;  // every copy made, by handle
    std::vector<engine::Handle<engine::GameObject>> activeItems;
    std::vector<PoolFillRequest> fillRequests;
    PoolEventProcessor eventProcessor;
    SlowUpdateProc slowUpdateProc;
    SlowUpdateProc autoFillUpdateProc;

    static Game::GlobalComponent::SceneSlot<PoolManager> instance;
};

}  // namespace Game::GlobalComponent
