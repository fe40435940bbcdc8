/*
 * Builds the GLSL text for surface, depth-only, sky and line drawing. A surface source is joined
 * on each call from a version line, a numbered define and the shared text below, so the
 * preprocessor keeps one geometry or shading branch. Vertex outputs feed the fragment inputs by
 * name, so both blocks have to change together or the program won't link. The other sources are
 * fixed strings.
 */
#include "engine/render/GlShaderSource.h"

#include <fmt/format.h>

namespace engine::gl {

namespace {

// Each branch ends with a world position, so the depth, shadow and projector outputs after them
// are shared. Billboards turn the corner offset in view space, which keeps them facing the camera:
// offset (1, 0) with a quarter turn becomes (0, 1). Ribbons widen across the line of sight, and a
// tangent or side too short to normalize is replaced by a fixed axis. Their uv.y of -1 or 1 picks
// the edge, then becomes 0 or 1 for the texture.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uCameraPos;
uniform vec4 uTexST;
uniform mat4 uShadowMatrix;
uniform mat4 uProjectorMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
out vec4 vShadow;
out vec4 vProj;
void main() {
    vec4 world;
    vec2 uv = aUV;
#if KIND == 0
    world = uModel * vec4(aPos, 1.0);
    vNormal = normalize(uNormalMatrix * aNormal);
#elif KIND == 1
    // Billboard: the normal holds the corner offset (x, y) and the rotation (z).
    vec4 centre = uModel * vec4(aPos, 1.0);
    vec3 vc = (uView * centre).xyz;
    float c = cos(aNormal.z), s = sin(aNormal.z);
    vec2 off = vec2(aNormal.x * c - aNormal.y * s, aNormal.x * s + aNormal.y * c);
    world = inverse(uView) * vec4(vc + vec3(off, 0.0), 1.0);
    vNormal = vec3(0.0, 1.0, 0.0);
#else
    // Ribbon: the normal holds the tangent times the half width, uv.y the side.
    vec3 p = (uModel * vec4(aPos, 1.0)).xyz;
    vec3 t = mat3(uModel) * aNormal;
    float hw = length(t);
    vec3 dir = hw > 1e-6 ? t / hw : vec3(0.0, 0.0, 1.0);
    vec3 toCam = normalize(uCameraPos - p);
    vec3 side = cross(dir, toCam);
    float sl = length(side);
    side = sl > 1e-5 ? side / sl : vec3(0.0, 1.0, 0.0);
    world = vec4(p + side * hw * aUV.y, 1.0);
    uv = vec2(aUV.x, aUV.y * 0.5 + 0.5);
    vNormal = toCam;
#endif
    vWorld = world.xyz;
    vec4 view = uView * world;
    vDepth = view.z;
    vUV = uv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    vShadow = uShadowMatrix * world;
    vProj = uProjectorMatrix * world;
    gl_Position = uProj * view;
}
)";

// Linear fog from 10 to 30 gives 0.5 at depth 20; the floor on the divisor covers an equal start
// and end. Shadow returns 1 for fully lit, also beyond the map's sides or far end, so ground
// outside the map isn't darkened. The bias grows from one to four times its base as the surface
// turns from the sun, which limits self-shadowing. With strength 0.6 a fully hidden point keeps
// 0.4 of the sunlight.
constexpr const char* kFragmentCommon = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vDepth;
in vec4 vShadow;
in vec4 vProj;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uProjTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform int uPointCount;
uniform vec4 uFogColor;
uniform float uTimeX;
uniform float uDistortion;
uniform vec4 uScreenResolution;
uniform vec4 uFogParams;    // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
uniform vec4 uShadowParams; // on, strength, bias, texel size
uniform int uSoftShadows;
uniform int uReceiveShadows;

float FogFactor(float d) {
    if (uFogParams.x < 0.5) return 0.0;
    if (uFogParams.x < 1.5) return clamp((d - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    float k = uFogParams.w * d;
    if (uFogParams.x < 2.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
}
vec3 ApplyFog(vec3 c) { return mix(c, uFogColor.rgb, FogFactor(vDepth)); }

float Shadow(vec3 n) {
    if (uShadowParams.x < 0.5 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - max(dot(n, uSunDir), 0.0);
    float bias = uShadowParams.z * (1.0 + 3.0 * slope);
    float ref = p.z - bias;
    float lit;
    if (uSoftShadows != 0) {
        // Four filtered comparisons: a 4x4-texel soft edge.
        float o = uShadowParams.w * 0.75;
        lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), ref)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o, o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), ref));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, ref));
    }
    return mix(1.0, lit, uShadowParams.y);
}
)";

// Numbers without a branch come out magenta. A point light's falloff is squared: at distance 5 of
// range 10 it keeps 0.25. Branches 5 and 6 double the result, so a vertex colour of 0.5 is
// neutral. The projector branch fades to white with depth. When hatching, lines lie four times
// uDistortion apart and later tests override earlier ones, so luminance 0.5 can reach 0.4 ink but
// not 0.2.
constexpr const char* kFragmentMain = R"(
void main() {
#if SHADER == 0
    vec4 albedo = texture(uMainTex, vUV) * uColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, uSunDir), 0.0) * Shadow(n);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 L = uPointPos[i] - vWorld;
        float d = length(L);
        float a = clamp(1.0 - d / max(uPointRange[i], 1e-4), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, L / max(d, 1e-4)), 0.0) * a * a;
    }
    fragColor = vec4(ApplyFog(albedo.rgb * light + uEmission.rgb), albedo.a);
