#pragma once
// The developer debug drawing's switch (on from the start); the camera modes turn it on
// when they start.
namespace Game::Character::Utils {

class DebugDraw {
public:
    static bool Enabled() { return enabled; }
    static void SetEnabled(bool status) { enabled = status; }

private:
    static inline bool enabled = true;
};

}  // namespace Game::Character::Utils
