#pragma once
// A quick software picture of a model (three-quarter view, sun and ambient light), so a model can be
// looked at without the game's renderer: `make-models ... --preview DIR`.
#include "Geometry.h"

#include <string>
#include <vector>

namespace models {

// The model posed by clip `clip` at `time` (rest pose when the clip is empty), `size` pixels square.
std::vector<unsigned char> RenderPreview(const Model& model, int size, const std::string& clip = "", float time = 0);
bool WritePreview(const Model& model, const std::string& path, int size, const std::string& clip = "", float time = 0);
// Tiles of RenderPreview in rows of `columns`.
bool WriteSheet(const std::vector<std::vector<unsigned char>>& tiles, int size, int columns, const std::string& path);

}  // namespace models