#elif SHADER == 1
    fragColor = vec4(ApplyFog(uColor.rgb), uColor.a);
#elif SHADER == 2 || SHADER == 3
    vec4 t = texture(uMainTex, vUV) * uColor;
    fragColor = vec4(ApplyFog(t.rgb), t.a);
#elif SHADER == 4
    fragColor = texture(uMainTex, vUV) * vColor * uColor;
#elif SHADER == 5 || SHADER == 6
    fragColor = 2.0 * vColor * uColor * texture(uMainTex, vUV);
#elif SHADER == 8
    fragColor = vec4(vColor.rgb * uColor.rgb, vColor.a * uColor.a * texture(uMainTex, vUV).a);
#elif SHADER == 9
    vec3 p = vProj.xyz / vProj.w;
    if (vProj.w <= 0.0 || any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec4 t = texture(uProjTex, p.xy * 0.5 + 0.5);
    float fade = 1.0 - clamp(p.z * 0.5 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(vec3(1.0), t.rgb * uColor.rgb, fade), 1.0);
#elif SHADER == 10
    fragColor = texture(uMainTex, vUV);
#elif SHADER == 11
    // Pencil on paper: each darker tone adds one more direction of hatching, uDistortion
    // pixels apart, with a slow wobble over uTimeX.
    vec3 c = texture(uMainTex, vUV).rgb;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    vec2 px = vUV * uScreenResolution.xy;
    float s = max(uDistortion, 1.0) * 4.0;
    float w = sin(uTimeX * 0.5 + px.y * 0.05) * 0.5;
    float ink = 1.0;
    if (lum < 0.85 && mod(px.x + px.y + w, s) < 1.0) ink = 0.6;
    if (lum < 0.6 && mod(px.x - px.y + w, s) < 1.0) ink = 0.4;
    if (lum < 0.4 && mod(px.x + px.y - s * 0.5, s) < 1.0) ink = 0.2;
    if (lum < 0.2 && mod(px.x - px.y - s * 0.5, s) < 1.0) ink = 0.05;
    fragColor = vec4(mix(vec3(1.0), c, 0.3) * ink, 1.0);
#else
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
#endif
}
)";

}  // namespace

std::string SurfaceVertexSource(GeometryKind kind) {
    // The enum's number picks the KIND branch, so GeometryKind's values have to agree with the
    // preprocessor chain; anything but 0 or 1 builds a ribbon.
    return fmt::format("#version 330 core\n#define KIND {}\n{}", int(kind), kVertex);
}

std::string SurfaceFragmentSource(ShaderId shader) {
    // The common block goes first because main calls its ApplyFog and Shadow.
    return fmt::format("#version 330 core\n#define SHADER {}\n{}{}", int(shader), kFragmentCommon, kFragmentMain);
}

// Writes no colour; depth still comes from the rasterized position.
std::string DepthFragmentSource() { return "#version 330 core\nvoid main() {}\n"; }

// Vertex ids 0 to 2 give (-1, -1), (3, -1) and (-1, 3), one triangle covering the screen without
// vertex attributes. Depth lands at 1.0, so over a buffer cleared to 1 the depth test must accept
// equal values.
std::string SkyVertexSource() {
    return R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

std::string SkyFragmentSource() {
    return R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec4 uSkyTint;
uniform vec4 uGround;
uniform vec4 uHorizon;
uniform float uExposure;
uniform float uSunSize;
uniform float uRotation;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uSunOn;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d0 = normalize(w.xyz / w.w - uCameraPos);
    float a = radians(uRotation);
    vec3 d = vec3(cos(a) * d0.x - sin(a) * d0.z, d0.y, sin(a) * d0.x + cos(a) * d0.z);
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uHorizon.rgb, uSkyTint.rgb, pow(clamp(y, 0.0, 1.0), 0.45))
                      : mix(uHorizon.rgb, uGround.rgb, clamp(-y * 5.0, 0.0, 1.0));
    // Soft cloud bands turn with _Rotation.
    float az = atan(d.z, d.x);
    float band = smoothstep(0.55, 1.0, 0.5 + 0.5 * sin(az * 3.0 + 1.3)) * smoothstep(0.02, 0.12, y) *
                 (1.0 - smoothstep(0.18, 0.4, y));
    c = mix(c, vec3(1.0), band * 0.35);
    if (uSunOn != 0) {
        float s = max(dot(d0, uSunDir), 0.0);
        float disc = smoothstep(1.0 - uSunSize * uSunSize, 1.0 - uSunSize * uSunSize * 0.5, s);
        c += uSunColor * (disc + pow(s, 64.0) * 0.25);
    }
    fragColor = vec4(c * uExposure, 1.0);
}
)";
}

// No model matrix is applied, so positions must already be in world space.
std::string LineVertexSource() {
    return R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
}

std::string LineFragmentSource() {
    return R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
}

}  // namespace engine::gl
