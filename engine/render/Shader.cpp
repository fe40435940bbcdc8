/*
 * Holds the fixed table of built-in shaders and the process-wide list of property names. The table
 * is built on first use, and building it interns the property names, so both live in
 * function-local statics that are ready whenever they are called. Find, Get and All hand out views
 * into the table, which does not change once built. Materials and renderers can then compare
 * integer property ids instead of text.
 */
#include "engine/render/Shader.h"

#include <array>
#include <deque>
#include <map>
#include <vector>

namespace engine {

namespace {
// An id is the position of its name in names, and ids maps the text back to it. The transparent
// comparator lets a string_view be looked up without building a string. A deque keeps its elements
// in place as it grows, so references from PropertyName stay valid.
struct Names {
    std::map<std::string, int32_t, std::less<>> ids;
    std::deque<std::string> names;
};
Names& PropertyNames() {
    static Names n;
    return n;
}

// Both members are indexed by ShaderId: shaders by the order of insertion, props by explicit
// index.
struct Table {
    std::vector<Shader> shaders;
    std::array<std::vector<ShaderProperty>, size_t(ShaderId::Count)> props;
};

// Interns the name as a side effect, so the properties listed in the table have ids once it is
// built.
ShaderProperty P(std::string_view name, PropertyType t, Vector4 v) { return {Shader::PropertyToID(name), t, v}; }

Table& Shaders() {
    static Table t = [] {
        Table t;
        using B = BlendMode;
        using C = CullMode;
        namespace Q = RenderQueue;
        // The calls below must follow the order of the ShaderId enum, because Get uses the id as
        // an index; a call out of place would return the wrong shader. The last three flags are
        // depth write, lighting and fog. The blended shaders leave depth writes off, so they do
        // not hide what is drawn behind them later.
        auto add = [&](ShaderId id, const char* name, int32_t q, B b, C c, bool zw, bool lit, bool fog) {
            t.shaders.emplace_back(id, name, q, b, c, zw, lit, fog);
        };
        add(ShaderId::Standard, "Standard", Q::Geometry, B::Opaque, C::Back, true, true, true);
        add(ShaderId::UnlitColor, "Unlit/Color", Q::Geometry, B::Opaque, C::Back, true, false, true);
        add(ShaderId::UnlitTexture, "Unlit/Texture", Q::Geometry, B::Opaque, C::Back, true, false, true);
        add(ShaderId::UnlitTransparent, "Unlit/Transparent", Q::Transparent, B::Alpha, C::Back, false, false, true);
        add(ShaderId::SpritesDefault, "Sprites/Default", Q::Transparent, B::Alpha, C::Off, false, false, false);
        add(ShaderId::ParticlesAdditive, "Particles/Additive", Q::Transparent, B::Additive, C::Off, false, false, false);
        add(ShaderId::ParticlesAlphaBlended, "Particles/Alpha Blended", Q::Transparent, B::Alpha, C::Off, false, false,
            false);
        add(ShaderId::SkyboxProcedural, "Skybox/Procedural", Q::Background, B::Opaque, C::Off, false, false, false);
        add(ShaderId::GuiText, "GUI/Text Shader", Q::Transparent, B::Alpha, C::Off, false, false, false);
        // Queue 2999, one below the other transparent shaders at 3000, so in queue order projected
        // shadows come after opaque geometry and before transparent surfaces.
        add(ShaderId::ProjectorMultiply, "Projector/Multiply", Q::Transparent - 1, B::Multiply, C::Back, false, false,
            false);
        add(ShaderId::BlitCopy, "Hidden/BlitCopy", Q::Overlay, B::Opaque, C::Off, false, false, false);
        add(ShaderId::PostEffectDrawingCrosshatch, "PostEffect/Drawing_Crosshatch", Q::Overlay, B::Opaque, C::Off, false,
            false, false);
        // Unlit and without fog, so neither lights nor distance change how it looks; it writes
        // depth like ordinary opaque geometry.
        add(ShaderId::Error, "Hidden/InternalErrorShader", Q::Geometry, B::Opaque, C::Back, true, false, false);

        const Vector4 white{1, 1, 1, 1};
        const Vector4 grey{0.5f, 0.5f, 0.5f, 0.5f};
        auto& pr = t.props;
        // A default is a Vector4 whatever the type; a Float uses only x, so _Glossiness and
        // _Cutoff both start at 0.5.
        pr[size_t(ShaderId::Standard)] = {P("_Color", PropertyType::Color, white), P("_MainTex", PropertyType::Texture, white),
                                          P("_EmissionColor", PropertyType::Color, {0, 0, 0, 1}),
                                          P("_Glossiness", PropertyType::Float, {0.5f, 0, 0, 0}),
                                          P("_Cutoff", PropertyType::Float, {0.5f, 0, 0, 0})};
        pr[size_t(ShaderId::UnlitColor)] = {P("_Color", PropertyType::Color, white)};
        pr[size_t(ShaderId::UnlitTexture)] = {P("_Color", PropertyType::Color, white),
                                              P("_MainTex", PropertyType::Texture, white)};
        // Copies the list as it is now, so the source entry must be filled first. Later changes to
        // the source would not carry over. The same holds for the other lists copied below.
        pr[size_t(ShaderId::UnlitTransparent)] = pr[size_t(ShaderId::UnlitTexture)];
        pr[size_t(ShaderId::SpritesDefault)] = pr[size_t(ShaderId::UnlitTexture)];
        pr[size_t(ShaderId::ParticlesAdditive)] = {P("_TintColor", PropertyType::Color, grey),
                                                   P("_MainTex", PropertyType::Texture, white)};
        pr[size_t(ShaderId::ParticlesAlphaBlended)] = pr[size_t(ShaderId::ParticlesAdditive)];
        pr[size_t(ShaderId::SkyboxProcedural)] = {P("_SkyTint", PropertyType::Color, {0.32f, 0.55f, 0.92f, 1}),
                                                  P("_GroundColor", PropertyType::Color, {0.37f, 0.35f, 0.32f, 1}),
                                                  P("_HorizonColor", PropertyType::Color, {0.85f, 0.88f, 0.92f, 1}),
                                                  P("_Exposure", PropertyType::Float, {1.0f, 0, 0, 0}),
                                                  P("_SunSize", PropertyType::Float, {0.04f, 0, 0, 0}),
                                                  P("_Rotation", PropertyType::Float, {0, 0, 0, 0})};
        pr[size_t(ShaderId::GuiText)] = pr[size_t(ShaderId::UnlitTexture)];
        pr[size_t(ShaderId::ProjectorMultiply)] = {P("_Color", PropertyType::Color, white),
                                                   P("_ShadowTex", PropertyType::Texture, white)};
        pr[size_t(ShaderId::BlitCopy)] = {P("_MainTex", PropertyType::Texture, white)};
        pr[size_t(ShaderId::PostEffectDrawingCrosshatch)] = {
            P("_MainTex", PropertyType::Texture, white), P("_TimeX", PropertyType::Float, {1, 0, 0, 0}),
            P("_Distortion", PropertyType::Float, {2, 0, 0, 0}),
            P("_ScreenResolution", PropertyType::Vector, {1, 1, 0, 0})};
        // No properties: FindProperty on the error shader returns null for every id.
        pr[size_t(ShaderId::Error)] = {};
        return t;
    }();
    return t;
}
}  // namespace

Shader::Shader(ShaderId id, std::string name, int32_t queue, BlendMode blend, CullMode cull, bool zwrite, bool lit,
               bool fog)
    : id_(id), name_(std::move(name)), queue_(queue), blend_(blend), cull_(cull), zwrite_(zwrite), lit_(lit), fog_(fog) {}

const Shader* Shader::Find(std::string_view name) {
    // Names match exactly, including case. The pointer goes into the static table and so stays
    // valid while the program runs.
    for (const Shader& s : Shaders().shaders)
        if (s.name_ == name) return &s;
    // A few names older content uses for the same shaders.
    if (name == "Diffuse" || name == "Legacy Shaders/Diffuse" || name == "Mobile/Diffuse") return &Get(ShaderId::Standard);
    // The result is the ordinary alpha-blended shader, so its Name() is "Particles/Alpha Blended"
    // and not the text that was asked for.
    if (name == "Particles/Alpha Blended Premultiply") return &Get(ShaderId::ParticlesAlphaBlended);
    return nullptr;
}

// Unchecked index: id must be a real shader, below ShaderId::Count.
const Shader& Shader::Get(ShaderId id) { return Shaders().shaders[size_t(id)]; }
std::span<const Shader> Shader::All() { return Shaders().shaders; }

// The span views the static table, so callers may keep it. It is empty for a shader that has no
// properties.
std::span<const ShaderProperty> Shader::Properties() const { return Shaders().props[size_t(id_)]; }

const ShaderProperty* Shader::FindProperty(int32_t id) const {
    // A linear scan is enough, as the longest list, the procedural sky's, has six entries.
    for (const ShaderProperty& p : Properties())
        if (p.id == id) return &p;
    return nullptr;
}

int32_t Shader::PropertyToID(std::string_view name) {
    Names& n = PropertyNames();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // The id is read before the name is appended, so it equals the new name's index: the first
    // name gets 0, the second 1. Ids follow the order of first use and can differ between runs, so
    // save names, not ids.
    const int32_t id = int32_t(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int32_t id) {
    // Static because the function returns a reference; a negative id or one not yet handed out
    // gets this empty string.
    static const std::string none;
    Names& n = PropertyNames();
    return id >= 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : none;
}

// Each accessor looks its name up once, on the first call, and then returns the stored id without
// searching the map again.
#define ENGINE_SHADER_ID(fn, text)          \
    int32_t ShaderIds::fn() {               \
        static const int32_t id = Shader::PropertyToID(text); \
        return id;                          \
    }
// The text must match the name in the shader table exactly. A misspelt one would still get an id,
// but a new one that FindProperty finds on no shader.
ENGINE_SHADER_ID(Color, "_Color")
ENGINE_SHADER_ID(MainTex, "_MainTex")
ENGINE_SHADER_ID(TintColor, "_TintColor")
ENGINE_SHADER_ID(EmissionColor, "_EmissionColor")
ENGINE_SHADER_ID(Rotation, "_Rotation")
ENGINE_SHADER_ID(Exposure, "_Exposure")
ENGINE_SHADER_ID(SkyTint, "_SkyTint")
ENGINE_SHADER_ID(GroundColor, "_GroundColor")
ENGINE_SHADER_ID(SunSize, "_SunSize")
ENGINE_SHADER_ID(Cutoff, "_Cutoff")
ENGINE_SHADER_ID(TimeX, "_TimeX")
ENGINE_SHADER_ID(Distortion, "_Distortion")
ENGINE_SHADER_ID(ScreenResolution, "_ScreenResolution")
#undef ENGINE_SHADER_ID

}  // namespace engine
