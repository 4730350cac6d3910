// The images of the biome debug view and the biome-png tool that writes them.
#include "world/BiomeImages.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The bytes a pixel of a code gets.
std::vector<uint8_t> ColourBytes(const BiomeGenerator& g, int32_t code) {
    // Uses the texture's own conversion to bytes, so rounding cannot make the comparisons differ.
    const glm::vec4 c = g.GetBiomeColor(code);
    return {engine::Texture::ToByte(c.r), engine::Texture::ToByte(c.g), engine::Texture::ToByte(c.b),
            engine::Texture::ToByte(c.a)};
}

std::vector<uint8_t> PixelBytes(const engine::Texture& t, int x, int y) {
    // Four bytes per pixel, rows one after another: in a texture 16 wide, pixel (1, 2) starts at
    // byte (1 + 2 * 16) * 4 = 132. The pixel must lie inside the texture.
    const size_t k = (static_cast<size_t>(x) + static_cast<size_t>(y) * t.Width()) * 4;
    return std::vector<uint8_t>(t.Bytes().begin() + k, t.Bytes().begin() + k + 4);
}

TEST(BiomeImages, ChunkTextureColoursEveryCode) {
    const struct {
        int32_t x, y, scale, xOffset, yOffset;
    } cases[] = {{0, 0, 1, 0, 0}, {-48, 32, 1, 0, 0}, {16, -16, 2, 0, 0}, {0, 0, 1, 100, -300}};
    for (const auto& c : cases) {
        BiomeImages view;
        view.biomeScale = c.scale;
        view.xOffset = c.xOffset;
        view.yOffset = c.yOffset;
        const auto texture = view.GenBiomeTexture2D(c.x, c.y, 16, 16, 5);
        const int side = 16 * c.scale;
        ASSERT_EQ(texture->Width(), side);
        ASSERT_EQ(texture->Height(), side);
        // Point sampling keeps the cells from blending into each other, and clamping keeps the
        // border from picking up the opposite edge.
        EXPECT_EQ(texture->filter, engine::TextureFilter::Point);
        EXPECT_EQ(texture->wrap, engine::TextureWrap::Clamp);
        BiomeGenerator g;
        // The view's offsets are added to the origin before generation, so the last case must show
        // the area at (100, -300). Texture row y is map row y, with no flip.
        const std::vector<int32_t> codes = g.GenBiomesScale(c.x + c.xOffset, c.y + c.yOffset, 16, 16, 5, c.scale);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(PixelBytes(*texture, x, y), ColourBytes(g, codes[x + y * side])) << x << "," << y;
    }
}

TEST(BiomeImages, GridOfChunkImages) {
    BiomeImages view;
    view.seed = 7;
    const auto images = view.BiomeGrid();
    // The grid runs from -2 to 2 both ways, which makes 5 * 5 images; with gridNumber 1 below it
    // is 3 * 3.
    ASSERT_EQ(images.size(), 25u);
    EXPECT_EQ(images.front().name, "Chunk -2 -2");
    EXPECT_EQ(images[1].name, "Chunk -1 -2") << "columns run fastest";
    EXPECT_EQ(images.back().name, "Chunk 2 2");
    // A position is the chunk index times the image size of 100, here -2 * 100.
    EXPECT_EQ(images.front().localPosition, glm::vec3(-200.0f, -200.0f, 0.0f));
    EXPECT_EQ(images.back().localPosition, glm::vec3(200.0f, 200.0f, 0.0f));
    for (const auto& image : images) {
        EXPECT_EQ(image.size, glm::vec2(100.0f, 100.0f));
        EXPECT_EQ(image.texture->Width(), 16);
    }
    // Neighbouring images join without a seam: together they are the image of the larger area.
    view.gridNumber = 1;
    const auto small = view.BiomeGrid();
    ASSERT_EQ(small.size(), 9u);
    // Covers the same three by three chunks in one request, starting at the corner of chunk (-1,
    // -1).
    const auto whole = view.GenBiomeTexture2D(-16, -16, 48, 48, 7);
    for (const auto& image : small) {
        // Turns the position back into a column: -100 gives -1, plus 1 is column 0 of the whole
        // image.
        const int j = static_cast<int>(image.localPosition.x) / 100 + 1;
        const int i = static_cast<int>(image.localPosition.y) / 100 + 1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(PixelBytes(*image.texture, x, y), PixelBytes(*whole, 16 * j + x, 16 * i + y)) << image.name;
    }
    // A second grid is the same grid.
    const auto again = view.BiomeGrid();
    for (size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k].texture->Bytes(), small[k].texture->Bytes());
}

