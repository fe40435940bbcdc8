/*
 * Keeps the requested cursor lock and visibility in two file-wide variables that the accessors
 * read and write directly, with no call to the platform.
 */
#include "engine/input/Cursor.h"

namespace engine {
namespace {

CursorLockMode gLockState = CursorLockMode::None;
bool gVisible = true;

}  // namespace

CursorLockMode Cursor::LockState() { return gLockState; }
void Cursor::SetLockState(CursorLockMode mode) { gLockState = mode; }
bool Cursor::Visible() { return gVisible; }
void Cursor::SetVisible(bool visible) { gVisible = visible; }

void Cursor::Reset() {
    gLockState = CursorLockMode::None;
    gVisible = true;
}

}  // namespace engine
