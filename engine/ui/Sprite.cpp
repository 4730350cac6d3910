/*
 * Keeps RGBA pixels in memory, uploads them to the backend on demand, and finds and decodes PNG
 * files. Edits only raise a version number; TextureId compares it with the uploaded one, so many
 * edits between two draws cost one upload. File loading goes from path lookup through decoding to
 * SetPixels.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/platform/Backend.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Textures belong to one backend; a new engine (and backend) makes every sprite upload again.
std::uint32_t g_epoch = 1;
// The initializer exists for its side effect: it registers the hook at program start.
const bool g_epochHook = [] {
    Engine::OnNewEngine([] { ++g_epoch; });
    return true;
}();

std::uint8_t ToByte(float c) {
    // The negated test also sends NaN to 0.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

// Negative sizes become 0, and pixels start as transparent black. The buffer size reads width_ and
// height_, so they must be declared before pixels_.
Sprite::Sprite(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

// Coordinates outside the sprite read the nearest edge pixel, whereas SetPixel ignores them.
glm::vec4 Sprite::Pixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return glm::vec4(0.0f);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row by row: at width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const size_t k = (static_cast<size_t>(y) * width_ + x) * 4;
    return glm::vec4(pixels_[k], pixels_[k + 1], pixels_[k + 2], pixels_[k + 3]) / 255.0f;
}

void Sprite::SetPixel(int x, int y, const glm::vec4& colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t k = (static_cast<size_t>(y) * width_ + x) * 4;
    for (int c = 0; c < 4; ++c) pixels_[k + c] = ToByte(colour[c]);
    ++version_;
}

bool Sprite::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Negative sizes are refused before the casts would wrap them. A 2x2 image needs exactly 16
    // bytes; on a mismatch the sprite stays unchanged.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

std::uint64_t Sprite::TextureId(Backend& backend) const {
    if (width_ == 0 || height_ == 0) return 0;
    if (gpuEpoch_ != g_epoch) {
        // The old id belongs to the previous backend and must not be passed to the new one.
        gpuId_ = 0;
        gpuEpoch_ = g_epoch;
        gpuVersion_ = 0;
    }
    if (gpuVersion_ != version_) {
        gpuId_ = backend.UploadTexture(gpuId_, pixels_.data(), width_, height_, pointFiltered);
        gpuVersion_ = version_;
    }
    return gpuId_;
}

std::filesystem::path GeneratedAssetRoot() {
#ifdef GAME_GENERATED_ASSET_DIR
    return std::filesystem::path(GAME_GENERATED_ASSET_DIR);
#else
    return {};
#endif
}

// The assets' own file wins over a generated one. If neither exists, the own path is returned
// anyway, so callers must check it.
std::filesystem::path FindAssetFile(const Assets& assets, const std::string& key, const char* extension) {
    std::error_code ec;
    std::filesystem::path own = assets.PathOf(key, extension);
    if (std::filesystem::is_regular_file(own, ec)) return own;
    std::filesystem::path generated = GeneratedAssetRoot();
    if (!generated.empty()) {
        std::filesystem::path made = generated / (key + extension);
        if (std::filesystem::is_regular_file(made, ec)) return made;
    }
    return own;
}

std::shared_ptr<Sprite> Sprite::FromPngFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which the size computation
    // below depends on.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (data == nullptr) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    // The pixels are copied, so stb's buffer can be freed right after.
    sprite->SetPixels(w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4));
    stbi_image_free(data);
    return sprite;
}

std::shared_ptr<Asset> Sprite::LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    std::filesystem::path file = FindAssetFile(assets, key, ".png");
    // Set before the checks, so the context already has the path when a failure is reported.
    ctx.file = file.generic_string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        ctx.Fail("file not found");
        return nullptr;
    }
    std::string error;
    auto sprite = FromPngFile(file.string(), &error);
    if (!sprite) ctx.Fail("not a readable PNG (" + error + ")");
    return sprite;
}

}  // namespace engine