TEST(BiomeImages, StepImages) {
    BiomeImages view;
    view.seed = 7;
    // The sides are the square roots of the generator's step sizes, 81 cells giving 9, and must
    // change together with the step list.
    const std::vector<int> sides = {9, 14, 12, 21, 19, 17, 15, 13, 11, 9, 7, 5, 6, 8, 6, 4, 4, 4, 5, 7,
                                    5, 7,  5,  6,  9,  7,  10, 16, 4, 4, 4, 4, 5, 6, 9, 14, 12, 10, 16, 16};
    const auto steps = view.BiomeAllStep();
    ASSERT_EQ(steps.size(), sides.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].name, "Step " + std::to_string(k));
        EXPECT_EQ(steps[k].texture->Width(), sides[k]) << k;
        EXPECT_EQ(steps[k].texture->Height(), sides[k]) << k;
        EXPECT_EQ(steps[k].size, glm::vec2(100.0f, 100.0f));
        EXPECT_EQ(steps[k].localPosition, glm::vec3(0.0f, 100.0f * static_cast<float>(k), 0.0f));
    }
    // The last step is the chunk image at the origin.
    const auto grid = view.BiomeGrid();
    // With five columns running fastest, the middle image has index 2 * 5 + 2 = 12.
    EXPECT_EQ(steps.back().texture->Bytes(), grid[12].texture->Bytes());
    EXPECT_EQ(grid[12].name, "Chunk 0 0");

    // Inner classes take the colours of their names; the river stack's -1 is black.
    BiomeGenerator g;
    // An array carries no width, so the side comes from the cell count: four cells make a 2 x 2
    // image, and index 2 is pixel (0, 1).
    IntArray marks(4);
    marks[0] = -1;
    marks[1] = 101;
    marks[2] = 1;
    marks[3] = 4;
    const auto texture = BiomeImages::GenBiomeTexture2D(marks, g);
    ASSERT_EQ(texture->Width(), 2);
    EXPECT_EQ(PixelBytes(*texture, 0, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(PixelBytes(*texture, 1, 0), ColourBytes(g, 101));
    EXPECT_EQ(PixelBytes(*texture, 0, 1), ColourBytes(g, 1));
    EXPECT_EQ(PixelBytes(*texture, 1, 1), ColourBytes(g, 4));
}

TEST(BiomePngTool, WritesChunkAndStepImages) {
    // Without the variable the path is relative, so the test then has to run from the directory
    // that holds build/default.
    const char* build = std::getenv("GAME_BUILD_DIR");
    const std::string tool = std::string(build ? build : "build/default") + "/tools/biome-png/biome-png";
    // The process id keeps test runs that overlap in time out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("biome-png-test-" + std::to_string(::getpid()));
    // Leftover images would spoil the exact file count below.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(std::system((tool + " 7 " + dir.string() + " 1 2 >/dev/null 2>&1").c_str()), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.path().extension() == ".png";
    // One image per chunk of the 5 x 5 grid, one per generator step, and the joined grid.png.
    EXPECT_EQ(files, 25 + 40 + 1);

    // chunk_0_0.png is the origin chunk, zoomed twice, with its last texture row on top.
    BiomeImages view;
    view.seed = 7;
    const auto texture = view.GenBiomeTexture2D(0, 0, 16, 16, 7);
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which the pixel stride of 4
    // below relies on.
    unsigned char* pixels = stbi_load((dir / "chunk_0_0.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const unsigned char* p = pixels + (x + y * 32) * 4;
            // Image rows run downwards and texture rows upwards: file rows 0 and 1 show texture
            // row 15, rows 30 and 31 show row 0.
            ASSERT_EQ(std::vector<uint8_t>(p, p + 4), PixelBytes(*texture, x / 2, 15 - y / 2)) << x << "," << y;
        }
    stbi_image_free(pixels);
    unsigned char* joined = stbi_load((dir / "grid.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(joined, nullptr);
    // Five chunks of 16 cells, each zoomed twice.
    EXPECT_EQ(w, 160);
    stbi_image_free(joined);
    std::filesystem::remove_all(dir);

    // A missing directory and a third argument of 0 must both end in a failing exit status.
    EXPECT_NE(std::system((tool + " 7 >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool + " 7 " + dir.string() + " 0 >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
