/*
 * Serves copies of template objects by name and reuses them after their return. Take pops a vacant
 * copy, activates it and runs its Init; ReturnToPool runs the before-return callbacks, deactivates
 * the copy, runs DeInit and puts it back on the vacant list. Taking the last vacant copy queues a
 * fill request, which AutoFill, driven from FixedUpdate, works off by at most one copy per call.
 * Both directions share the copy's Item record, whose taken, returning and use fields decide
 * whether a return still applies.
 */
#include "game/core/PoolManager.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Objects.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/core/IInitable.h"
#include "game/core/NotInitializedException.h"

namespace Game::GlobalComponent {

using engine::GameObject;
using engine::Handle;

Game::GlobalComponent::SceneSlot<PoolManager> PoolManager::instance{"PoolManager"};

PoolManager::PoolManager()
    : slowUpdateProc(this, &PoolManager::DebugDump, 10.0f), autoFillUpdateProc(this, &PoolManager::AutoFill, 0.6f) {}

// The two procs are built anew instead of copied, because they must call the methods of this
// manager and not those of the source. Pools, items and counters are left at their empty defaults.
PoolManager::PoolManager(const PoolManager& o)
    : Behaviour(o),
      IsDebug(o.IsDebug),
      slowUpdateProc(this, &PoolManager::DebugDump, 10.0f),
      autoFillUpdateProc(this, &PoolManager::AutoFill, 0.6f) {}

PoolManager::~PoolManager() = default;

PoolManager& PoolManager::Instance() {
    return instance.Require();
}

PoolManager* PoolManager::Existing() { return instance.Get(); }

void PoolManager::Awake() {
    instance.Claim(this);
}

void PoolManager::OnDestroy() {
    instance.Release(this);
}

void PoolManager::FixedUpdate() {
    slowUpdateProc.ProceedOnFixedUpdate();
    autoFillUpdateProc.ProceedOnFixedUpdate();
}

// The transparent hash lets a string_view be looked up without building a string. Pools are held
// by unique_ptr, so the returned pointer survives a rehash; Item::pool and the queued fill
// requests depend on that.
PoolManager::Pool* PoolManager::FindPool(std::string_view name) const {
    auto it = storage.find(name);
    return it == storage.end() ? nullptr : it->second.get();
}

PoolManager::Item* PoolManager::FindItem(const GameObject* object) const {
    if (!object) return nullptr;
    auto it = items.find(object->Id().Key());
    return it == items.end() ? nullptr : it->second.get();
}

const PoolManager::PoolConfig* PoolManager::FindPoolConfig(std::string_view poolName) const {
    Pool* p = FindPool(poolName);
    return p ? &p->config : nullptr;
}

int32_t PoolManager::VacantCount(std::string_view poolName) const {
    Pool* p = FindPool(poolName);
    return p ? int32_t(p->vacant.size()) : 0;
}

// Does nothing when a pool of that name exists, so it can be called before each take. The name is
// the key: a second template with the same name is served from the first one's pool.
void PoolManager::InitPoolingPrefab(GameObject* prefab, int32_t initialCount) {
    if (!engine::Object::IsAlive(prefab)) {
        engine::Log::Error("PoolManager: cannot make a pool of a missing template");
        return;
    }
    const std::string& name = prefab->Name();
    if (FindPool(name)) return;
    // Instantiated objects carry this suffix, so a copy passed by mistake is refused here instead
    // of becoming a template with its own pool.
    if (name.find("(Clone)") != std::string::npos) {
        engine::Log::Error("Prefab based objects are only allowed");
        return;
    }
    if (initialCount < 0) {
        engine::Log::Errorf("PoolManager: negative initial count {} for pool {}, using 0", initialCount, name);
        initialCount = 0;
    }
    auto pool = std::make_unique<Pool>();
    pool->name = name;
    pool->config.Prefab = prefab;
    pool->config.InitialCount = initialCount;
    // The template is scanned once here, so CallInitables can return at once for pools without
    // such components.
    for (const auto& c : prefab->Components())
        if (c && !c->IsDestroyed() && dynamic_cast<IInitable*>(c.get()))
            pool->config.InitableComponents.push_back(&c->TypeInfo());

    GameObject* wrapper = GameObject::Create(name + "_Pool");
    wrapper->GetTransform()->SetParent(GetTransform(), false);
    wrapper->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
    pool->config.wrapper = wrapper;

    // The reference is taken before the move, which leaves the unique_ptr empty while the Pool
    // itself stays where it is.
    Pool& p = *pool;
    storage.emplace(name, std::move(pool));
    p.vacant.reserve(size_t(initialCount));
    for (int32_t i = 0; i < initialCount; ++i)
        if (GameObject* copy = CreateCopy(p)) p.vacant.push_back(copy);
}

// Makes one inactive copy under the pool's holder and registers it in items, but does not put it
// on the vacant list; that is up to the caller. Without a registered Item the copy could be
// neither returned nor traced to its template.
GameObject* PoolManager::CreateCopy(Pool& pool) {
    GameObject* prefab = pool.config.Prefab.Get();
    GameObject* wrapper = pool.config.wrapper.Get();
    if (!prefab || !wrapper) {
        engine::Log::Errorf("PoolManager: the template or holder of pool {} is gone", pool.name);
        return nullptr;
    }
    GameObject* copy = engine::Instantiate(prefab, engine::Vector3::Zero(), engine::Quaternion::Identity(),
                                           wrapper->GetTransform());
    if (!copy) return nullptr;
    copy->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
    copy->SetActive(false);
    auto item = std::make_unique<Item>();
    item->object = copy;
    item->pool = &pool;
    items[copy->Id().Key()] = std::move(item);
    ++TotalItemsCount;
    return copy;
}

// Adds at most one vacant copy and returns how many were added. With a limit of 100, 40 vacant and
// 59 in use give 40 + 59 + 1 = 100 and a copy is made; with 60 in use the sum is 101 and nothing
// happens. The warning is kept for the case where the copies in use alone reach the limit.
int32_t PoolManager::FillStep(Pool& pool) {
    const int32_t vacant = int32_t(pool.vacant.size());
    const int32_t inUse = pool.config.itemsInUse;
    const int32_t limit = pool.config.MaximumCount;
    if (inUse >= limit) {
        engine::Log::Warningf("PoolManager: pool, named {0} exceed maximum object count {1}", pool.name, limit);
        return 0;
    }
    if (vacant + inUse + 1 > limit) return 0;
    GameObject* copy = CreateCopy(pool);
    if (!copy) return 0;
    pool.vacant.push_back(copy);
    return 1;
}

// Creating at most one copy per call spreads the cost of instantiation over time. The loop repeats
// only after dropping requests that cannot be served.
void PoolManager::AutoFill() {
    while (!fillRequests.empty()) {
        PoolFillRequest& request = fillRequests.front();
        Pool* pool = nullptr;
        for (auto& [name, p] : storage)
            if (&p->config == request.Config) pool = p.get();
        auto full = [](const Pool& p) {
            return int32_t(p.vacant.size()) + p.config.itemsInUse >= p.config.MaximumCount;
        };
        // A pool at its limit never grows again (copies are not destroyed): its requests
        // would block every request behind them, so they all go, and the next one is served.
        if (!pool || full(*pool)) {
            if (pool && pool->config.itemsInUse >= pool->config.MaximumCount) FillStep(*pool);  // the warning
            // The pointer is copied out first because erase_if moves the elements that request
            // refers to.
            PoolConfig* config = request.Config;
            std::erase_if(fillRequests, [config](const PoolFillRequest& r) { return r.Config == config; });
            continue;
        }
        // A request for 3 copies thus takes three successful calls, going 3, 2, 1, 0, and is
        // erased on the last one.
        request.ToFillCount -= FillStep(*pool);
        if (request.ToFillCount <= 0) fillRequests.erase(fillRequests.begin());
        return;
    }
}

void PoolManager::CallInitables(GameObject* copy, const PoolConfig& config, bool init) {
    if (config.InitableComponents.empty()) return;
    // Indexed walk: Init may add components. Each component is called once, even when the
    // template holds several of its type.
    const auto& comps = copy->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        engine::Component* c = comps[i].get();
        if (!c || c->IsDestroyed()) continue;
        const engine::ComponentTypeInfo* type = &c->TypeInfo();
        // Only types found on the template are called, so a component of another type added to the
        // copy later gets neither Init nor DeInit.
        if (std::find(config.InitableComponents.begin(), config.InitableComponents.end(), type) ==
            config.InitableComponents.end())
            continue;
        auto* initable = dynamic_cast<IInitable*>(c);
        if (!initable) continue;
        if (init) initable->Init();
        else initable->DeInit();
    }
}

