/*
 * Draws the biome images into the scene as raw-image objects under uiRoot. Each draw copies the
 * component's settings into a BiomeImages, lets it generate the whole list, clears the old
 * children and then has Show create one object per image. Textures pass through ToSprite on the
 * way, because their rows run the other way round.
 */
#include "world/BiomeTest.h"

#include "core/Utility.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"

ENGINE_REGISTER_COMPONENT(BiomeTest);

void BiomeTest::Reflect(engine::Fields& f) {
    f("seed", seed);
    f("imageSize", imageSize);
    f("step", step);
    f("scaleCount", scaleCount);
    f("area_offset", area_offset);
    f("rawImage", rawImage);
    f("uiRoot", uiRoot);
    f("xOffset", xOffset);
    f("yOffset", yOffset);
    f("gridNumber", gridNumber);
    f("biomeScale", biomeScale);
}

// Built anew on each call, so a changed setting takes effect at the next draw.
BiomeImages BiomeTest::Images() const {
    BiomeImages images;
    images.seed = seed;
    images.imageSize = imageSize;
    images.xOffset = xOffset;
    images.yOffset = yOffset;
    images.gridNumber = gridNumber;
    images.biomeScale = biomeScale;
    return images;
}

std::shared_ptr<engine::Texture> BiomeTest::GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                              int32_t areaHeight, int32_t areaSeed) const {
    return Images().GenBiomeTexture2D(areaX, areaY, areaWidth, areaHeight, areaSeed);
}

std::shared_ptr<engine::Texture> BiomeTest::GenBiomeTexture2D(const IntArray& sample) {
    // Constructed just for the colour table its constructor fills; no biomes are generated here.
    BiomeGenerator colours;
    return BiomeImages::GenBiomeTexture2D(sample, colours);
}

std::shared_ptr<engine::Sprite> BiomeTest::ToSprite(const engine::Texture& texture) {
    const int w = texture.Width(), h = texture.Height();
    std::vector<std::uint8_t> rows(static_cast<size_t>(w) * h * 4);
    const auto& bytes = texture.Bytes();
    // Four bytes per pixel, so a row is w · 4 bytes. With h = 3, source row 0 lands in row 2, row
    // 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4,
                    rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->SetPixels(w, h, std::move(rows));
    sprite->pointFiltered = texture.filter == engine::TextureFilter::Point;
    return sprite;
}

void BiomeTest::Show(const std::vector<BiomeImages::Image>& images) {
    engine::SceneObject* root = uiRoot.Get();
    engine::Engine& e = engine::Engine::Current();
    for (const auto& image : images) {
        engine::SceneObject* o = e.CreateObject(image.name, root);
        // The object keeps the upward position, and only the rectangle below gets the negated one:
        // the step image at y 200 is placed at -200.
        o->localPosition = image.localPosition;
        // Screen y grows downward: "up" in the view is a negative offset.
        o->Add<engine::UIRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {image.localPosition.x, -image.localPosition.y},
                                        image.size);
        auto* raw = o->Add<engine::RawImage>();
        if (image.texture) raw->texture = ToSprite(*image.texture);
    }
}

void BiomeTest::BiomeGrid() {
    // Generated before the old children are cleared, so an exception during generation leaves the
    // previous picture in place. Clearing must come before Show, or it would remove the new
    // objects too.
    const auto images = Images().BiomeGrid();
    Utility::SceneObjectRelate::ClearChildrenImmediate(uiRoot.Get());
    Show(images);
}

void BiomeTest::BiomeAllStep() {
    const auto images = Images().BiomeAllStep();
    Utility::SceneObjectRelate::ClearChildrenImmediate(uiRoot.Get());
    Show(images);
}
