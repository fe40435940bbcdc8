/*
 * Creates the standard modules and moves each into the engine, which owns them from then on. The
 * engine's headless option decides which renderer is created and is also passed to audio. The
 * order of the calls matters, as animation relies on being added after navigation.
 */
#include "engine/backend/DefaultModules.h"

#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/InputModule.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefsModule.h"
#include "engine/render/GlContext.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIModule.h"

namespace engine {

void InstallDefaultModules(Engine& engine) {
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<PhysicsModule>());
    {
        // Drawing and the GUI share one GL context when the run may draw (see RenderModule::CreateRenderer).
        auto render = std::make_unique<RenderModule>(RenderModule::CreateRenderer(engine.Options().headless));
        // This is read before the move below empties the pointer. A null renderer gives the GUI
        // layer no window and tells it there is no GL.
        const bool gl = !render->GetRenderer().IsNull();
        engine.AddModule(std::move(render));
        engine.AddModule(std::make_unique<ImGuiLayer>(gl ? GlContext::Window() : nullptr, gl));
    }
    engine.AddModule(std::make_unique<UIModule>());
    engine.AddModule(std::make_unique<PrefsModule>());
    engine.AddModule(std::make_unique<NavigationModule>());
    // After navigation: animators see this frame's agent poses.
    engine.AddModule(std::make_unique<AnimationModule>());
    engine.AddModule(std::make_unique<AudioModule>(engine.Options().headless));
}

}  // namespace engine
