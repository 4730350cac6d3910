/*
 * Turns a seed and a rectangle of coordinates into one biome code per cell, using two stacks of
 * grid layers. The biome stack starts from coarse random land and alternates zooms, which double
 * the resolution, with layers that rewrite cells by their neighbours. One of its intermediate maps
 * is the source of the river stack, which numbers the land cells, zooms the numbers and marks the
 * borders between them as rivers. The last step lays the rivers over the biomes. A layer asks its
 * parent for the area it needs, and the biome stack has to finish before the river stack starts.
 */
#include "world/BiomeGenerator.h"

#include "engine/core/Log.h"

#include <chrono>

namespace {

// The layers work on plain int codes, so the enum values they compare with are converted once
// here.
constexpr int32_t kOcean = static_cast<int32_t>(BiomeGenerator::BiomeType::Ocean);
constexpr int32_t kDeepOcean = static_cast<int32_t>(BiomeGenerator::BiomeType::Deep_Ocean);
constexpr int32_t kRiver = static_cast<int32_t>(BiomeGenerator::BiomeType::River);
// Marks a cell without a river in the river map. LayerRiverMix tests only for kRiver, so this
// value just has to differ from it.
constexpr int32_t kNoRiver = -1;

// Walks the cells of a layer whose parent is its own area grown by 2 at the same origin.
// The callback gets the parent row above, at and below the cell, positioned on the cell's
// west column, so that N = up[1], W = mid[0], C = mid[1], E = mid[2], S = down[1].
template <class F>
void ForEachMarginCell(const IntArray& parent, int32_t w, int32_t h, IntArray& out, F&& cell) {
    // Output cell (j, i) sits at parent (j + 1, i + 1). With w = 3 a parent row holds 5 values,
    // and the cell at j = 0 sees columns 0, 1 and 2. The parent must hold (w + 2) * (h + 2)
    // values, as its size is not checked here.
    const size_t pw = static_cast<size_t>(w) + 2;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t* up = parent.data() + static_cast<size_t>(i) * pw;
        const int32_t* mid = up + pw;
        const int32_t* down = mid + pw;
        int32_t* row = out.data() + static_cast<size_t>(i) * static_cast<size_t>(w);
        for (int32_t j = 0; j < w; ++j) row[j] = cell(j, i, up + j, mid + j, down + j);
    }
}

}  // namespace

BiomeGenerator::BiomeGenerator() {
    // The keys have to match the strings of MemberName exactly, because GetBiomeColor finds a
    // colour by that name. Components run from 0 to 1, so Ocean is roughly 30, 59, 135 in bytes.
    DefaultBiomeColors = {
        {"Ocean", {0.117f, 0.231f, 0.528f, 1.0f}},
        {"Land", {0.896f, 0.551f, 0.021f, 1.0f}},
        {"LingDi", {0.028f, 0.698f, 0.0f, 1.0f}},
        {"Cold", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"Forest", {0.0f, 0.575f, 0.0f, 1.0f}},
        {"Black_Forest", {0.12f, 0.264f, 0.091f, 1.0f}},
        {"Mountains", {0.547f, 0.547f, 0.547f, 1.0f}},
        {"Birch_Forest", {0.613f, 0.535f, 0.535f, 1.0f}},
        {"Marsh", {0.462f, 0.347f, 0.251f, 1.0f}},
        {"Deep_Ocean", {0.081f, 0.142f, 0.292f, 1.0f}},
        {"Plains", {0.077f, 0.538f, 0.058f, 1.0f}},
        {"Snow_Mountain", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"Desert", {0.965f, 0.875f, 0.357f, 1.0f}},
        {"Savanna", {0.585f, 0.534f, 0.124f, 1.0f}},
        {"River", {0.0f, 0.285f, 1.0f, 1.0f}},
        {"Forest_Bamboo", {0.106f, 0.655f, 0.518f, 1.0f}},
        {"Forest_Pine", {0.133f, 0.243f, 0.212f, 1.0f}},
        {"Forest_Birch", {0.753f, 0.769f, 0.765f, 1.0f}},
        {"Forest_Cypress", {0.129f, 0.651f, 0.459f, 1.0f}},
        {"Forest_Ginkgo", {0.949f, 0.557f, 0.086f, 1.0f}},
        {"Frozen_Tundra", {0.396f, 0.835f, 0.849f, 1.0f}},
    };
}

