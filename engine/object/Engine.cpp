// The engine's own life and its public calls, which run on detail::EngineImpl.
#include "engine/object/Engine.h"

#include <stdexcept>

#include "engine/object/Objects.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/object/detail/Identity.h"

namespace engine {

using detail::EngineImpl;

// Null means no live engine. It is set as the last step of construction and cleared as the last
// step of destruction, so code running inside the EngineImpl constructor still sees null here.
Engine* Engine::current_ = nullptr;

namespace {
// Both counters belong to the process, not to an engine: a second engine created after the first
// has gone continues the numbering instead of starting again at 1.
int32_t g_nextInstanceId = 1;
uint64_t g_nextSequence = 1;
}  // namespace

namespace detail {
int32_t NextInstanceId() { return g_nextInstanceId++; }
// The callback lists and SortByExecutionOrder break ties on this number and identify an entry by
// it, so two components must not share a value. Post-increment hands out 1 first, then 2.
uint64_t NextSequence() { return g_nextSequence++; }
}  // namespace detail

// The check comes before any other work, so a refused second engine leaves current_ pointing at
// the first. Its destructor does not run after the throw, which is why the first engine stays
// reachable.
Engine::Engine(EngineOptions options) : options_(options) {
    if (current_) throw std::logic_error("only one engine may be live at a time");
    impl_ = std::make_unique<EngineImpl>(*this);
    current_ = this;
}

// Shutdown has to come first: destroying objects notifies the modules and runs OnDisable and
// OnDestroy, which may call Engine::Get(). Modules and current_ must therefore outlive it.
Engine::~Engine() {
    impl_->Shutdown();
    modules_.clear();
    // The type records are shared by successive engines, so pointers left in their live lists
    // would be met by the next engine's look-ups.
    for (ComponentTypeInfo* info : ComponentTypeInfo::All()) info->live.clear();
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) throw std::logic_error("no engine is live");
    return *current_;
}

// time_, routines_ and modules_ are references into the owner. They are declared before impl_ in
// Engine, so they are built before this object and destroyed after it.
EngineImpl::EngineImpl(Engine& owner)
    : owner_(owner), time_(owner.time_), routines_(owner.routines_), modules_(owner.modules_) {
    auto persistent = std::make_unique<Scene>();
    persistent->name_ = "DontDestroyOnLoad";
    persistent->handle_ = nextSceneHandle_++;
    persistent->loaded_ = true;
    persistent->persistent_ = true;
    // The raw pointer is taken before the move. Moving the unique_ptr transfers ownership but
    // leaves the Scene at the same address, so the pointer stays valid while scenes_ holds it.
    persistentScene_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    // Objects made before any scene load land in an untitled active scene.
    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "";
    untitled->handle_ = nextSceneHandle_++;
    untitled->loaded_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    // Held outside scenes_ and given no handle, so DestroyAllObjects does not reach it. The
    // template_ flag makes SetActive and OnParentChanged stop before any activation callback.
    templateScene_ = std::make_unique<Scene>();
    templateScene_->name_ = "Templates";
    templateScene_->template_ = true;
    // Lists and their pass copies start with room for 1024 entries, so passes and insertions do
    // not allocate until a list outgrows that; beyond it the vectors grow as usual.
    for (auto& l : lists_) l.reserve(1024);
    for (auto& l : scratch_) l.reserve(1024);
    pendingStart_.reserve(1024);
    startScratch_.reserve(1024);
}

EngineImpl::~EngineImpl() = default;

// Scene objects go first, through the full Destroy path. Templates are then marked directly,
// without OnDisable or module notices, and the second FreeDestroyed frees them. Routines are
// dropped last, once no OnDestroy from these objects can still run.
void EngineImpl::Shutdown() {
    DestroyAllObjects();
    for (auto& [name, go] : templates_) MarkDestroyed(go);
    templates_.clear();
    FreeDestroyed();
    routines_.DestroyAll();
}

// ---------------------------------------------------------------- public calls

void Engine::Step(double realDeltaSeconds) { impl_->Step(realDeltaSeconds); }
int64_t Engine::Run(PlatformBackend& backend, int64_t maxFrames) { return impl_->Run(backend, maxFrames); }

GameObject* Engine::CreateGameObject(std::string name) { return impl_->CreateGameObject(std::move(name)); }
void Engine::Destroy(Object* object, float delay) { impl_->Destroy(object, delay); }
void Engine::DestroyImmediate(Object* object) { impl_->DestroyImmediate(object); }
Object* Engine::Instantiate(Object* original, const Vector3* position, const Quaternion* rotation, Transform* parent,
                            bool worldPositionStays) {
    return impl_->Instantiate(original, position, rotation, parent, worldPositionStays);
}
void Engine::DontDestroyOnLoad(GameObject* object) { impl_->DontDestroyOnLoad(object); }
Handle<GameObject> Engine::GetTemplate(std::string_view name) { return impl_->GetTemplate(name); }
std::vector<GameObject*> Engine::BuiltTemplates() const { return impl_->BuiltTemplates(); }

Scene* Engine::ActiveScene() const { return impl_->ActiveScene(); }
Scene* Engine::PersistentScene() const { return impl_->PersistentScene(); }
Scene* Engine::SceneBeingBuilt() const { return impl_->SceneBeingBuilt(); }
void Engine::RequestLoadScene(std::string_view name) { impl_->RequestLoadScene(name); }
std::shared_ptr<AsyncOperation> Engine::RequestLoadSceneAsync(std::string_view name) {
    return impl_->RequestLoadSceneAsync(name);
}
std::vector<Scene*> Engine::LiveScenes() const { return impl_->LiveScenes(); }
bool Engine::LoadSceneNow(std::string_view name) { return impl_->LoadSceneNow(name); }

bool Engine::CountsAsActive(const GameObject* go) const { return impl_->CountsAsActive(go); }
GameObject* Engine::FindGameObject(std::string_view nameOrPath) const { return impl_->FindGameObject(nameOrPath); }

void Engine::ApplicationPause(bool paused) { impl_->ApplicationPause(paused); }
void Engine::ApplicationFocus(bool focused) { impl_->ApplicationFocus(focused); }
void Engine::Quit() { impl_->Quit(); }
bool Engine::QuitDone() const { return impl_->QuitDone(); }

size_t Engine::ObjectCount() const { return impl_->ObjectCount(); }
size_t Engine::PendingStartCount() const { return impl_->PendingStartCount(); }
size_t Engine::UpdateListSize() const { return impl_->UpdateListSize(); }
size_t Engine::InvokeCount() const { return impl_->InvokeCount(); }

}  // namespace engine
