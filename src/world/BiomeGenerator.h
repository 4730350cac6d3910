#pragma once
// Layered biome map generator. Every random decision comes from a 64-bit generator that is
// re-seeded per cell from the world seed and the cell's absolute coordinates, so a cell's code
// depends only on the seed and its position and separately generated areas agree at their
// borders. The arithmetic, the parent areas and the order of the draws are therefore fixed:
// changing any of them changes every world.
//
// One instance serves one thread at a time; instances share nothing.
#include "world/IntCache.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class BiomeGenerator {
public:
    enum class BiomeType : int32_t {
        Ocean = 0,
        Land = 1,
        LingDi = 2,
        Cold = 3,
        Forest = 4,
        Black_Forest = 15,
        Mountains = 16,
        Birch_Forest = 17,
        Marsh = 18,
        Deep_Ocean = 19,
        Plains = 11,
        Snow_Mountain = 6,
        Desert = 12,
        Savanna = 13,
        River = 101,
        Forest_Bamboo = 20,
        Forest_Pine = 21,
        Forest_Birch = 22,
        Forest_Cypress = 23,
        Forest_Ginkgo = 24,
        Frozen_Tundra = 301,
    };

    // A parent layer as a layer sees it: (areaX, areaY, areaWidth, areaHeight) -> codes.
    // Non-owning, so building a stack of steps allocates nothing; the callable must outlive
    // the call it is passed to.
    class LayerFunc {
    public:
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, LayerFunc>>>
        LayerFunc(F&& f)  // NOLINT: implicit on purpose, layers take lambdas directly
            : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
              call_([](void* o, int32_t x, int32_t y, int32_t w, int32_t h) -> IntArray {
                  return (*static_cast<std::remove_reference_t<F>*>(o))(x, y, w, h);
              }) {}
        IntArray operator()(int32_t x, int32_t y, int32_t w, int32_t h) const { return call_(object_, x, y, w, h); }

    private:
        void* object_;
        IntArray (*call_)(void*, int32_t, int32_t, int32_t, int32_t);
    };

    static constexpr int64_t kMultiplier = 6364136223846793005LL;
    static constexpr int64_t kAddend = 1442695040888963407LL;

    bool isDebug = false;
    int32_t worldGenSeed = 0;
    int64_t chunkSeed = 0;
    static constexpr int32_t biomeBoundOffset = 1073741824;
    IntArray worldBiome;
    IntArray river;
    // Name -> colour, in the order the constructor fills it.
    std::vector<std::pair<std::string, glm::vec4>> DefaultBiomeColors;
    std::vector<IntArray> stepBiome;

    BiomeGenerator();

    // The biome rectangle (areaX·scale, areaY·scale, areaWidth·scale, areaHeight·scale).
    std::vector<int32_t> GenBiomesScale(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight,
                                        int32_t seed, int32_t scale);
    // Final codes of the area, row-major (x + y·width). A request outside the supported
    // coordinate range, or with a size of 0 or less, is logged and answers an empty array.
    std::vector<int32_t> GenBiomes(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, int32_t seed);

    void InitChunkSeed(int64_t x, int64_t y) {
        Draws d = CurrentDraws();
        d.Seed(x, y);
        chunkSeed = d.State();
    }
    int32_t nextInt(int32_t upperLimit) {
        Draws d = CurrentDraws();
        const int32_t r = d.Next(upperLimit);
        chunkSeed = d.State();
        return r;
    }

    // Choices drawn from the current state (no re-seeding).
    int32_t SelectRandom(int32_t a, int32_t b);
    int32_t RandomSelectMode(int32_t a, int32_t b, int32_t c, int32_t d);
    int32_t SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d);

    // Biome layers.
    IntArray GenLayerIsland(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight);
    IntArray LayerZoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray LayerFuzzZoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray AddIsland(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray RemoveTooMuchOcean(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray LayerAddSnow(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray GetIntsCoolWarm(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray GetIntsHeatIce(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray GetIntsSpecial(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray AddDeepOcean(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray LayerBiome(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray LayerShore(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    IntArray LayerSmooth(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);

    // River layers and the mix.
    IntArray GenRiver(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight);
    IntArray LayerRiverInit(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight);
    IntArray LayerRiver(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample);
    static int32_t RandomRiverValue(int32_t value) { return value < 2 ? value : 2 + (value & 1); }
    IntArray LayerRiverMix(int32_t areaWidth, int32_t areaHeight);

    // Stores the biome-layer output that the river stack starts from, with the area it covers.
    // LayerRiverInit reads it by coordinate, so it works for any area inside that one.
    void SetRiverSource(IntArray codes, int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight);

    glm::vec4 GetBiomeColor(int32_t type) const;
    // Member name of a code, or its decimal text when it is not a member ("-1").
    static std::string BiomeTypeName(int32_t code);

    // The generator's arithmetic on a copy of its state, so that the layers' loops keep it in
    // registers. Unsigned 64-bit arithmetic wraps as the generator requires; the values are
    // the same bits as the signed state.
    class Draws {
    public:
        explicit Draws(int32_t worldSeed, int64_t state = 0)
            : seed_(static_cast<uint64_t>(static_cast<int64_t>(worldSeed))),
              first_(Step(seed_, 0)),
              state_(static_cast<uint64_t>(state)) {}
        void Seed(int64_t x, int64_t y) {
            uint64_t s = first_ + static_cast<uint64_t>(x);  // the first step depends on the seed only
            s = Step(s, static_cast<uint64_t>(y));
            s = Step(s, static_cast<uint64_t>(x));
            state_ = Step(s, static_cast<uint64_t>(y));
        }
        // A whole number from 0 to n - 1; n is a constant at most call sites, which turns the
        // remainder into a multiplication.
        int32_t Next(int32_t n) {
            int64_t r = (static_cast<int64_t>(state_) >> 24) % n;
            if (r < 0) r += n;
            state_ = Step(state_, seed_);
            return static_cast<int32_t>(r);
        }
        // Next(n) for the small n of the corner pick (1 to 4), with constant divisors.
        int32_t NextSmall(int32_t n) {
            switch (n) {
                case 1: return Next(1);
                case 2: return Next(2);
                case 3: return Next(3);
                default: return Next(4);
            }
        }
        int64_t State() const { return static_cast<int64_t>(state_); }

        int32_t SelectRandom(int32_t a, int32_t b) { return Next(2) == 0 ? a : b; }
        int32_t RandomSelectMode(int32_t a, int32_t b, int32_t c, int32_t d) {
            switch (Next(4)) {
                case 0: return a;
                case 1: return b;
                case 2: return c;
                default: return d;
            }
        }
        // The most frequent of the four; ties between the values of highest count are drawn,
        // in the order of their first appearance.
        int32_t SelectModeOrRandom(int32_t a, int32_t b, int32_t c, int32_t d) {
            if (a == b) return (c == d && c != a) ? SelectRandom(a, c) : a;
            if (a == c) return (b == d && b != a) ? SelectRandom(a, b) : a;
            if (a == d) return (b == c) ? SelectRandom(a, b) : a;
            if (b == c || b == d) return b;
            if (c == d) return c;
            return RandomSelectMode(a, b, c, d);
        }

    private:
        static uint64_t Step(uint64_t s, uint64_t v) {
            return s * (s * static_cast<uint64_t>(kMultiplier) + static_cast<uint64_t>(kAddend)) + v;
        }
        uint64_t seed_;
        uint64_t first_;
        uint64_t state_;
    };

private:
    static std::string_view MemberName(int32_t code);  // empty for a number that is not a member
    Draws CurrentDraws() const { return Draws(worldGenSeed, chunkSeed); }
    IntArray Zoom(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, LayerFunc sample, bool fuzzy);
    IntArray Append(IntArray out) {
        stepBiome.push_back(out);
        return out;
    }

    int32_t riverSourceX_ = 0;
    int32_t riverSourceY_ = 0;
    int32_t riverSourceWidth_ = 0;
    int32_t riverSourceHeight_ = 0;
};