// ---------------------------------------------------------------------------------------------
// Entry points

std::vector<int32_t> BiomeGenerator::GenBiomesScale(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                    int32_t areaHeight, int32_t seed, int32_t scale) {
    // The products are formed in 64 bits, so they can be checked before they are narrowed: areaX =
    // 600000000 at scale 4 gives 2400000000, which is above INT32_MAX, and the request is refused.
    const int64_t x = int64_t{areaX} * scale;
    const int64_t y = int64_t{areaY} * scale;
    const int64_t w = int64_t{areaWidth} * scale;
    const int64_t h = int64_t{areaHeight} * scale;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (scale <= 0 || !fits(x) || !fits(y) || !fits(w) || !fits(h)) {
        engine::Log::ErrorF("GenBiomesScale: area ({0}, {1}, {2}, {3}) at scale {4} is out of range", areaX, areaY,
                            areaWidth, areaHeight, scale);
        // GenBiomes is not reached on this path, so the steps of an earlier run are dropped here.
        stepBiome.clear();
        return {};
    }
    // An area of (2, 3, 16, 16) at scale 4 becomes (8, 12, 64, 64), so the result holds 4096 codes
    // instead of 256. A zero or negative size passes the range test above and is refused by
    // GenBiomes.
    return GenBiomes(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                     static_cast<int32_t>(h), seed);
}

// Returns the codes row by row, column j of row i at j + i * areaWidth, or an empty vector for a
// refused area. A refusal comes before the seed and the two maps are assigned.
std::vector<int32_t> BiomeGenerator::GenBiomes(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                               int32_t seed) {
    // Comes before the first layer takes an array, so that no array of this run is released while
    // a later layer still reads it.
    IntCache::releaseIntCacheAllIntCache();
    stepBiome.clear();
    // Forty is the number of Append calls in a full run: 28 in the biome stack, 11 in the river
    // stack and one in LayerRiverMix.
    stepBiome.reserve(40);
    const auto start = std::chrono::steady_clock::now();

    // The offset keeps every coordinate inside the stacks positive, where the halving of the
    // zoom layers rounds the same way on both sides of the origin.
    const auto inRange = [](int32_t origin, int32_t size) {
        // The origin test is strict, so the smallest shifted coordinate is 1. The far edge may
        // reach exactly twice the offset after the shift. The sum is formed in 64 bits because
        // origin + size can pass INT32_MAX.
        return size > 0 && int64_t{origin} > -int64_t{biomeBoundOffset} &&
               int64_t{origin} + size <= int64_t{biomeBoundOffset};
    };
    if (!inRange(areaX, areaWidth) || !inRange(areaY, areaHeight)) {
        engine::Log::ErrorF("GenBiomes: area ({0}, {1}, {2}, {3}) is outside the supported range", areaX, areaY,
                            areaWidth, areaHeight);
        return {};
    }

    // The layers get no seed argument, so this has to be set before the first of them runs.
    worldGenSeed = seed;
    const int32_t X = areaX + biomeBoundOffset;
    const int32_t Y = areaY + biomeBoundOffset;

    // The biome stack, innermost first; each step calls the one before it.
    auto genLayerIsland = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return GenLayerIsland(x, y, w, h); };
    // Nothing is computed while the stack is built: a lambda only refers to the one before it, so
    // they must stay in scope until the LayerZoom call that fills worldBiome. Counting this zoom
    // and that call there are twelve, so one cell of GenLayerIsland covers 4096 x 4096 output
    // cells.
    auto layerFuzzZoom = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerFuzzZoom(x, y, w, h, genLayerIsland); };
    auto addIsland1 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, layerFuzzZoom); };
    auto layerZoom1 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, addIsland1); };
    auto addIsland2 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, layerZoom1); };
    auto addIsland3 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, addIsland2); };
    auto addIsland4 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, addIsland3); };
    auto removeTooMuchOcean = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return RemoveTooMuchOcean(x, y, w, h, addIsland4); };
    // Codes 3 and 4 first appear in this step. Up to here the map holds only 0 and 1, so the
    // special treatment of 4 in AddIsland starts to matter with addIsland5.
    auto layerAddSnow = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerAddSnow(x, y, w, h, removeTooMuchOcean); };
    auto addIsland5 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, layerAddSnow); };
    // These two steps must stay in this order: GetIntsCoolWarm creates the 2 cells that
    // GetIntsHeatIce then looks for.
    auto getIntsCoolWarm = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return GetIntsCoolWarm(x, y, w, h, addIsland5); };
    auto getIntsHeatIce = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return GetIntsHeatIce(x, y, w, h, getIntsCoolWarm); };
    auto layerZoom2 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, getIntsHeatIce); };
    auto layerZoom3 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom2); };
    auto addIsland6 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, layerZoom3); };
    auto addDeepOcean = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddDeepOcean(x, y, w, h, addIsland6); };
    // From here on the numbers are BiomeType values instead of the working codes 1 to 4. Eight
    // zooms follow, so one cell chosen here covers 256 x 256 output cells.
    auto layerBiome = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        IntArray out = LayerBiome(x, y, w, h, addDeepOcean);
        // The river stack starts from this map, so it is stored together with the area it belongs
        // to. The parameter is taken by value, which leaves `out` usable for the return.
        SetRiverSource(out, x, y, w, h);
        return out;
    };
    auto layerZoom4 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerBiome); };
    auto layerZoom5 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom4); };
    auto layerZoom6 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom5); };
    auto addIsland7 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return AddIsland(x, y, w, h, layerZoom6); };
    auto layerZoom7 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, addIsland7); };
    // Four zooms follow, so a shore strip one cell wide here grows to about 16 output cells.
    auto layerShore = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerShore(x, y, w, h, layerZoom7); };
    auto layerZoom8 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerShore); };
    auto layerZoom9 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom8); };
    auto layerSmooth = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerSmooth(x, y, w, h, layerZoom9); };
    auto layerZoom10 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerSmooth); };

    // The whole biome stack runs inside this call, with requests that shrink on the way in: an
    // output width of 16 asks layerZoom10 for 10 cells, layerSmooth for 7, and arrives at
    // layerBiome as 4.
    worldBiome = LayerZoom(X, Y, areaWidth, areaHeight, layerZoom10);
    // Has to come after the biome stack. Until GenRiver returns, `river` still holds the codes
    // stored by layerBiome, which LayerRiverInit reads; only then is it replaced by the finished
    // river map.
    river = GenRiver(X, Y, areaWidth, areaHeight);
    IntArray result = LayerRiverMix(areaWidth, areaHeight);

    if (isDebug) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        engine::Log::InfoF("Biome Chunk:AreaX{0} AreaY{1} execution time: {2}ms", areaX, areaY, ms.count());
    }
    return result.ToVector();
}

