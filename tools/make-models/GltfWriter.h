#pragma once
// Writes a tool model as a binary glTF 2.0 file: flat-shaded triangles with per-vertex colours, named
// nodes with their placements, and the clips as node channels.
#include "Geometry.h"

#include <string>

namespace models {

// False with a reason when the file cannot be written.
bool WriteGlb(const Model& model, const std::string& path, std::string& error);

}  // namespace models
