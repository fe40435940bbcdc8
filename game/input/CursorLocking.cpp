/*
 * Locks and hides the desktop cursor, or confines and shows it, keeping no state of its own:
 * IsLocked asks the engine's cursor each time.
 */
#include "game/input/CursorLocking.h"

#include "engine/input/Cursor.h"

namespace Game::Character::Input {

bool CursorLocking::IsLocked() { return engine::Cursor::LockState() == engine::CursorLockMode::Locked; }

void CursorLocking::Lock() {
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    engine::Cursor::SetVisible(false);
}

void CursorLocking::Unlock() {
    engine::Cursor::SetLockState(engine::CursorLockMode::Confined);
    engine::Cursor::SetVisible(true);
}

}  // namespace Game::Character::Input
