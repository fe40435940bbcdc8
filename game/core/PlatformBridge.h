#pragma once
// What the core asks of the platform bridge: the review-mode decision, the start-game tracking
// point and the notice that the player leaves. The bridge installs its calls from its own file,
// so the core names no platform code; an empty call means no bridge is linked.
#include <optional>

namespace Game::GlobalComponent {

struct PlatformBridge {
    // Review mode as the platform decides it; none leaves the scene's setting alone.
    std::optional<bool> (*ReviewMode)() = nullptr;
    void (*RecordStartGame)() = nullptr;
    void (*NotifyExit)() = nullptr;

    static PlatformBridge& Current() {
        static PlatformBridge bridge;
        return bridge;
    }
};

}  // namespace Game::GlobalComponent