// Stores the map that LayerRiverInit reads, with the origin and size needed to find a cell by its
// coordinate. The four numbers describe `river` only until the result of GenRiver replaces it, so
// another GenRiver call needs a new source first.
void BiomeGenerator::SetRiverSource(IntArray codes, int32_t areaX, int32_t areaY, int32_t areaWidth,
                                    int32_t areaHeight) {
    river = std::move(codes);
    riverSourceX_ = areaX;
    riverSourceY_ = areaY;
    riverSourceWidth_ = areaWidth;
    riverSourceHeight_ = areaHeight;
}

// Has eight zooms, counting the one in the return, just as the biome stack has after layerBiome,
// so both meet on the same coarse grid. A width of 16 asks for 10, 12, 14, 9, 6, 5 and then 4
// cells, the same 4 that layerBiome produced. A zoom added to one stack after that point has to be
// added to the other.
IntArray BiomeGenerator::GenRiver(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight) {
    auto layerRiverInit = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerRiverInit(x, y, w, h); };
    auto layerZoom1 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerRiverInit); };
    auto layerZoom2 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom1); };
    auto layerZoom3 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom2); };
    auto layerZoom4 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom3); };
    auto layerZoom5 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom4); };
    auto layerZoom6 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom5); };
    auto layerZoom7 = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerZoom(x, y, w, h, layerZoom6); };
    // Borders are marked after seven of the eight zooms, so only one zoom still widens them. A
    // border marks the cell on both of its sides, which makes a river about two cells wide here
    // and about four in the output.
    auto layerRiver = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerRiver(x, y, w, h, layerZoom7); };
    auto layerSmooth = [&](int32_t x, int32_t y, int32_t w, int32_t h) { return LayerSmooth(x, y, w, h, layerRiver); };
    return LayerZoom(areaX, areaY, areaWidth, areaHeight, layerSmooth);
}

// ---------------------------------------------------------------------------------------------
// Choices

