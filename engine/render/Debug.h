#pragma once
// Debug lines drawn by every camera, in debug builds only (calls do nothing in release).
// A duration of 0 shows the line for one frame. The log calls forward to engine::Log.
#include <span>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::White(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::White(),
                        float duration = 0.0f, bool depthTest = true);

    static std::span<const DebugLine> Lines();
    // Called after the cameras drew: every pending line has been shown once.
    static void MarkDrawn();
    // Ages the lines by the frame's time and drops those shown past their duration.
    static void EndFrame(float dt);
    static void ClearLines();
};

}  // namespace engine
