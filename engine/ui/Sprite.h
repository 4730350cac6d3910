#pragma once
// A picture for UI controls: RGBA pixels on the CPU (so headless runs and tests can read them) and a
// texture made on the platform's GPU the first time it is drawn. Loaded by key from "<key>.png".
#include "engine/assets/Asset.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Backend;

class Sprite : public Asset {
public:
    Sprite() = default;
    // Transparent black of that size.
    Sprite(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    glm::vec4 Pixel(int x, int y) const;  // 0..1 channels, clamped into the picture
    void SetPixel(int x, int y, const glm::vec4& colour);
    // Replaces the pixels (width * height * 4 bytes); false and unchanged on a wrong length.
    bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

    // Point filtering keeps small generated maps (biome views) crisp; icons use smooth filtering.
    bool pointFiltered = false;

    // The texture id for draw commands, uploading or refreshing it when needed; 0 when the backend
    // draws nothing.
    std::uint64_t TextureId(Backend& backend) const;

    // "<key>.png" in the asset folder, else in the folder of generated assets of the build.
    static std::shared_ptr<Asset> LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx);
    static std::shared_ptr<Sprite> FromPngFile(const std::string& path, std::string* error = nullptr);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    mutable std::uint64_t gpuId_ = 0;
    mutable std::uint32_t gpuEpoch_ = 0;
    mutable std::uint32_t gpuVersion_ = 0;
    std::uint32_t version_ = 1;
};

// Where the build puts the assets its tools make (icons, sounds); empty when the build set none.
std::filesystem::path GeneratedAssetRoot();
// The file of an asset key: the asset folder first, then the generated assets.
std::filesystem::path FindAssetFile(const Assets& assets, const std::string& key, const char* extension);

}  // namespace engine