int32_t BiomeGenerator::SelectRandom(int32_t a, int32_t b) {
    // A single draw takes up the stored state and writes the new one back, so the next call goes
    // on from there. The layers keep a Draws of their own and store its state when they end, so
    // the change this makes to chunkSeed would be overwritten if it were called from inside a
    // layer's loop.
    Draws d = CurrentDraws();
    const int32_t r = d.SelectRandom(a, b);
    chunkSeed = d.State();
    return r;
}

// Carries the state on in the same way as SelectRandom. Zoom makes this choice through its own
// Draws for the diagonal cell of a fuzzy zoom.
int32_t BiomeGenerator::RandomSelectMode(int32_t a, int32_t b, int32_t c, int32_t d) {
    Draws draws = CurrentDraws();
    const int32_t r = draws.RandomSelectMode(a, b, c, d);
    chunkSeed = draws.State();
    return r;
}

// The counterpart that Zoom uses for the diagonal cell of an ordinary zoom, here again with the
// state read from and written back to chunkSeed.
int32_t BiomeGenerator::SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d) {
    Draws draws = CurrentDraws();
    const int32_t r = draws.SelectModeOrRandom(a, b, c, d);
    chunkSeed = draws.State();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Biome layers

IntArray BiomeGenerator::GenLayerIsland(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight) {
    // The innermost step, with no parent to ask. A cell becomes 1 when its draw out of 10 is 0, so
    // roughly a tenth of the coarse cells start as land.
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    for (int32_t i = 0; i < areaHeight; ++i) {
        for (int32_t j = 0; j < areaWidth; ++j) {
            // Seeding from the coordinates right before the draw ties the value to the place of
            // the cell, not to how many cells were drawn before it, so requests that overlap agree
            // on shared cells.
            d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
            out[static_cast<size_t>(j) + static_cast<size_t>(i) * areaWidth] = d.Next(10) == 0 ? 1 : 0;
        }
    }
    chunkSeed = d.State();
    return Append(out);
}

IntArray BiomeGenerator::LayerZoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                   LayerFunc sample) {
    return Zoom(areaX, areaY, areaWidth, areaHeight, sample, false);
}

IntArray BiomeGenerator::LayerFuzzZoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                       LayerFunc sample) {
    return Zoom(areaX, areaY, areaWidth, areaHeight, sample, true);
}

// Turns a parent cell into a 2 x 2 block. The top-left cell keeps the parent's code, the cell
// below chooses between it and the parent's lower neighbour, the cell to the right between it and
// the right neighbour, and the diagonal cell among the four. `fuzzy` changes only how that last
// choice is made.
IntArray BiomeGenerator::Zoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample,
                              bool fuzzy) {
    const int32_t px = areaX / 2;
    const int32_t py = areaY / 2;
    // One extra cell is for the neighbour read at c + 1, the other for the additional block an odd
    // origin can need. With areaX = 5 and areaWidth = 4, px is 2 and pw is 4: blocks 0 to 2 are
    // used, and block 2 reads column 3, the last one.
    const int32_t pw = areaWidth / 2 + 2;
    const int32_t ph = areaHeight / 2 + 2;
    const IntArray parent = sample(px, py, pw, ph);

    // Each 2 x 2 block of the doubled grid is seeded on its own, so the blocks are written
    // straight into the output (shifted by one cell at odd origins) and the blocks that fall
    // outside it are skipped; the result is the same as zooming the whole parent first.
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    // Taken after the parent has been sampled, because layers further in also write chunkSeed.
    Draws d = CurrentDraws();
    const int32_t ox = areaX % 2;
    const int32_t oy = areaY % 2;
    const int32_t lastColumn = (ox + areaWidth - 1) / 2;
    const int32_t lastRow = (oy + areaHeight - 1) / 2;
    const size_t w = static_cast<size_t>(areaWidth);
    for (int32_t r = 0; r <= lastRow; ++r) {
        const int32_t* row0 = parent.data() + static_cast<size_t>(r) * pw;
        const int32_t* row1 = row0 + pw;
        const int32_t v0 = 2 * r - oy;  // output rows of this block row
        const int32_t v1 = v0 + 1;
        // v0 can only fall short of the first row and v1 can only pass the last one, so one test
        // for each is enough. A null pointer marks a row that is clipped away.
        int32_t* out0 = v0 >= 0 ? out.data() + static_cast<size_t>(v0) * w : nullptr;
        int32_t* out1 = v1 < areaHeight ? out.data() + static_cast<size_t>(v1) * w : nullptr;
        for (int32_t c = 0; c <= lastColumn; ++c) {
            const int32_t e = row0[c];
            const int32_t l = row0[c + 1];
            const int32_t f = row1[c];
            const int32_t m = row1[c + 1];
            // The seed is the position of the block's top-left cell in the doubled grid. The three
            // choices below are drawn in a fixed order even when some of their cells are clipped,
            // since leaving one out would change those after it.
            d.Seed(2 * (int64_t{px} + c), 2 * (int64_t{py} + r));
            const int32_t below = d.SelectRandom(e, f);
            const int32_t right = d.SelectRandom(e, l);
            const int32_t diagonal = fuzzy ? d.RandomSelectMode(e, l, f, m) : d.SelectModeOrRandom(e, l, f, m);
            // In the example with ox = 1, block 0 covers columns -1 and 0, block 1 covers 1 and 2,
            // and block 2 covers 3 and 4. Columns -1 and 4 are dropped, which leaves the four that
            // were asked for.
            const int32_t u0 = 2 * c - ox;  // output columns of this block
            const int32_t u1 = u0 + 1;
            const bool left = u0 >= 0;
            const bool rightIn = u1 < areaWidth;
            if (out0) {
                if (left) out0[u0] = e;
                if (rightIn) out0[u1] = right;
            }
            if (out1) {
                if (left) out1[u0] = below;
                if (rightIn) out1[u1] = diagonal;
            }
        }
    }
    chunkSeed = d.State();
    return Append(out);
}

