/*
 * Turns a text script into a list of steps and replays them against a running game. Load reads the
 * file and hands its text to Parse, which checks each line and stores one ScriptStep per non-empty
 * line, so Run only meets steps that are well formed. Run walks the list in order, injects mouse
 * and key events into Input, and advances the game through the host's Frame. Parse and Run stop at
 * the first failure and report it with the script line it came from.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Frame limit for a scene or visible step that gives none of its own.
constexpr int kDefaultWait = 3000;

// Splits on whitespace as the stream extractor sees it, so tabs and the '\r' of a CRLF line ending
// vanish too. Names containing blanks therefore cannot be written in a script.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The end pointer must reach the end of the word, so "10x" is refused, and a value too large for
// int comes back as an error code. A minus sign parses, which is why the sign is checked
// afterwards.
bool ToCount(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= 0;
}

// from_chars also accepts "inf" and "nan", hence the isfinite check. Negative coordinates pass.
bool ToCoordinate(const std::string& s, float& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// Leaves button alone when the word is unknown. The numbers are the ones Run passes to
// Input::InjectMouseButton.
bool ToButton(const std::string& s, int32_t& button) {
    if (s == "left") button = 0;
    else if (s == "right") button = 1;
    else if (s == "middle") button = 2;
    else return false;
    return true;
}

std::string At(const ScriptStep& s) { return "line " + std::to_string(s.line) + ": "; }

}  // namespace

// Old steps are dropped first. On failure, out keeps the steps read before the bad line; on
// success, error is not touched.
bool InputScript::Parse(std::string_view text, InputScript& out, std::string& error) {
    out.steps_.clear();
    int lineNo = 0;
    size_t pos = 0;
    // The bound is <= so that the last line is read without a closing newline. For "a\nb" (size 3)
    // the lines start at 0 and 2, then pos becomes 4 and the loop ends. Empty text gives one blank
    // line and no steps.
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut before splitting, so a '#' inside a name also ends the line.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> w = Words(line);
        // Blank and comment-only lines make no step, but they were already counted, so line
        // numbers in errors match the file.
        if (w.empty()) continue;
        ScriptStep step;
        step.line = lineNo;
        const std::string& verb = w[0];
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Writes straight into step; a half-filled point does no harm because the caller then
        // fails and the step is discarded.
        auto point = [&] {
            return w.size() == 3 && ToCoordinate(w[1], step.point.x) && ToCoordinate(w[2], step.point.y);
        };
        if (verb == "scene" || verb == "visible") {
            if (w.size() < 2 || w.size() > 3) return fail(verb + " takes a name and an optional frame count");
            step.kind = verb == "scene" ? ScriptStep::Kind::Scene : ScriptStep::Kind::Visible;
            step.target = w[1];
            // The default goes in first and an explicit count overwrites it. A count of 0 is
            // valid: the condition must already hold when the step is reached.
            step.frames = kDefaultWait;
            if (w.size() == 3 && !ToCount(w[2], step.frames)) return fail("bad frame count \"" + w[2] + "\"");
        } else if (verb == "click") {
            if (w.size() != 2) return fail("click takes one object path");
            step.kind = ScriptStep::Kind::Click;
            step.target = w[1];
        } else if (verb == "tap" || verb == "move") {
            if (!point()) return fail(verb + " takes a screen point: two numbers");
            step.kind = verb == "tap" ? ScriptStep::Kind::Tap : ScriptStep::Kind::Move;
        } else if (verb == "key" || verb == "hold" || verb == "release") {
            if (w.size() != 2) return fail(verb + " takes one key name");
            step.key = KeyCodeFromName(w[1]);
            // Key names are checked here so that a misspelt one fails before any frame is run.
            if (step.key == KeyCode::None) return fail("unknown key \"" + w[1] + "\"");
            step.kind = verb == "key" ? ScriptStep::Kind::Key
                        : verb == "hold" ? ScriptStep::Kind::Hold
                                         : ScriptStep::Kind::Release;
            step.target = w[1];
        } else if (verb == "press" || verb == "lift") {
            // With no button word, step.button keeps its initial 0, the left button.
            if (w.size() > 2 || (w.size() == 2 && !ToButton(w[1], step.button)))
                return fail(verb + " takes left, right or middle");
            step.kind = verb == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Lift;
        } else if (verb == "frames") {
            if (w.size() != 2 || !ToCount(w[1], step.frames)) return fail("frames takes a count");
            step.kind = ScriptStep::Kind::Frames;
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        out.steps_.push_back(std::move(step));
    }
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::error_code ec;
    std::ifstream in;
    // Opening a directory as a file succeeds on some platforms, so one is never opened and falls
    // into the error below.
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file is not an error: copying nothing sets the fail bit on text, not on in, and the
    // result is a script with no steps.
    if (!in.is_open() || in.bad()) {
        error = "cannot read the input script \"" + path + "\"";
        return false;
    }
    if (!Parse(text.str(), out, error)) {
        // Puts the file name before Parse's own "line N: ..." message.
        error = "input script \"" + path + "\", " + error;
        return false;
    }
    return true;
}

// The script itself is not changed, so it can be run again; only the frame counter is reset and
// counted anew.
bool InputScript::Run(InputScriptHost& host, std::string& error) const {
    framesRun_ = 0;
    const ScriptStep* current = nullptr;
    // All frames pass through here, which keeps framesRun_ right and ties a stopped host to the
    // step being run. It reads current, so that must be set before the first call.
    auto frame = [&] {
        if (!host.Frame()) {
            error = At(*current) + "the run stopped (scene \"" + host.ActiveSceneName() + "\")";
            return false;
        }
        ++framesRun_;
        return true;
    };
    auto waitFor = [&](const ScriptStep& s, const auto& done, const std::string& what) {
        // Checks once more than it steps: with frames = 2 the condition is tested before the first
        // frame, after it, and after the second. A condition that already holds costs no frame.
        for (int i = 0; i <= s.frames; ++i) {
            if (done()) return true;
            if (i < s.frames && !frame()) return false;
        }
        error = At(s) + what + " did not happen within " + std::to_string(s.frames) + " frames (scene \"" +
                host.ActiveSceneName() + "\")";
        return false;
    };
    // Takes three frames: the pointer arrives, the button goes down, the button comes up. The
    // separate frames let the game see each change on its own.
    auto clickAt = [&](Vector2 p) {
        Input::InjectMouseMove(p.x, p.y);
        if (!frame()) return false;
        Input::InjectMouseButton(0, true);
        if (!frame()) return false;
        Input::InjectMouseButton(0, false);
        return frame();
    };
    for (const ScriptStep& s : steps_) {
        current = &s;
        bool ok = true;
        switch (s.kind) {
            case ScriptStep::Kind::Scene:
                ok = waitFor(s, [&] { return host.ActiveSceneName() == s.target; }, "scene \"" + s.target + "\"");
                break;
            case ScriptStep::Kind::Visible:
                ok = waitFor(s, [&] { return host.IsShown(s.target); }, "\"" + s.target + "\" shown");
                break;
            case ScriptStep::Kind::Click: {
                // The object's place is looked up once, when the step starts, with no waiting. Put
                // a visible step before the click if the object may appear later.
                const std::optional<Vector2> centre = host.ScreenCentre(s.target);
                if (!centre) {
                    error = At(s) + "nothing to click named \"" + s.target + "\"";
                    return false;
                }
                ok = clickAt(*centre);
                break;
            }
            case ScriptStep::Kind::Tap: ok = clickAt(s.point); break;
            case ScriptStep::Kind::Key:
                Input::InjectKey(s.key, true);
                ok = frame();
                // The key is released even when the frame before failed, so a stopped run does not
                // leave it down. The second frame then runs only if the first one did.
                Input::InjectKey(s.key, false);
                ok = ok && frame();
                break;
            case ScriptStep::Kind::Hold: Input::InjectKey(s.key, true); break;
            case ScriptStep::Kind::Release: Input::InjectKey(s.key, false); break;
            case ScriptStep::Kind::Move: Input::InjectMouseMove(s.point.x, s.point.y); break;
            case ScriptStep::Kind::Press: Input::InjectMouseButton(s.button, true); break;
            case ScriptStep::Kind::Lift: Input::InjectMouseButton(s.button, false); break;
            case ScriptStep::Kind::Frames:
                // A count of 0 passes at once without a frame.
                for (int i = 0; i < s.frames && ok; ++i) ok = frame();
                break;
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
