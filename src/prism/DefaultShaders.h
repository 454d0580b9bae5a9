#pragma once
// The GLSL sources of the default shaders, compiled into the program and read
// by name through the built-in resource table.

#include <map>
#include <string>

namespace prism {

// "default.vert.glsl", "default.frag.glsl", "default.frag.textured.glsl",
// "default.frag.bitmapfont.glsl".
const std::map<std::string, std::string>& default_shader_sources();

}  // namespace prism
