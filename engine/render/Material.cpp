/*
 * Stores a material's own property values and answers reads from them. A name becomes an integer
 * id through Shader::PropertyToID, and the id is looked up in values_; colours, floats and vectors
 * fall back to the shader's default and then to zeros, textures to null. Setters go through
 * FindOrAdd, so the first write adds an entry and later writes reuse it.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/Log.h"

namespace engine {

namespace {
uint32_t NextSerial() {
    // Atomic, so materials made on different threads get different serials. Counting from 1 keeps
    // 0 unused until the 32-bit counter wraps.
    static std::atomic<uint32_t> next{1};
    return next++;
}
}  // namespace

Material::Material(std::string_view shaderName) : serial_(NextSerial()) { SetShader(shaderName); }

// Written out because the copy needs a fresh serial; a new field must be added to this list by
// hand. Textures are shared with the source, since only their shared_ptrs are copied.
Material::Material(const Material& o)
    : shader_(o.shader_), name_(o.name_), values_(o.values_), keywords_(o.keywords_), queue_(o.queue_),
      emission_(o.emission_), serial_(NextSerial()) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) { return std::make_shared<Material>(shaderName); }

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // "Crate" becomes "Crate (Instance)", and cloning that clone leaves the name alone. An unnamed
    // material stays unnamed.
    if (!m->name_.empty() && !m->name_.ends_with(" (Instance)")) m->name_ += " (Instance)";
    return m;
}

void Material::SetShader(std::string_view shaderName) {
    const Shader* s = Shader::Find(shaderName);
    if (!s) {
        Log::Errorf("Material: unknown shader '{}'; drawing with the error shader", shaderName);
        s = &Shader::Get(ShaderId::Error);
    }
    // Never null from here on, which the getters rely on. Stored values, keywords and the queue
    // override survive a change of shader.
    shader_ = s;
}

const Material::Value* Material::Find(int32_t id) const {
    for (const Value& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

Material::Value& Material::FindOrAdd(int32_t id, PropertyType type) {
    for (Value& v : values_)
        if (v.id == id) {
            // Only the type changes here; the entry keeps its texture, scale and offset when an id
            // is reused for another kind of value.
            v.type = type;
            return v;
        }
    values_.push_back(Value{id, type, {}, nullptr, {1, 1, 0, 0}});
    return values_.back();
}

Color Material::GetColor(int32_t id) const {
    if (const Value* v = Find(id)) return Color(v->v);
    if (const ShaderProperty* p = shader_->FindProperty(id)) return Color(p->defaultValue);
    return Color(0, 0, 0, 0);
}
void Material::SetColor(int32_t id, const Color& c) { FindOrAdd(id, PropertyType::Color).v = Vector4(c); }

float Material::GetFloat(int32_t id) const {
    if (const Value* v = Find(id)) return v->v.x;
    if (const ShaderProperty* p = shader_->FindProperty(id)) return p->defaultValue.x;
    return 0.0f;
}
void Material::SetFloat(int32_t id, float f) { FindOrAdd(id, PropertyType::Float).v = Vector4(f, 0, 0, 0); }

Vector4 Material::GetVector(int32_t id) const {
    // The stored type is not checked: after SetFloat(id, 2) this returns (2, 0, 0, 0).
    if (const Value* v = Find(id)) return v->v;
    if (const ShaderProperty* p = shader_->FindProperty(id)) return p->defaultValue;
    return Vector4::Zero();
}
void Material::SetVector(int32_t id, const Vector4& v) { FindOrAdd(id, PropertyType::Vector).v = v; }

const std::shared_ptr<Texture>& Material::GetTexture(int32_t id) const {
    // Gives unset textures something to return by reference. Otherwise the reference points into
    // values_, and a setter that adds a property can invalidate it; copy the shared_ptr to keep
    // it.
    static const std::shared_ptr<Texture> none;
    const Value* v = Find(id);
    return v ? v->texture : none;
}
void Material::SetTexture(int32_t id, std::shared_ptr<Texture> t) {
    FindOrAdd(id, PropertyType::Texture).texture = std::move(t);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const Vector4 st = TextureST(Shader::PropertyToID(name));
    return {st.z, st.w};
}
void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    // Works before any texture is set: the new entry has a null texture and scale (1, 1).
    Value& v = FindOrAdd(Shader::PropertyToID(name), PropertyType::Texture);
    v.st.z = offset.x;
    v.st.w = offset.y;
}
Vector2 Material::GetTextureScale(std::string_view name) const {
    const Vector4 st = TextureST(Shader::PropertyToID(name));
    return {st.x, st.y};
}
void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    Value& v = FindOrAdd(Shader::PropertyToID(name), PropertyType::Texture);
    v.st.x = scale.x;
    v.st.y = scale.y;
}
Vector4 Material::TextureST(int32_t id) const {
    const Value* v = Find(id);
    return v ? v->st : Vector4(1, 1, 0, 0);
}

bool Material::HasProperty(std::string_view name) const {
    const int32_t id = Shader::PropertyToID(name);
    // Also true for a property the shader does not declare, once it has been set on this material.
    return shader_->FindProperty(id) != nullptr || Find(id) != nullptr;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
    if (keyword == "_EMISSION") emission_ = true;
}
void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
    if (keyword == "_EMISSION") emission_ = false;
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
