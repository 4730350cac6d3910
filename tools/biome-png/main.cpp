// Writes the images of the biome debug view as PNG files, for looking at worlds outside the game:
//   biome-png SEED OUTDIR [SCALE [ZOOM [GRID]]]
// chunk_J_I.png for each chunk image of the grid (J column, I row, from -GRID to GRID; GRID 2
// by default), step_K.png for each of the 40 layer steps of the chunk at the origin, and
// grid.png with all chunk images joined. ZOOM enlarges every pixel to ZOOM x ZOOM. Images are
// written with the biome y axis pointing up, as the view shows them.
#include "world/BiomeImages.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ParseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Rows top to bottom from the texture's last row, every pixel zoom x zoom.
std::vector<uint8_t> Picture(const engine::Texture& texture, int zoom) {
    const int w = texture.Width() * zoom, h = texture.Height() * zoom;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const std::vector<uint8_t>& bytes = texture.Bytes();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t from = (static_cast<size_t>(x / zoom) + static_cast<size_t>(texture.Height() - 1 - y / zoom) * texture.Width()) * 4;
            const size_t to = (static_cast<size_t>(x) + static_cast<size_t>(y) * w) * 4;
            for (int c = 0; c < 4; ++c) rgba[to + c] = bytes[from + c];
        }
    return rgba;
}

// Encodes in memory and writes with every step checked: a full disk is a failure, not a short file.
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    bool ok = stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) != 0;
    errno = 0;
    if (ok) {
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        ok = f != nullptr;
        if (f) {
            ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
            ok = std::fflush(f) == 0 && ok;
            ok = std::fclose(f) == 0 && ok;
        }
    }
    if (!ok) std::fprintf(stderr, "biome-png: cannot write %s: %s\n", path.string().c_str(), std::strerror(errno));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: biome-png SEED OUTDIR [SCALE [ZOOM [GRID]]]\n");
        return 2;
    }
    int32_t seed = 0, scale = 1, zoom = 1, grid = 2;
    const bool ok = ParseInt(argv[1], seed) && (argc < 4 || ParseInt(argv[3], scale)) &&
                    (argc < 5 || ParseInt(argv[4], zoom)) && (argc < 6 || ParseInt(argv[5], grid));
    if (!ok || scale < 1 || scale > 64 || zoom < 1 || zoom > 64 || grid < 0 || grid > 64) {
        std::fprintf(stderr, "biome-png: SEED is a whole number, SCALE and ZOOM 1 to 64, GRID 0 to 64\n");
        return 2;
    }
    // Each chunk image, the joined grid and the 40 steps (each at most a chunk image): all held in memory
    // at some point, so the total is bounded before anything is made.
    constexpr uint64_t kMaxBytes = uint64_t{1} << 30;
    const uint64_t chunkBytes = uint64_t(BiomeImages::chunkSize) * scale * zoom * BiomeImages::chunkSize * scale * zoom * 4;
    const uint64_t tiles = uint64_t(2 * grid + 1) * uint64_t(2 * grid + 1);
    const uint64_t total = chunkBytes * (tiles * 2 + 40);
    if (total > kMaxBytes) {
        std::fprintf(stderr, "biome-png: SCALE %d, ZOOM %d and GRID %d would make %.3g bytes of images; at most %llu\n",
                     scale, zoom, grid, static_cast<double>(total), static_cast<unsigned long long>(kMaxBytes));
        return 2;
    }
    const std::filesystem::path dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "biome-png: cannot create %s: %s\n", dir.string().c_str(), error.message().c_str());
        return 1;
    }

    BiomeImages view;
    view.seed = seed;
    view.biomeScale = scale;
    view.gridNumber = grid;

    const int side = BiomeImages::chunkSize * scale * zoom;
    const int span = 2 * grid + 1;
    std::vector<uint8_t> joined(static_cast<size_t>(side) * span * side * span * 4);
    for (const BiomeImages::Image& image : view.BiomeGrid()) {
        if (image.texture->Width() == 0) return 1;  // the generator has logged why
        const int j = static_cast<int>(image.localPosition.x) / view.imageSize;
        const int i = static_cast<int>(image.localPosition.y) / view.imageSize;
        const std::vector<uint8_t> rgba = Picture(*image.texture, zoom);
        if (!Write(dir / ("chunk_" + std::to_string(j) + "_" + std::to_string(i) + ".png"), rgba, side, side)) return 1;
        // In the joined picture row i counts upward, so it lands grid - i tiles from the top.
        const int left = (j + grid) * side, top = (grid - i) * side;
        for (int y = 0; y < side; ++y)
            std::copy_n(rgba.begin() + static_cast<ptrdiff_t>(y) * side * 4, side * 4,
                        joined.begin() + ((static_cast<ptrdiff_t>(top + y) * side * span) + left) * 4);
    }
    if (!Write(dir / "grid.png", joined, side * span, side * span)) return 1;

    for (const BiomeImages::Image& image : view.BiomeAllStep()) {
        const int k = static_cast<int>(image.localPosition.y) / 100;
        const int w = image.texture->Width() * zoom, h = image.texture->Height() * zoom;
        if (!Write(dir / ("step_" + std::to_string(k) + ".png"), Picture(*image.texture, zoom), w, h)) return 1;
    }
    std::printf("biome-png: wrote %d chunk images, grid.png and the step images to %s\n", span * span,
                dir.string().c_str());
    return 0;
}