GameObject* PoolManager::GetFromPool(GameObject* prefab) {
    return GetFromPool(prefab, engine::Vector3::Zero(), engine::Quaternion::Identity());
}

GameObject* PoolManager::GetFromPool(GameObject* prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    if (!engine::Object::IsAlive(prefab)) {
        engine::Log::Error("PoolManager: cannot take a copy of a missing template");
        return nullptr;
    }
    // The first take of a template makes its pool with two copies; later calls find the pool and
    // return. If the template is refused, no pool is found and Take logs the failure and returns
    // null.
    InitPoolingPrefab(prefab, 2);
    const std::string& name = prefab->Name();
    return Take(FindPool(name), name, position, rotation);
}

// Differs from GetFromPool only in that it never makes a pool. Init still runs on the copy, since
// Take handles both paths.
GameObject* PoolManager::GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                                                const engine::Quaternion& rotation) {
    return Take(FindPool(poolName), poolName, position, rotation);
}

GameObject* PoolManager::Take(Pool* pool, std::string_view name, const engine::Vector3& position,
                              const engine::Quaternion& rotation) {
    if (!pool) {
        engine::Log::Errorf("No such pool named {}", name);
        return nullptr;
    }
    auto& vacant = pool->vacant;
    // Copies destroyed by someone else are dropped from the vacant list.
    while (!vacant.empty() && !vacant.back().Get()) vacant.pop_back();
    // An empty pool grows by one copy on the spot, so the caller need not wait for AutoFill. If
    // the limit prevents that, the take fails with null.
    if (vacant.empty()) FillStep(*pool);
    if (vacant.empty()) {
        engine::Log::Errorf("No such pool named {}", name);
        return nullptr;
    }
    GameObject* copy = vacant.back().Get();
    Item* item = FindItem(copy);
    engine::Transform* t = copy->GetTransform();
    // The copy is detached and placed while still inactive, so code that runs on activation and in
    // Init already sees the final position and rotation.
    t->SetParent(nullptr, false);
    t->SetPosition(position);
    t->SetRotation(rotation);

    item->taken = true;
    // A new number for each take makes delayed returns from earlier uses recognisable as outdated.
    ++item->use;
    activeItems.push_back(copy);
    if (IsDebug) item->takenTime = engine::Time::TimeSinceLevelLoad();

    // The copy leaves the vacant list before it is activated, so a nested take from the same pool
    // during activation or Init cannot get the same copy.
    vacant.pop_back();
    // With two copies, the first take leaves one and queues nothing; the second leaves none and
    // asks for three more. A further take before AutoFill runs makes its own copy and queues
    // another request, so one pool can have several waiting.
    if (vacant.empty()) fillRequests.push_back(PoolFillRequest{&pool->vacant, &pool->config, 3});

    ++pool->config.itemsInUse;
    copy->SetActive(true);
    CallInitables(copy, pool->config, true);
    ++ItemInUseCount;
    return copy;
}

