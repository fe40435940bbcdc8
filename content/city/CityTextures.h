#pragma once
// Procedural textures of the city: one facade tile per style and colour (one window bay by
// one storey), ground-floor fronts, and the surfaces of streets, lots, roofs and the port.
// Pure pixel painting; the same arguments always give the same pixels.
#include <cstdint>
#include <memory>

#include "content/city/CityLayout.h"
#include "engine/math/Color.h"

namespace engine {
class Texture2D;
}

namespace Content {

enum class SurfaceTexture : uint8_t {
    Asphalt,
    Sidewalk,
    Kerb,
    Paving,
    PlazaStone,
    Grass,
    Path,
    Gravel,
    Concrete,
    Planks,
    Water,
    Helipad,
    Ribbed,
    MetroSign,
};

class CityTextures {
public:
    // Palettes 0..3 are drawn at random; the landmarks have their own.
    static constexpr int32_t kPalettes = 4;
    static constexpr int32_t kPolicePalette = 4;
    static constexpr int32_t kHospitalPalette = 5;
    static constexpr int32_t kFacadeSize = 128;

    // A bay of upper storeys: u spans one window bay, v one storey.
    static std::shared_ptr<engine::Texture2D> Facade(FacadeStyle style, int32_t palette);
    // The wall colour of a facade palette (trims and parapets match it).
    static engine::Color WallColor(FacadeStyle style, int32_t palette);
    // A bay of the ground floor: u spans 4 m, v the whole ground storey.
    static std::shared_ptr<engine::Texture2D> GroundFloor(GroundFloorKind kind);
    static std::shared_ptr<engine::Texture2D> Surface(SurfaceTexture kind);
};

}  // namespace Content
