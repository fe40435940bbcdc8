#pragma once
// A play-through as a small script of player actions, replayed frame by frame with the mouse
// and keyboard injected as the desktop back end would. Tests replay scripts on a headless
// engine; `hero --replay FILE` plays them in the game.
//
// One step a line; '#' starts a comment; words are separated by blanks.
//   scene <name> [frames]      wait until the active scene is <name> (at most frames, default 3000)
//   visible <path> [frames]    wait until the object is active in the hierarchy (same limit)
//   click <path>               move the pointer over the object's screen rectangle, press and
//                              lift the left button (a frame each)
//   tap <x> <y>                the same at a screen point
//   key <name>                 press a key for one frame and release it (a frame each)
//   hold <name>                press a key and keep it down
//   release <name>             lift a held key
//   move <x> <y>               move the pointer to a screen point
//   press [left|right|middle]  press a mouse button and keep it down (default left)
//   lift [left|right|middle]   lift a mouse button
//   frames <n>                 let n frames pass
// <path> is an object name or a path of names as GameObject::Find takes it. Key names are the
// engine's (Escape, Space, Return, W, LeftShift, ...). Screen points are pixels from the bottom
// left, y up. hold, release, move, press and lift take effect at the next frame and step none
// themselves: follow them with frames to let time pass.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

struct ScriptStep {
    enum class Kind { Scene, Visible, Click, Tap, Key, Hold, Release, Move, Press, Lift, Frames };
    Kind kind = Kind::Frames;
    std::string target;  // scene name or object path
    int frames = 0;      // wait limit or frames to pass
    KeyCode key = KeyCode::None;
    int32_t button = 0;
    Vector2 point;
    int line = 0;
};

// What a script needs of the running game.
class InputScriptHost {
public:
    virtual ~InputScriptHost() = default;
    // Runs one frame; false when the run cannot go on (quit, window closed, frame budget spent).
    virtual bool Frame() = 0;
    virtual std::string ActiveSceneName() const = 0;
    virtual bool IsShown(const std::string& path) const = 0;
    // Centre of a shown object's screen rectangle in screen pixels; nothing when there is none.
    virtual std::optional<Vector2> ScreenCentre(const std::string& path) const = 0;
};

class InputScript {
public:
    // Parses a script; an unknown step or a bad argument fails with "line N: ..." in error.
    static bool Parse(std::string_view text, InputScript& out, std::string& error);
    // Reads and parses a file; error names the file, and the line when the text is malformed.
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    // Runs every step; stops at the first step that does not come true in time, or when the
    // host stops, and describes it in error.
    bool Run(InputScriptHost& host, std::string& error) const;

    const std::vector<ScriptStep>& Steps() const { return steps_; }
    // Frames the last Run stepped.
    int FramesRun() const { return framesRun_; }

private:
    std::vector<ScriptStep> steps_;
    mutable int framesRun_ = 0;
};

}  // namespace engine
