/*
 * Keeps a shader, property values, keywords and a queue override behind an interface that takes
 * names or ids. The name overloads resolve the name on each call and forward to the id overloads,
 * so a caller holding an id skips that step. Colours, floats and vectors share one Vector4 slot
 * per id, with the texture beside it in the same entry. Queue and transparency are worked out from
 * the material and its shader at each read, so they follow a later SetShader.
 */
#pragma once
// A shader by name plus property values by name: colours, floats, vectors, textures with
// offset and scale, and keywords. Unset properties read the shader's default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::string_view shaderName = "Standard");
    Material(const Material& o);
    // An existing material cannot be overwritten in place, so a serial keeps standing for the same
    // object; copy construction makes a new one.
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> Create(std::string_view shaderName);

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const Shader& GetShader() const { return *shader_; }
    // Unknown names log an error and use the error shader.
    void SetShader(std::string_view shaderName);

    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int32_t id) const;
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int32_t id, const Color& c);
    // "_Color".
    Color MainColor() const { return GetColor(ShaderIds::Color()); }
    void SetMainColor(const Color& c) { SetColor(ShaderIds::Color(), c); }

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int32_t id) const;
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int32_t id, float v);
    // Ints are stored as floats, so they are exact only up to 2^24 in size: 16777217 comes back as
    // 16777216. A fractional value set through SetFloat is cut toward zero, 2.9 to 2.
    int32_t GetInt(std::string_view name) const { return int32_t(GetFloat(name)); }
    void SetInt(std::string_view name, int32_t v) { SetFloat(name, float(v)); }

    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int32_t id) const;
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int32_t id, const Vector4& v);

    // nullptr when unset.
    const std::shared_ptr<Texture>& GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    const std::shared_ptr<Texture>& GetTexture(int32_t id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
    void SetTexture(int32_t id, std::shared_ptr<Texture> t);
    // "_MainTex".
    const std::shared_ptr<Texture>& MainTexture() const { return GetTexture(ShaderIds::MainTex()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(ShaderIds::MainTex(), std::move(t)); }
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    // (scale.x, scale.y, offset.x, offset.y) of a texture property.
    Vector4 TextureST(int32_t id) const;
    Vector2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

    bool HasProperty(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& ShaderKeywords() const { return keywords_; }
    // Cached for the renderer.
    bool EmissionEnabled() const { return emission_; }

    // -1 follows the shader.
    int32_t RenderQueueValue() const { return queue_ >= 0 ? queue_ : shader_->DefaultRenderQueue(); }
    // Any negative value, not just -1, hands the choice back to the shader.
    void SetRenderQueue(int32_t queue) { queue_ = queue; }
    // Either test is enough: an opaque shader moved to the Transparent queue or later counts, and
    // so does a blending shader whose queue was set lower.
    bool IsTransparent() const { return RenderQueueValue() >= RenderQueue::Transparent || shader_->Blend() != BlendMode::Opaque; }

    // A mutable copy for one renderer (the shared-or-own choice).
    std::shared_ptr<Material> Clone() const;
    // Monotonic across all materials; differs between a material and its clone.
    uint32_t SerialId() const { return serial_; }

private:
    // One property set on this material. A float uses v.x with the other components zero. type
    // records the kind last written, and the getters do not compare it.
    struct Value {
        int32_t id;
        PropertyType type;
        Vector4 v;
        std::shared_ptr<Texture> texture;
        Vector4 st{1, 1, 0, 0};
    };
    const Value* Find(int32_t id) const;
    Value& FindOrAdd(int32_t id, PropertyType type);

    // Not owned: it comes from Shader::Find or Shader::Get and is not freed here, so the shader
    // must outlive the material.
    const Shader* shader_ = nullptr;
    std::string name_;
    // Searched from the front on each access. Ids stay unique because entries are added only by
    // FindOrAdd, after its search fails.
    std::vector<Value> values_;
    std::vector<std::string> keywords_;
    int32_t queue_ = -1;
    // Mirrors the presence of "_EMISSION" in keywords_, sparing a string search. Code that changes
    // keywords_ directly must update this too.
    bool emission_ = false;
    uint32_t serial_ = 0;
};

}  // namespace engine
