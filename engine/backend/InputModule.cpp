/*
 * Acts only in the input phase, starting the input frame before the desktop controls are applied.
 */
#include "engine/backend/InputModule.h"

#include "engine/input/DesktopControls.h"
#include "engine/input/Input.h"
#include "engine/object/Time.h"

namespace engine {

void InputModule::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    Input::BeginFrame(Time::UnscaledDeltaTime());
    DesktopControls::Apply();
}

}  // namespace engine
