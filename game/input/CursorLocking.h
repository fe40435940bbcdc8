#pragma once
// Whether the desktop cursor is locked; the third-person preset takes mouse look then.
namespace Game::Character::Input {

class CursorLocking {
public:
    // True while the platform reports the cursor locked.
    static bool IsLocked();
    static void Lock();
    static void Unlock();
};

}  // namespace Game::Character::Input
