#pragma once
// CPU-side RGBA texture, 8 bits per channel, row 0 at v = 0. The renderer uploads it on its first
// draw; filter and wrap are the flags it samples with.
#include "engine/render/GpuSlot.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

enum class TextureFilter { Point, Linear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    Texture() = default;
    // A width x height texture of transparent black; sizes below 0 count as 0.
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;

    // Colours row by row (x + y * width), channels from 0 to 1 (clamped). A list of the
    // wrong length is logged and changes nothing.
    bool SetPixels(const std::vector<glm::vec4>& colours);
    void SetPixel(int x, int y, const glm::vec4& colour);  // ignored outside the texture
    glm::vec4 GetPixel(int x, int y) const;                // clamped into the texture
    // RGBA bytes, row by row, as uploaded.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    static uint8_t ToByte(float channel);

    // Pixel changes bump the version themselves; the next draw uploads them again.
    void MarkChanged() { ++version_; }
    uint32_t Version() const { return version_; }
    // Renderer side: the GPU copy, released when the texture is.
    mutable GpuSlot gpu;

private:
    uint32_t version_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
