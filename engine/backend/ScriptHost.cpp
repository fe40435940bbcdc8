/*
 * Answers an input script's questions from the live scene and lets it advance the engine frame by
 * frame. An object that exists but is inactive in the hierarchy is treated as absent, both for
 * visibility and for position.
 */
#include "engine/backend/ScriptHost.h"

#include <array>

#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

GameObject* FindShown(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && go->ActiveInHierarchy() ? go : nullptr;
}

}  // namespace

std::string EngineScriptHost::ActiveSceneName() const {
    Scene* s = SceneManager::GetActiveScene();
    return s ? std::string(s->Name()) : std::string();
}

bool EngineScriptHost::IsShown(const std::string& path) const { return FindShown(path) != nullptr; }

std::optional<Vector2> EngineScriptHost::ScreenCentre(const std::string& path) const {
    GameObject* go = FindShown(path);
    RectTransform* rt = go ? RectTransform::Of(go) : nullptr;
    if (!rt) return std::nullopt;
    // Corners 0 and 2 are diagonal, so their midpoint is the centre: (100, 50) and (300, 150) give
    // (200, 100).
    std::array<Vector3, 4> c;
    rt->GetWorldCorners(c);
    return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

bool RunInputScript(const InputScript& script, Engine& engine, double frameTime, std::string& error,
                    const std::function<void()>& onFrame) {
    // The callback returns true each time, so it never asks the script to stop.
    EngineScriptHost host([&] {
        engine.Step(frameTime);
        if (onFrame) onFrame();
        return true;
    });
    return script.Run(host, error);
}

}  // namespace engine
