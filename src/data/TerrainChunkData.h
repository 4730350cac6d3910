#pragma once
// The saved entities of one terrain chunk. Declared for saving chunks; nothing fills it yet.
#include "data/EntityData.h"

#include <glm/vec2.hpp>

#include <vector>

class TerrainChunkData {
public:
    glm::vec2 coord{0.0f, 0.0f};
    std::vector<EntityData> entityDatas;

    void Reflect(engine::Fields& f) {
        f("coord", coord);
        f("entityDatas", entityDatas);
    }
};
