#pragma once
// The drawing back end. The render module culls, sorts and lights each camera's view and
// hands it over as a CameraFrame; GlRenderer draws it with OpenGL 3.3, NullRenderer only
// counts. Matrices arrive in the engine's conventions (left-handed view looking along +Z,
// projections already in OpenGL clip space).
#include <cstdint>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/resources/ImageData.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;
class Texture;

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float remaining;  // seconds left
    bool depthTest;
    bool drawn;
};

struct PointLightData {
    Vector3 position;
    float range;
    Color color;  // times intensity
};

struct ProjectorData {
    Matrix4x4 worldToClip;
    const Material* material;
};

struct CameraFrame {
    static constexpr int32_t kMaxPointLights = 8;

    const Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 forward;
    Rect pixelRect;  // in target pixels, origin bottom-left
    RenderTexture* target = nullptr;  // nullptr: the screen
    int32_t clearFlags = 2;           // CameraClearFlags value
    Color background;
    const Material* skybox = nullptr;

    bool sunEnabled = false;
    Vector3 toSun{0, 1, 0};  // unit vector towards the sun
    Color sunColor;          // times intensity
    Color ambient;
    PointLightData pointLights[kMaxPointLights];
    int32_t pointLightCount = 0;

    bool fog = false;
    int32_t fogMode = 1;
    Color fogColor;
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;

    bool shadows = false;
    Matrix4x4 shadowViewProjection;
    int32_t shadowResolution = 1024;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    bool softShadows = true;
    const DrawList* shadowCasters = nullptr;

    // In key order (DrawList::Sorted): opaque front to back, then transparent back to front.
    const DrawList* opaque = nullptr;
    const DrawList* transparent = nullptr;
    std::span<const ProjectorData> projectors;
    std::span<const DebugLine> debugLines;
    float time = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;
    virtual bool IsNull() const = 0;

    // The screen is width x height pixels this frame; it starts black.
    virtual void BeginFrame(int32_t screenWidth, int32_t screenHeight) = 0;
    virtual void DrawCamera(const CameraFrame& frame) = 0;
    virtual void EndFrame() = 0;

    // A full-screen pass: source through material (a plain copy when null) into dest
    // (the screen when null).
    virtual void Blit(const Texture* source, RenderTexture* dest, const Material* material) = 0;
    // RGBA rows from the top of the block (x, y from the bottom-left) of a target or the screen.
    virtual bool ReadPixels(RenderTexture* source, int32_t x, int32_t y, int32_t width, int32_t height,
                            ImageData& out) = 0;
    // Makes the screen the draw target (for the GUI pass).
    virtual void BindScreenTarget() = 0;

    // Draw calls issued since BeginFrame.
    virtual int64_t DrawCalls() const = 0;
};

}  // namespace engine
