#pragma once
// A play-through as a small script of player actions, replayed frame by frame on a headless
// engine with the mouse and keyboard injected as the desktop back end would.
//
// One step a line; '#' starts a comment:
//   scene <name> [frames]      wait until the active scene is <name> (at most frames, default 3000)
//   visible <path> [frames]    wait until the object is active in the hierarchy
//   click <path>               press and lift the left mouse button over the object's rectangle
//   key <name>                 press and release a key (Escape, Space, Return, W, ...)
//   frames <n>                 let n frames pass
// <path> is an object name or a path of names as GameObject::Find takes it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace testsupport {

struct ScriptStep {
    enum class Kind { Scene, Visible, Click, Key, Frames };
    Kind kind = Kind::Frames;
    std::string target;
    int frames = 0;
    int line = 0;
};

class InputScript {
public:
    // Parses a script; an unknown verb or a missing argument fails with the line in error.
    static bool Parse(std::string_view text, InputScript& out, std::string& error);

    // Runs every step on the engine at the given frame time; stops at the first step that does
    // not come true in time and describes it in error. onFrame runs after every frame.
    bool Run(engine::Engine& engine, double frameTime, std::string& error,
             const std::function<void()>& onFrame = {}) const;

    const std::vector<ScriptStep>& Steps() const { return steps_; }
    // Frames the last Run stepped.
    int FramesRun() const { return framesRun_; }

private:
    std::vector<ScriptStep> steps_;
    mutable int framesRun_ = 0;
};

}  // namespace testsupport
