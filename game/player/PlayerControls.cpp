/*
 * Registers its axis and button names with Controls while enabled and, each frame, makes the
 * cursor lock follow InPlay.
 */
#include "game/player/PlayerControls.h"

#include "engine/object/Time.h"
#include "game/core/MenuPanelManager.h"
#include "game/input/Controls.h"
#include "game/input/CursorLocking.h"

namespace Game::Character {

using Input::Controls;
using Input::CursorLocking;

void PlayerControls::OnEnable() {
    for (std::string_view name : Axes) Controls::RegisterAxis(name);
    for (std::string_view name : Buttons) Controls::RegisterButton(name);
}

void PlayerControls::OnDisable() {
    for (std::string_view name : Axes) Controls::UnregisterAxis(name);
    for (std::string_view name : Buttons) Controls::UnregisterButton(name);
    // A disabled component gets no more updates to free the cursor, so a lock still held is
    // released here.
    if (CursorLocking::IsLocked()) CursorLocking::Unlock();
}

bool PlayerControls::InPlay() const {
    const GlobalComponent::MenuPanelManager* panels = Panels.Get();
    // A time scale of 0, as in a pause, counts as out of play even with the HUD open.
    if (!panels || engine::Time::TimeScale() <= 0) return false;
    const engine::GameObject* open = panels->GetCurrentPanel();
    return open && open == panels->FirstOpen.Get();
}

void PlayerControls::Update() {
    const bool play = InPlay();
    if (play && !CursorLocking::IsLocked()) CursorLocking::Lock();
    else if (!play && CursorLocking::IsLocked()) CursorLocking::Unlock();
}

}  // namespace Game::Character