// Roughens coastlines by looking at the four diagonal neighbours only. A 0 cell with a nonzero
// corner may take over that corner's code, and a nonzero cell with a 0 corner may fall back to 0.
// Cells without such a contrast keep their code and use no draw.
IntArray BiomeGenerator::AddIsland(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                   LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [&](int32_t j, int32_t i, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          const int32_t corners[4] = {up[0], up[2], down[0], down[2]};  // NW, NE, SW, SE
                          const bool anyLand = (corners[0] | corners[1] | corners[2] | corners[3]) != 0;
                          const bool anyWater = corners[0] == 0 || corners[1] == 0 || corners[2] == 0 || corners[3] == 0;
                          if (c == 0 && anyLand) {
                              d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                              int32_t pick = 0;
                              int32_t n = 1;
                              for (int32_t corner : corners) {
                                  if (corner == 0) continue;
                                  // Picks evenly among the nonzero corners without counting them
                                  // first: the nth one replaces the pick with a chance of 1 in n.
                                  // The first is taken outright, and with three corners it
                                  // survives with 1/2 * 2/3 = 1/3.
                                  if (d.NextSmall(n) == 0) pick = corner;
                                  ++n;
                              }
                              // One draw in three lets the picked code spread onto this cell.
                              // Otherwise the cell stays 0, except that a picked 4 spreads
                              // regardless of the draw.
                              if (d.Next(3) == 0) return pick;
                              return pick == 4 ? 4 : 0;
                          }
                          if (c > 0 && anyWater) {
                              d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                              // One draw in five gives the coastal cell back to 0. A 4 is exempt,
                              // so in this layer cells of that code can spread but not shrink.
                              if (d.Next(5) == 0) return c == 4 ? 4 : 0;
                              return c;
                          }
                          return c;
                      });
    chunkSeed = d.State();
    return Append(out);
}

// Breaks up wide stretches of 0: a cell whose four side neighbours are 0 as well becomes 1 on half
// of the draws. The tests read the parent and not `out`, so a cell filled earlier in the loop does
// not affect the next one.
IntArray BiomeGenerator::RemoveTooMuchOcean(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                            LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [&](int32_t j, int32_t i, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          if (c == 0 && up[1] == 0 && mid[0] == 0 && mid[2] == 0 && down[1] == 0) {
                              d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                              if (d.Next(2) == 0) return 1;
                          }
                          return c;
                      });
    chunkSeed = d.State();
    return Append(out);
}

