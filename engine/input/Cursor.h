#pragma once
// Cursor lock and visibility as game code asks for them; the window back end applies them.
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool Visible();
    static void SetVisible(bool visible);
    static void Reset();  // unlocked and visible
};

}  // namespace engine
