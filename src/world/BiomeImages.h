#pragma once
// The images of the biome debug view: a grid of chunk images around the world origin and one
// image per layer step of the chunk at the origin. The view component shows them in raw-image
// controls; the biome-png tool writes them to files.
#include "world/BiomeGenerator.h"

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BiomeImages {
public:
    int32_t seed = 0;
    static constexpr int32_t chunkSize = 16;
    int32_t imageSize = 100;  // side of each chunk image in UI units, and the grid pitch
    int32_t xOffset = 0;      // added to the area's first coordinate before generation
    int32_t yOffset = 0;      // added to the area's second coordinate
    int32_t gridNumber = 2;   // the grid spans chunks -gridNumber to +gridNumber on both axes
    int32_t biomeScale = 1;

    // One image as the view places it under its root.
    struct Image {
        std::string name;
        std::shared_ptr<engine::Texture> texture;
        glm::vec2 size{0.0f};
        glm::vec3 localPosition{0.0f};
    };

    // The biome colours of an area (shifted by the offsets, at biomeScale), one pixel per code,
    // point-filtered and clamped. `generator`, when given, is the one that ran.
    std::shared_ptr<engine::Texture> GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                       int32_t areaHeight, int32_t areaSeed,
                                                       BiomeGenerator* generator = nullptr) const;
    // The colours of one square step array (side: whole part of the square root of its length).
    static std::shared_ptr<engine::Texture> GenBiomeTexture2D(const IntArray& sample, const BiomeGenerator& colours);

    // "Chunk {j} {i}" for rows i and columns j from -gridNumber to +gridNumber, row by row.
    std::vector<Image> BiomeGrid() const;
    // "Step {k}" for each of the 40 steps of the chunk at the origin, stacked upward.
    std::vector<Image> BiomeAllStep() const;
};