// Gives every nonzero cell a new code: a draw of 0 makes it 4, 1 makes it 3, and 2 to 5 make it 1.
// Only the centre cell is read, but the parent is still requested with the margin, because
// ForEachMarginCell computes its row length from it.
IntArray BiomeGenerator::LayerAddSnow(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                      LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [&](int32_t j, int32_t i, const int32_t*, const int32_t* mid, const int32_t*) {
                          if (mid[1] == 0) return 0;
                          d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                          const int32_t r = d.Next(6);
                          return r == 0 ? 4 : r == 1 ? 3 : 1;
                      });
    chunkSeed = d.State();
    return Append(out);
}

// Puts a buffer between code 1 and the codes 3 and 4: a 1 with either of them on one of its four
// sides becomes 2. Cells 1, 4 side by side become 2, 4. No draws are made, so chunkSeed keeps its
// value.
IntArray BiomeGenerator::GetIntsCoolWarm(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                         LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [](int32_t, int32_t, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          if (c != 1) return c;
                          const auto coolOrWarm = [](int32_t v) { return v == 3 || v == 4; };
                          return coolOrWarm(up[1]) || coolOrWarm(mid[2]) || coolOrWarm(mid[0]) || coolOrWarm(down[1])
                                     ? 2
                                     : c;
                      });
    return Append(out);
}

// Continues the buffering from the other side: a 4 with a 1 or 2 beside it becomes 3. The 2, 4
// left by GetIntsCoolWarm turns into 2, 3, so a 4 that remains has only 0, 3 or 4 on its four
// sides.
IntArray BiomeGenerator::GetIntsHeatIce(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                        LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [](int32_t, int32_t, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          if (c != 4) return c;
                          const auto hot = [](int32_t v) { return v == 1 || v == 2; };
                          return hot(up[1]) || hot(mid[2]) || hot(mid[0]) || hot(down[1]) ? 3 : c;
                      });
    return Append(out);
}

// Marks about one nonzero cell in 13 by adding a number from 1 to 15 above the low eight bits.
// Zero cells are not written, so this relies on getIntCache handing out zeroed arrays.
IntArray BiomeGenerator::GetIntsSpecial(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                        LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth, areaHeight);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    for (int32_t i = 0; i < areaHeight; ++i) {
        for (int32_t j = 0; j < areaWidth; ++j) {
            const size_t k = static_cast<size_t>(j) + static_cast<size_t>(i) * areaWidth;
            const int32_t v = parent[k];
            if (v == 0) continue;
            d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
            // With v = 3 and a second draw of 4 the mark is 5 * 256 = 1280 and the result 1283.
            // The code can be separated from the mark only while it is below 256.
            out[k] = d.Next(13) == 0 ? v | ((1 + d.Next(15)) * 256) : v;
        }
    }
    chunkSeed = d.State();
    return out;  // not a step of either stack
}

// Turns a 0 into deep ocean when its four side neighbours are 0 too, which keeps a rim of ordinary
// 0 along the land. In a row 1 0 0 0 1 with 0 above and below, only the middle cell changes.
IntArray BiomeGenerator::AddDeepOcean(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                      LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [](int32_t, int32_t, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          if (c == 0 && up[1] == 0 && mid[2] == 0 && mid[0] == 0 && down[1] == 0) return kDeepOcean;
                          return c;
                      });
    return Append(out);
}

// Swaps the working codes for BiomeType values, one cell at a time. It needs no neighbours, so the
// parent is requested at exactly this area, and codes not listed in the switch pass through
// unchanged.
IntArray BiomeGenerator::LayerBiome(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                    LayerFunc sample) {
    using B = BiomeType;
    static constexpr B kForests[6] = {B::Forest,         B::Forest_Bamboo, B::Forest_Birch,
                                      B::Forest_Cypress, B::Forest_Ginkgo, B::Forest_Pine};
    const IntArray parent = sample(areaX, areaY, areaWidth, areaHeight);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    for (int32_t i = 0; i < areaHeight; ++i) {
        for (int32_t j = 0; j < areaWidth; ++j) {
            const size_t k = static_cast<size_t>(j) + static_cast<size_t>(i) * areaWidth;
            const int32_t v = parent[k];
            B result = static_cast<B>(v);
            // This condition has to list the same codes as the cases that draw. A drawing case
            // left out here would continue from the state of an earlier cell, and its biome would
            // then depend on where the requested area begins.
            if (v == 1 || v == 2 || v == 3 || v == 4 || v == kDeepOcean) d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
            switch (v) {
                case 1: {
                    const int32_t r = d.Next(6);
                    // A draw of 0 gives Plains, 1 gives Desert and 2 to 5 give Savanna, so Savanna
                    // takes about two thirds of these cells.
                    result = r == 0 ? B::Plains : r == 1 ? B::Desert : B::Savanna;
                    break;
                }
                case 2: result = d.Next(3) == 0 ? B::Plains : B::LingDi; break;
                case 3: result = d.Next(12) == 0 ? B::Frozen_Tundra : B::Cold; break;
                // The argument of Next has to equal the length of kForests, because the draw is
                // used directly as an index.
                case 4: result = kForests[d.Next(6)]; break;
                case kDeepOcean: result = d.Next(12) == 0 ? B::Frozen_Tundra : B::Deep_Ocean; break;
                default: break;
            }
            out[k] = static_cast<int32_t>(result);
        }
    }
    chunkSeed = d.State();
    return Append(out);
}

