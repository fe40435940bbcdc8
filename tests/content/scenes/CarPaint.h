#pragma once
// The city car's paint as pictures show it: the material in its paint slot, and how alike a
// seen colour is to it whatever the light.
#include <cmath>
#include <string>

#include "content/vehicles/CarModel.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/DrivableCar.h"
#include "tests/support/Picture.h"

namespace carpaint {

// The paint on the car's body: the material in its paint slot.
inline engine::Color PaintOf(const Game::Vehicle::DrivableCar& car) {
    for (const auto& r : car.BodyRenderers)
        for (const auto& m : r->SharedMaterials())
            if (m && m->Name().find(Content::CarModel::kPaintMark) != std::string::npos) return m->MainColor();
    return engine::Color(0, 0, 0, 0);
}

// How alike two colours are in hue and saturation, whatever the light: 1 for the same.
inline float Likeness(const testsupport::Rgb& seen, const engine::Color& paint) {
    const float a[3] = {float(seen.r), float(seen.g), float(seen.b)}, b[3] = {paint.r, paint.g, paint.b};
    float dot = 0, na = 0, nb = 0;
    for (int i = 0; i < 3; ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return na > 0 && nb > 0 ? dot / std::sqrt(na * nb) : 0;
}

}  // namespace carpaint
