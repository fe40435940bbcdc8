/*
 * Collects debug lines in one static vector: DrawLine appends, Lines exposes them and EndFrame
 * compacts what is left. MarkDrawn has to run between drawing and EndFrame, since unmarked lines
 * neither age nor expire. The log calls use neither the vector nor the debug-build check.
 */
#include "engine/render/Debug.h"

#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines = [] {
        std::vector<DebugLine> v;
        v.reserve(1024);
        return v;
    }();
    return lines;
}
}  // namespace

void Debug::Log(std::string_view message) { engine::Log::Info(message); }
void Debug::LogWarning(std::string_view message) { engine::Log::Warning(message); }
void Debug::LogError(std::string_view message) { engine::Log::Error(message); }

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    if (!Platform::IsDebugBuild()) return;
    Store().push_back(DebugLine{start, end, color, duration, depthTest, false});
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration,
                    bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

// The span views the live vector, so a later DrawLine, EndFrame or ClearLines can invalidate it.
std::span<const DebugLine> Debug::Lines() { return Store(); }

void Debug::MarkDrawn() {
    for (DebugLine& l : Store()) l.drawn = true;
}

void Debug::EndFrame(float dt) {
    auto& v = Store();
    size_t kept = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        DebugLine l = v[i];
        // With dt 0.016, a drawn line of duration 0 falls below zero and goes, while one of 0.02
        // keeps 0.004 and shows once more.
        if (l.drawn) l.remaining -= dt;
        // A line added after the cameras drew waits for the next frame's drawing.
        if (l.remaining > 0 || !l.drawn) v[kept++] = l;
    }
    v.resize(kept);
}

void Debug::ClearLines() { Store().clear(); }

}  // namespace engine