// Draws the coastline at the expense of the land. A cell with a 0 on one of its four sides becomes
// Desert if it was Savanna and ocean otherwise; a cell without one keeps its code, even a single 0
// enclosed by land.
IntArray BiomeGenerator::LayerShore(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                    LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    constexpr int32_t kSavanna = static_cast<int32_t>(BiomeType::Savanna);
    constexpr int32_t kDesert = static_cast<int32_t>(BiomeType::Desert);
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [](int32_t, int32_t, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t c = mid[1];
                          if (up[1] != 0 && mid[2] != 0 && mid[0] != 0 && down[1] != 0) return c;
                          return c == kSavanna ? kDesert : kOcean;
                      });
    return Append(out);
}

// Removes single-cell bumps. If the cells above and below agree, or those left and right, the cell
// takes their code; with 5 above and below, 2 on the left and 3 on the right it becomes 5. If
// neither pair agrees it keeps its own code.
IntArray BiomeGenerator::LayerSmooth(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                     LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [&](int32_t j, int32_t i, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          const int32_t n = up[1], s = down[1], w = mid[0], e = mid[2];
                          // Both pairs agree, possibly on different codes, so a draw decides
                          // between them. This case has to be tested first, or one direction would
                          // win whenever both apply.
                          if (w == e && n == s) {
                              d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                              return d.Next(2) == 0 ? w : n;
                          }
                          if (n == s) return n;
                          if (w == e) return w;
                          return mid[1];
                      });
    chunkSeed = d.State();
    return Append(out);
}

// ---------------------------------------------------------------------------------------------
// River layers

IntArray BiomeGenerator::LayerRiverInit(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight) {
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    Draws d = CurrentDraws();
    // Read the stored biome-layer output by coordinate. For the areas the game asks for it
    // covers exactly this area; for wide requests (156 cells and more) it is larger, and
    // reading it element by element would take the codes of other cells.
    const int64_t dx = int64_t{areaX} - riverSourceX_;
    const int64_t dy = int64_t{areaY} - riverSourceY_;
    // An uncovered area would mean reading outside the stored map. The array is then returned
    // without any numbers, and with the same value in every cell LayerRiver finds no border, so
    // the region gets biomes but no rivers.
    if (dx < 0 || dy < 0 || dx + areaWidth > riverSourceWidth_ || dy + areaHeight > riverSourceHeight_ ||
        river.size() < static_cast<size_t>(riverSourceWidth_) * static_cast<size_t>(riverSourceHeight_)) {
        engine::Log::ErrorF("LayerRiverInit: area ({0}, {1}, {2}, {3}) is not covered by the biome layer", areaX,
                            areaY, areaWidth, areaHeight);
        return Append(out);
    }
    for (int32_t i = 0; i < areaHeight; ++i) {
        // Steps through the source by its own width, which can be larger than areaWidth, and
        // starts at the column that belongs to areaX.
        const int32_t* src = river.data() + static_cast<size_t>(dy + i) * riverSourceWidth_ + dx;
        int32_t* row = out.data() + static_cast<size_t>(i) * areaWidth;
        for (int32_t j = 0; j < areaWidth; ++j) {
            if (src[j] >= 1) {
                d.Seed(int64_t{areaX} + j, int64_t{areaY} + i);
                // Gives each cell with a code of 1 or more a number from 2 to 300000. The zooms
                // grow these cells into patches, and the borders between patches become the
                // rivers. Other cells keep the 0 they are expected to come with.
                row[j] = d.Next(299999) + 2;
            }
        }
    }
    chunkSeed = d.State();
    return Append(out);
}