// For an object that is not a taken copy, or whose return is already under way, nothing is changed
// and the result only tells whether it sits below the manager. A vacant copy under its holder
// therefore gives true, and the manager's own object gives false.
bool PoolManager::ReturnToPool(GameObject* object) {
    if (!engine::Object::IsAlive(object)) return false;
    Item* item = FindItem(object);
    if (!item || !item->taken || item->returning)
        return object != GetGameObject() && object->GetTransform()->IsChildOf(GetTransform());

    // The destructor clears the flag on every way out, including an exception from DeInit;
    // otherwise the copy could never be returned again.
    struct ReturningFlag {
        Item* item;
        ~ReturningFlag() { item->returning = false; }
    } flag{item};
    item->returning = true;

    // Callbacks run while the copy is still active and marked as taken, so they see it in its used
    // state. The returning flag stops them from returning it a second time.
    eventProcessor.InvokeBeforeReturnToPoolEvents(object);

    Pool& pool = *item->pool;
    object->SetActive(false);
    --pool.config.itemsInUse;
    CallInitables(object, pool.config, false);

    item->taken = false;
    // Erasing in place keeps the order of taking, which GetItemInUse promises to its callers.
    auto it = std::find(activeItems.begin(), activeItems.end(), Handle<GameObject>(object));
    if (it != activeItems.end()) activeItems.erase(it);
    // The copy becomes available only after DeInit has run, so a take made inside DeInit cannot
    // receive it half cleaned up.
    pool.vacant.push_back(object);

    if (GameObject* wrapper = pool.config.wrapper.Get()) {
        object->GetTransform()->SetParent(wrapper->GetTransform(), false);
        object->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
    }
    --ItemInUseCount;
    return true;
}

