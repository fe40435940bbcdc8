/*
 * Carries the size, sampling state and GPU slot common to both texture kinds. Changes are
 * signalled through a version number, which code holding a GPU copy can compare with the one it
 * last used.
 */
#pragma once
// Base of sampled images: size, filtering and wrapping. Texture2D holds CPU pixels;
// RenderTexture is drawn into by cameras.
#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrapMode : uint8_t { Repeat, Clamp, Mirror };

class Texture {
public:
    enum class Kind : uint8_t { Texture2D, RenderTexture };

    virtual ~Texture();
    Texture(const Texture& o);
    Texture& operator=(const Texture&) = delete;

    Kind GetKind() const { return kind_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Gives 0 for a dimension not yet set, avoiding a division by zero.
    Vector2 TexelSize() const { return {width_ > 0 ? 1.0f / width_ : 0.0f, height_ > 0 ? 1.0f / height_ : 0.0f}; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    FilterMode GetFilterMode() const { return filter_; }
    // Sampling changes take effect without Apply, as the version rises here.
    void SetFilterMode(FilterMode m) { filter_ = m; ++version_; }
    TextureWrapMode WrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode m) { wrap_ = m; ++version_; }

    // Bumped whenever the GPU copy must be refreshed.
    uint64_t Version() const { return version_; }
    // The slot is mutable, so it can be filled through a const texture.
    GpuSlot& Gpu() const { return gpu_; }

protected:
    // Size stays 0 x 0 until the derived class sets it.
    explicit Texture(Kind kind) : kind_(kind) {}
    Kind kind_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    // A copy starts again at 1 with an empty slot, whatever the source had reached.
    uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

}  // namespace engine
