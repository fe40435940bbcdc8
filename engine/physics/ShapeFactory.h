#pragma once
// Builds the Bullet shape of a collider for a lossy scale.
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine::detail {

// forceConvex builds a triangle mesh as its hull (meshes on dynamic bodies).
void BuildShape(const Collider& collider, const Vector3& lossyScale, bool forceConvex, ShapeData& out);
// Volume of the built shape, for mass distribution.
float ShapeVolume(const ShapeData& shape);

}  // namespace engine::detail
