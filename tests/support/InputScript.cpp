/*
 * Turns script text into a list of steps and then plays that list on an engine. Parse checks
 * verbs, word counts and numbers up front, so Run returns false only for what the engine shows: a
 * wait that runs out or a click with no target. Run advances the engine through one local helper
 * that also counts the frame and calls the caller's hook. Input is injected just before the frame
 * that should see it.
 */
#include "tests/support/InputScript.h"

#include <array>
#include <charconv>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace testsupport {
namespace {

constexpr int kDefaultWait = 3000;

// Splits on whitespace, so a target cannot hold a space: "click Main Menu" gives three words and
// is refused.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Takes only a whole number from 0 up: "12x" stops short of the end, "-1" fails the last test, and
// a value too big for int sets ec.
bool ToInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= 0;
}

std::string ActiveSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? std::string(s->Name()) : std::string();
}

engine::GameObject* FindActive(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->ActiveInHierarchy() ? go : nullptr;
}

}  // namespace

// When a line is refused, out still holds the steps read before it, so use out only after a true
// result.
bool InputScript::Parse(std::string_view text, InputScript& out, std::string& error) {
    out.steps_.clear();
    int lineNo = 0;
    size_t pos = 0;
    // With no newline left, end is the text's size and pos becomes size + 1, which ends the loop.
    // For "a\nb" pos goes 0, 2, 4.
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so errors give the line as an editor
        // shows it.
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        ScriptStep step;
        step.line = lineNo;
        const std::string& verb = w[0];
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (verb == "scene" || verb == "visible") {
            if (w.size() < 2 || w.size() > 3) return fail(verb + " takes a name and an optional frame count");
            step.kind = verb == "scene" ? ScriptStep::Kind::Scene : ScriptStep::Kind::Visible;
            step.target = w[1];
            step.frames = kDefaultWait;
            if (w.size() == 3 && !ToInt(w[2], step.frames)) return fail("bad frame count \"" + w[2] + "\"");
        } else if (verb == "click") {
            if (w.size() != 2) return fail("click takes one object path");
            step.kind = ScriptStep::Kind::Click;
            step.target = w[1];
        } else if (verb == "key") {
            if (w.size() != 2 || engine::KeyCodeFromName(w[1]) == engine::KeyCode::None)
                return fail("key takes one key name");
            step.kind = ScriptStep::Kind::Key;
            step.target = w[1];
        } else if (verb == "frames") {
            if (w.size() != 2 || !ToInt(w[1], step.frames)) return fail("frames takes a count");
            step.kind = ScriptStep::Kind::Frames;
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        out.steps_.push_back(std::move(step));
    }
    return true;
}

bool InputScript::Run(engine::Engine& engine, double frameTime, std::string& error,
                      const std::function<void()>& onFrame) const {
    framesRun_ = 0;
    auto frame = [&] {
        engine.Step(frameTime);
        ++framesRun_;
        if (onFrame) onFrame();
    };
    // Tests the condition before stepping, so a step that already holds costs no frame, and a
    // count of 0 still gets one test.
    auto waitFor = [&](const ScriptStep& s, const auto& done, const std::string& what) {
        for (int i = 0; i <= s.frames; ++i) {
            if (done()) return true;
            frame();
        }
        error = "line " + std::to_string(s.line) + ": " + what + " did not happen within " +
                std::to_string(s.frames) + " frames (scene \"" + ActiveSceneName() + "\")";
        return false;
    };
    for (const ScriptStep& s : steps_) {
        switch (s.kind) {
            case ScriptStep::Kind::Scene:
                if (!waitFor(s, [&] { return ActiveSceneName() == s.target; }, "scene \"" + s.target + "\"")) return false;
                break;
            case ScriptStep::Kind::Visible:
                if (!waitFor(s, [&] { return FindActive(s.target) != nullptr; }, "\"" + s.target + "\" shown"))
                    return false;
                break;
            case ScriptStep::Kind::Click: {
                // A click does not wait: an object that is missing or inactive now fails the step
                // at once, so a script puts a visible step first when the object takes time to
                // appear.
                engine::GameObject* go = FindActive(s.target);
                engine::RectTransform* rt = go ? engine::RectTransform::Of(go) : nullptr;
                if (!rt) {
                    error = "line " + std::to_string(s.line) + ": nothing to click named \"" + s.target + "\"";
                    return false;
                }
                std::array<engine::Vector3, 4> c;
                rt->GetWorldCorners(c);
                // Corners 0 and 2 are opposite, so their mean is the middle: (100, 40) and (300,
                // 80) give (200, 60). It is worked out once, before the frames below, and does not
                // follow an object that moves.
                const float x = (c[0].x + c[2].x) * 0.5f, y = (c[0].y + c[2].y) * 0.5f;
                engine::Input::InjectMouseMove(x, y);
                frame();
                // Move, press and release each get their own frame; injected together, the press
                // and release would fall into the same frame.
                engine::Input::InjectMouseButton(0, true);
                frame();
                engine::Input::InjectMouseButton(0, false);
                frame();
                break;
            }
            case ScriptStep::Kind::Key: {
                // Parse has already refused names that map to None, so this lookup gives a real
                // key.
                const engine::KeyCode key = engine::KeyCodeFromName(s.target);
                engine::Input::InjectKey(key, true);
                frame();
                engine::Input::InjectKey(key, false);
                frame();
                break;
            }
            case ScriptStep::Kind::Frames:
                for (int i = 0; i < s.frames; ++i) frame();
                break;
        }
    }
    return true;
}

}  // namespace testsupport
