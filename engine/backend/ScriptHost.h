#pragma once
// Input scripts over the running engine: scenes, objects and screen rectangles as the scene
// holds them, and frames stepped by the caller's function.
#include <functional>
#include <string>

#include "engine/input/InputScript.h"

namespace engine {

class Engine;

class EngineScriptHost final : public InputScriptHost {
public:
    // frame steps one frame and says whether the run goes on.
    explicit EngineScriptHost(std::function<bool()> frame) : frame_(std::move(frame)) {}

    bool Frame() override { return frame_(); }
    std::string ActiveSceneName() const override;
    bool IsShown(const std::string& path) const override;
    std::optional<Vector2> ScreenCentre(const std::string& path) const override;

private:
    std::function<bool()> frame_;
};

// Runs a script on the engine at a fixed frame time; onFrame runs after every frame.
bool RunInputScript(const InputScript& script, Engine& engine, double frameTime, std::string& error,
                    const std::function<void()>& onFrame = {});

}  // namespace engine