// Finds the borders between number patches: a cell is free of river only if it and its four side
// neighbours give the same RandomRiverValue.
IntArray BiomeGenerator::LayerRiver(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                    LayerFunc sample) {
    const IntArray parent = sample(areaX, areaY, areaWidth + 2, areaHeight + 2);
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    ForEachMarginCell(parent, areaWidth, areaHeight, out,
                      [](int32_t, int32_t, const int32_t* up, const int32_t* mid, const int32_t* down) {
                          // The comparison uses the reduced values and not the raw numbers, so two
                          // neighbouring patches that reduce to the same value have no river
                          // between them.
                          const int32_t c = RandomRiverValue(mid[1]);
                          const bool inside = RandomRiverValue(up[1]) == c && RandomRiverValue(mid[2]) == c &&
                                              RandomRiverValue(mid[0]) == c && RandomRiverValue(down[1]) == c;
                          return inside ? kNoRiver : kRiver;
                      });
    return Append(out);
}

// Combines worldBiome and river index by index, so both must have been made for the same area and
// width. The size test below catches a map that is too short, but not one with another row length.
IntArray BiomeGenerator::LayerRiverMix(int32_t areaWidth, int32_t areaHeight) {
    IntArray out = IntCache::getIntCache(areaWidth * areaHeight);
    const size_t count = out.size();
    if (worldBiome.size() < count || river.size() < count) {
        engine::Log::ErrorF("LayerRiverMix: biome or river map smaller than {0} x {1}", areaWidth, areaHeight);
        return Append(out);
    }
    for (size_t k = 0; k < count; ++k) {
        const int32_t b = worldBiome[k];
        // River replaces land only: a Plains cell marked kRiver becomes River, an Ocean or
        // Deep_Ocean cell keeps its code even where a river crosses it, and a cell holding
        // kNoRiver keeps its biome.
        out[k] = (b != kOcean && b != kDeepOcean && river[k] == kRiver) ? kRiver : b;
    }
    return Append(out);
}

// ---------------------------------------------------------------------------------------------
// Colours

std::string_view BiomeGenerator::MemberName(int32_t code) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point to
    // a newly added biome. A value without an enumerator leaves the switch and returns an empty
    // view, which both callers test for.
    switch (static_cast<BiomeType>(code)) {
        case BiomeType::Ocean: return "Ocean";
        case BiomeType::Land: return "Land";
        case BiomeType::LingDi: return "LingDi";
        case BiomeType::Cold: return "Cold";
        case BiomeType::Forest: return "Forest";
        case BiomeType::Black_Forest: return "Black_Forest";
        case BiomeType::Mountains: return "Mountains";
        case BiomeType::Birch_Forest: return "Birch_Forest";
        case BiomeType::Marsh: return "Marsh";
        case BiomeType::Deep_Ocean: return "Deep_Ocean";
        case BiomeType::Plains: return "Plains";
        case BiomeType::Snow_Mountain: return "Snow_Mountain";
        case BiomeType::Desert: return "Desert";
        case BiomeType::Savanna: return "Savanna";
        case BiomeType::River: return "River";
        case BiomeType::Forest_Bamboo: return "Forest_Bamboo";
        case BiomeType::Forest_Pine: return "Forest_Pine";
        case BiomeType::Forest_Birch: return "Forest_Birch";
        case BiomeType::Forest_Cypress: return "Forest_Cypress";
        case BiomeType::Forest_Ginkgo: return "Forest_Ginkgo";
        case BiomeType::Frozen_Tundra: return "Frozen_Tundra";
    }
    return {};
}

// Always gives a printable text: a code without a name comes back as its decimal digits.
std::string BiomeGenerator::BiomeTypeName(int32_t code) {
    const std::string_view name = MemberName(code);
    return name.empty() ? std::to_string(code) : std::string(name);
}

glm::vec4 BiomeGenerator::GetBiomeColor(int32_t type) const {
    std::string_view name = MemberName(type);
    // Declared outside the `if` because `name` may point into it and is still read in the search
    // below.
    std::string text;
    if (name.empty()) {
        text = std::to_string(type);
        name = text;
    }
    // Compares the keys one after another and takes the first match, so a newly named biome also
    // needs an entry in the constructor's table to get a colour of its own.
    for (const auto& [key, colour] : DefaultBiomeColors)
        if (key == name) return colour;
    // A biome without an entry is drawn in opaque black.
    return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}
