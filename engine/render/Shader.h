#pragma once
// The built-in shaders, found by name. A material naming an unknown shader logs an error
// and draws with the magenta error shader, so the fault is visible.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vector4.h"

namespace engine {

enum class ShaderId : uint8_t {
    Standard,              // Lambert + ambient + point lights + fog + sun shadow map; _EMISSION keyword
    UnlitColor,            // flat _Color, fog
    UnlitTexture,          // _MainTex x _Color, fog
    UnlitTransparent,      // alpha-blended _MainTex x _Color, fog
    SpritesDefault,        // alpha-blended texture x vertex colour x _Color, no culling
    ParticlesAdditive,     // additive texture x vertex colour x _TintColor, camera-facing
    ParticlesAlphaBlended, // alpha-blended texture x vertex colour x _TintColor, camera-facing
    SkyboxProcedural,      // gradient sky with a sun glow; float _Rotation turns it about Y
    GuiText,               // alpha from the font atlas x vertex colour (text meshes)
    ProjectorMultiply,     // blob shadows: multiplies what lies under a projector
    BlitCopy,              // full-screen copy
    PostEffectDrawingCrosshatch,  // full-screen pencil hatching: _TimeX wobble, _Distortion spacing in
                                  // pixels, _ScreenResolution (width, height) of the source
    Error,                 // magenta
    Count
};

enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Multiply };
enum class CullMode : uint8_t { Back, Front, Off };

namespace RenderQueue {
inline constexpr int32_t Background = 1000;
inline constexpr int32_t Geometry = 2000;
inline constexpr int32_t AlphaTest = 2450;
inline constexpr int32_t Transparent = 3000;
inline constexpr int32_t Overlay = 4000;
}  // namespace RenderQueue

enum class PropertyType : uint8_t { Color, Float, Vector, Texture };

struct ShaderProperty {
    int32_t id;
    PropertyType type;
    Vector4 defaultValue;  // colours as (r, g, b, a); floats in x
};

class Shader {
public:
    // nullptr when unknown (no log; Material logs).
    static const Shader* Find(std::string_view name);
    static const Shader& Get(ShaderId id);
    static std::span<const Shader> All();

    // Interned property names: the same id for the same text, process-wide.
    static int32_t PropertyToID(std::string_view name);
    static const std::string& PropertyName(int32_t id);

    ShaderId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    int32_t DefaultRenderQueue() const { return queue_; }
    BlendMode Blend() const { return blend_; }
    CullMode Cull() const { return cull_; }
    bool ZWrite() const { return zwrite_; }
    bool Lit() const { return lit_; }
    bool UsesFog() const { return fog_; }
    std::span<const ShaderProperty> Properties() const;
    const ShaderProperty* FindProperty(int32_t id) const;

    Shader(ShaderId id, std::string name, int32_t queue, BlendMode blend, CullMode cull, bool zwrite, bool lit,
           bool fog);

private:
    ShaderId id_;
    std::string name_;
    int32_t queue_;
    BlendMode blend_;
    CullMode cull_;
    bool zwrite_;
    bool lit_;
    bool fog_;
};

// Property ids the renderers read, interned once.
struct ShaderIds {
    static int32_t Color();
    static int32_t MainTex();
    static int32_t TintColor();
    static int32_t EmissionColor();
    static int32_t Rotation();
    static int32_t Exposure();
    static int32_t SkyTint();
    static int32_t GroundColor();
    static int32_t SunSize();
    static int32_t Cutoff();
    static int32_t TimeX();
    static int32_t Distortion();
    static int32_t ScreenResolution();
};

}  // namespace engine
