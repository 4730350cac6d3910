/*
 * Stores texels as RGBA bytes and converts them from and to float colours. Both setters go through
 * ToByte and then MarkChanged, so a refused write leaves the version as it was.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture::Texture(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

uint8_t Texture::ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // NaN too
    if (channel >= 1.0f) return 255;
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128, where a plain cast would cut it to
    // 127.
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

bool Texture::SetPixels(const std::vector<glm::vec4>& colours) {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (colours.size() != count) {
        Log::ErrorF("Texture::SetPixels: {0} colours for a {1} x {2} texture", colours.size(), width_, height_);
        return false;
    }
    for (size_t k = 0; k < count; ++k)
        for (int c = 0; c < 4; ++c) bytes_[k * 4 + c] = ToByte(colours[k][c]);
    MarkChanged();
    return true;
}

void Texture::SetPixel(int x, int y, const glm::vec4& colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The casts make the sum run in size_t, so a large texture does not overflow int. With width
    // 4, x 2 and y 1 give texel 6, which starts at byte 24.
    const size_t k = (static_cast<size_t>(x) + static_cast<size_t>(y) * width_) * 4;
    for (int c = 0; c < 4; ++c) bytes_[k + c] = ToByte(colour[c]);
    MarkChanged();
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    // An empty texture has to return before the clamps, as std::clamp requires low <= high and
    // would get 0 and -1.
    if (width_ == 0 || height_ == 0) return glm::vec4(0.0f);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t k = (static_cast<size_t>(x) + static_cast<size_t>(y) * width_) * 4;
    return glm::vec4(bytes_[k], bytes_[k + 1], bytes_[k + 2], bytes_[k + 3]) / 255.0f;
}

}  // namespace engine
