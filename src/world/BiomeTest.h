#pragma once
// The biome debug view of a development scene: draws the biome generator's output into raw images under
// `uiRoot`, a grid of chunk images around the origin or one image per layer step of the chunk at the
// origin. Started from its scene; nothing in the game calls it.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"
#include "world/BiomeImages.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Texture;
}

class BiomeTest : public engine::Component {
public:
    int32_t seed = 0;
    static constexpr int32_t chunkSize = 16;
    int32_t imageSize = 100;
    int32_t step = 1;        // unread
    int32_t scaleCount = 9;  // unread
    glm::vec2 area_offset{0.0f};  // unread
    engine::Handle<engine::RawImage> rawImage;  // unread
    engine::Handle<engine::SceneObject> uiRoot;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t gridNumber = 2;
    int32_t biomeScale = 1;

    void Reflect(engine::Fields& f) override;

    void BiomeGrid();
    void BiomeAllStep();
    std::shared_ptr<engine::Texture> GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                                       int32_t areaSeed) const;
    static std::shared_ptr<engine::Texture> GenBiomeTexture2D(const IntArray& sample);

    // A texture as a picture for a raw image: rows turned over so the texture's first row is at the bottom.
    static std::shared_ptr<engine::Sprite> ToSprite(const engine::Texture& texture);

private:
    BiomeImages Images() const;
    void Show(const std::vector<BiomeImages::Image>& images);
};
