#pragma once
// GLSL 330 sources of the built-in shaders. One vertex stage serves every surface shader,
// specialised by geometry kind; the fragment stage is specialised by shader.
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Shader.h"

namespace engine::gl {

std::string SurfaceVertexSource(GeometryKind kind);
std::string SurfaceFragmentSource(ShaderId shader);
std::string DepthFragmentSource();
std::string SkyVertexSource();
std::string SkyFragmentSource();
std::string LineVertexSource();
std::string LineFragmentSource();

}  // namespace engine::gl
