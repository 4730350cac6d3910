/*
 * Turns arrays of biome codes into textures by looking up one colour per code. Both views go
 * through the area overload of GenBiomeTexture2D, which runs a generator: the grid lets each chunk
 * use a fresh one, while the step view passes its own and then draws the arrays that run left in
 * stepBiome.
 */
#include "world/BiomeImages.h"

#include <cmath>

namespace {

// Reads width · height values from codes, row by row, so the array must hold at least that many.
std::shared_ptr<engine::Texture> ColourTexture(const int32_t* codes, int width, int height,
                                               const BiomeGenerator& colours) {
    auto texture = std::make_shared<engine::Texture>(width, height);
    texture->filter = engine::TextureFilter::Point;
    texture->wrap = engine::TextureWrap::Clamp;
    std::vector<glm::vec4> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = colours.GetBiomeColor(codes[k]);
    texture->SetPixels(pixels);
    return texture;
}

}  // namespace

std::shared_ptr<engine::Texture> BiomeImages::GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                                int32_t areaHeight, int32_t areaSeed,
                                                                BiomeGenerator* generator) const {
    BiomeGenerator own;
    BiomeGenerator& g = generator ? *generator : own;
    // The offsets are added before the generator multiplies by the scale: at biomeScale 3 an
    // offset of 1 shifts the picture by 3 cells, and a 16 by 16 area gives 48 by 48 pixels.
    const std::vector<int32_t> codes =
        g.GenBiomesScale(areaX + xOffset, areaY + yOffset, areaWidth, areaHeight, areaSeed, biomeScale);
    if (codes.empty()) return std::make_shared<engine::Texture>();  // the generator has logged why
    return ColourTexture(codes.data(), areaWidth * biomeScale, areaHeight * biomeScale, g);
}

std::shared_ptr<engine::Texture> BiomeImages::GenBiomeTexture2D(const IntArray& sample, const BiomeGenerator& colours) {
    // The cast drops the fraction: 400 codes give a side of 20, and so do 410, of which the last
    // 10 are not drawn.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(sample.size())));
    return ColourTexture(sample.data(), side, side, colours);
}

std::vector<BiomeImages::Image> BiomeImages::BiomeGrid() const {
    std::vector<Image> images;
    const float pitch = static_cast<float>(imageSize);
    for (int32_t i = -gridNumber; i <= gridNumber; ++i) {
        for (int32_t j = -gridNumber; j <= gridNumber; ++j) {
            images.push_back({"Chunk " + std::to_string(j) + " " + std::to_string(i),
                              GenBiomeTexture2D(chunkSize * j, chunkSize * i, chunkSize, chunkSize, seed),
                              glm::vec2(pitch, pitch),
                              glm::vec3(static_cast<float>(j) * pitch, static_cast<float>(i) * pitch, 0.0f)});
        }
    }
    return images;
}

std::vector<BiomeImages::Image> BiomeImages::BiomeAllStep() const {
    BiomeGenerator generator;
    // Run for its side effect on stepBiome; the returned texture is dropped. The generator is new,
    // so the list holds the steps of this run alone.
    GenBiomeTexture2D(0, 0, chunkSize, chunkSize, seed, &generator);
    std::vector<Image> images;
    for (size_t k = 0; k < generator.stepBiome.size(); ++k) {
        images.push_back({"Step " + std::to_string(k), GenBiomeTexture2D(generator.stepBiome[k], generator),
                          glm::vec2(100.0f, 100.0f), glm::vec3(0.0f, 100.0f * static_cast<float>(k), 0.0f)});
    }
    return images;
}