// Holds a handle and a use number instead of a pointer, as the copy may be destroyed or reused
// during the wait. A request made in use 3 ends without effect if the copy has since been returned
// and taken as use 4.
engine::Routine PoolManager::DelayedReturn(Handle<GameObject> object, uint32_t use, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    GameObject* go = object.Get();
    Item* item = FindItem(go);
    // Returned (and maybe taken again) meanwhile: this request's use is over.
    if (!item || !item->taken || item->use != use) co_return;
    ReturnToPool(go);
}

// Only a taken copy is accepted, since the request must belong to a current use. Several requests
// in one use are allowed: the first to expire returns the copy and the others then do nothing.
// True means that the wait was started, not that the copy is back.
bool PoolManager::ReturnToPoolWithDelay(GameObject* object, float seconds) {
    if (!engine::Object::IsAlive(object)) return false;
    Item* item = FindItem(object);
    if (!item || !item->taken || item->returning) return false;
    // NaN and infinity are replaced so that the wait has a definite end.
    if (!std::isfinite(seconds)) {
        engine::Log::Errorf("PoolManager: invalid return delay {} for {}, using 0", seconds, object->Name());
        seconds = 0;
    }
    return !StartRoutine(DelayedReturn(object, item->use, seconds)).IsNull();
}

// Refuses vacant copies, so a callback cannot wait there and fire in someone else's use. True is
// also the result when an equal callback was already registered.
bool PoolManager::AddBeforeReturnEvent(GameObject* object, PoolEventProcessor::PoolEvent callback) {
    if (!engine::Object::IsAlive(object)) return false;
    Item* item = FindItem(object);
    if (!item || !item->taken || item->returning) return false;
    eventProcessor.AddBeforeReturnToPoolEvent(object, std::move(callback));
    return true;
}

// Gives null for vacant copies and for objects this manager did not make, so a non-null result
// also means that the copy is in use.
GameObject* PoolManager::PrefabOf(GameObject* object) const {
    Item* item = FindItem(engine::Object::IsAlive(object) ? object : nullptr);
    if (!item || !item->taken) return nullptr;
    return item->pool->config.Prefab.Get();
}

// Refreshes DebugArray whenever IsDebug is set, but logs the list only if GameManager::ShowDebugs
// is set too. Take records the time only under IsDebug, so a copy first taken before it was
// switched on is listed with 0.
void PoolManager::DebugDump() {
    if (!IsDebug) return;
    DebugArray = activeItems;
    std::string text;
    for (const auto& h : activeItems) {
        GameObject* go = h.Get();
        Item* item = FindItem(go);
        // A copy destroyed while in use leaves a dead handle in activeItems, which is skipped
        // here.
        if (!go || !item) continue;
        text += fmt::format("{} {}\n", item->takenTime, go->ToString());
    }
    if (GameManager::ShowDebugs) engine::Log::Info(text);
}

}  // namespace Game::GlobalComponent
