// The chunk worker's data as a pure function of seed, coordinate and configuration.
#include "support/EngineFixture.h"

#include "GameConfig/BiomeConfig.h"
#include "GameConfig/GameRuntimeConfig.h"
#include "world/BiomeGenerator.h"
#include "world/ChunkWorkerPool.h"
#include "world/TerrainChunkTempData.h"

#include <glm/geometric.hpp>

#include <atomic>
#include <map>
#include <mutex>

namespace {

using Size = BiomeConfig::BiomeResSizeType;
using Area = GameEnum::WorldArea;

class ChunkWorkerDataTest : public EngineTest {
protected:
    ChunkWorkerDataTest() {
        runtime = E().GetAssets().Load<GameRuntimeConfig>("GameConfig/LocalConfig/GameRuntimeConfig");
        biome = E().GetAssets().Load<BiomeConfig>("GameConfig/LocalConfig/Biomes/Wildlands");
    }
    TerrainChunkTempData::Source SourceAt(int x, int y, int seed = 20240601) const {
        TerrainChunkTempData::Source s;
        s.coord = {x, y};
        s.seed = seed;
        s.gameRuntimeConfig = runtime;
        s.biomeConfig = biome;
        return s;
    }
    static std::shared_ptr<engine::Template> Named(const char* name) {
        return std::make_shared<engine::Template>(engine::Json{{"name", name}});
    }
    static BiomeConfig::BiomeResConfig Entry(const std::shared_ptr<engine::Template>& t, Area area, Size size, float weight) {
        BiomeConfig::BiomeResConfig c;
        c.resTemplate = t;
        c.worldArea = area;
        c.sizeType = size;
        c.weight = weight;
        return c;
    }
    std::shared_ptr<GameRuntimeConfig> runtime;
    std::shared_ptr<BiomeConfig> biome;
};

void ExpectSame(const TerrainChunkTempData& a, const TerrainChunkTempData& b) {
    EXPECT_EQ(a.biomeData, b.biomeData);
    EXPECT_EQ(a.terrainMeshData.vertices, b.terrainMeshData.vertices);
    EXPECT_EQ(a.terrainMeshData.uvs, b.terrainMeshData.uvs);
    EXPECT_EQ(a.terrainMeshData.triangles, b.terrainMeshData.triangles);
    EXPECT_EQ(a.waterMeshData.vertices, b.waterMeshData.vertices);
    EXPECT_TRUE(a.scatterNoiseData == b.scatterNoiseData);
    EXPECT_EQ(a.scatterPoints_Big, b.scatterPoints_Big);
    EXPECT_EQ(a.scatterPoints_Middle, b.scatterPoints_Middle);
    EXPECT_EQ(a.scatterPoints_Small, b.scatterPoints_Small);
    EXPECT_EQ(a.biomeResTempDatas, b.biomeResTempDatas);
}

TEST_F(ChunkWorkerDataTest, SameSeedAndCoordinateGiveEqualDataOnAnyThread) {
    ASSERT_TRUE(runtime && biome);
    const std::vector<glm::ivec2> coords = {{0, 0}, {-3, 7}, {12, -40}, {-64, -64}};
    std::map<int, TerrainChunkTempData> serial;
    for (size_t k = 0; k < coords.size(); ++k) serial.emplace(int(k), TerrainChunkTempData(SourceAt(coords[k].x, coords[k].y)));

    // The same jobs many times over on the pool, interleaved: every copy equals the serial one.
    std::mutex mutex;
    std::vector<std::pair<int, TerrainChunkTempData>> pooled;
    {
        ChunkWorkerPool pool(4);
        for (int round = 0; round < 6; ++round)
            for (size_t k = 0; k < coords.size(); ++k)
                pool.Post([&, k, source = SourceAt(coords[k].x, coords[k].y)] {
                    TerrainChunkTempData data(source);
                    std::lock_guard lock(mutex);
                    pooled.emplace_back(int(k), std::move(data));
                });
        pool.WaitIdle();
    }
    ASSERT_EQ(pooled.size(), 6 * coords.size());
    for (const auto& [k, data] : pooled) ExpectSame(data, serial.at(k));

    // Chunks share candidate points and draws but differ by their mask and biomes.
    EXPECT_NE(serial.at(0).biomeResTempDatas, serial.at(1).biomeResTempDatas);
    EXPECT_FALSE(serial.at(0).scatterNoiseData == serial.at(1).scatterNoiseData);
    // Another seed moves the mask's octaves.
    EXPECT_FALSE(TerrainChunkTempData(SourceAt(0, 0, 7)).scatterNoiseData == serial.at(0).scatterNoiseData);
}

TEST_F(ChunkWorkerDataTest, LayersAreSeparatedAndPlacedInOrderAtTheirWorldPositions) {
    const TerrainChunkTempData data(SourceAt(2, -1));
    ASSERT_EQ(data.biomeData.size(), 256u);
    EXPECT_EQ(data.terrainMeshData.vertices.size(), 17u * 17u);
    const auto apart = [](const std::vector<glm::vec2>& larger, const std::vector<glm::vec2>& small, float limit) {
        for (const glm::vec2& q : small)
            for (const glm::vec2& p : larger)
                if (glm::length(p - q) <= limit) return false;
        return true;
    };
    EXPECT_TRUE(apart(data.scatterPoints_Big, data.scatterPoints_Middle, 3.0f + 1.5f));
    EXPECT_TRUE(apart(data.scatterPoints_Middle, data.scatterPoints_Small, 1.5f + 0.7f));
    EXPECT_TRUE(apart(data.scatterPoints_Big, data.scatterPoints_Small, 3.0f + 0.7f));
    for (const auto* layer : {&data.scatterPoints_Big, &data.scatterPoints_Middle, &data.scatterPoints_Small})
        for (const glm::vec2& p : *layer) {
            EXPECT_TRUE(p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 16);
            EXPECT_EQ(data.scatterNoiseData(int(p.x), int(p.y)), 1.0f);  // only where the mask allows
        }
    // Near the origin every layer of the shipped biome has a candidate: one placement per point,
    // big first, each at corner + point, turned about y only and scaled uniformly in [0.9, 1.1].
    std::vector<glm::vec2> all = data.scatterPoints_Big;
    all.insert(all.end(), data.scatterPoints_Middle.begin(), data.scatterPoints_Middle.end());
    all.insert(all.end(), data.scatterPoints_Small.begin(), data.scatterPoints_Small.end());
    ASSERT_FALSE(all.empty());
    ASSERT_EQ(data.biomeResTempDatas.size(), all.size());
    for (size_t k = 0; k < all.size(); ++k) {
        const auto& r = data.biomeResTempDatas[k];
        EXPECT_EQ(r.position, glm::vec3(32.0f + all[k].x, 0.0f, -16.0f + all[k].y));
        EXPECT_EQ(r.rotate.x, 0.0f);
        EXPECT_EQ(r.rotate.z, 0.0f);
        EXPECT_TRUE(r.rotate.y >= -360.0f && r.rotate.y < 360.0f);
        EXPECT_TRUE(r.scale.x >= 0.9f && r.scale.x <= 1.1f && r.scale.x == r.scale.y && r.scale.y == r.scale.z);
        ASSERT_NE(r.sceneObject, nullptr);
    }
}

// Where a coast or river crosses a chunk border, both chunks' edge vertices sink alike: no crack.
TEST_F(ChunkWorkerDataTest, NeighbouringChunksMeetWithoutCracks) {
    int borders = 0, sunk = 0;
    constexpr int seed = 7;  // a coast crosses these chunks
    for (int x = 18; x <= 23; ++x)
        for (int y = -3; y <= 3; ++y) {
            const TerrainChunkTempData a(SourceAt(x, y, seed)), east(SourceAt(x + 1, y, seed)), north(SourceAt(x, y + 1, seed));
            BiomeGenerator plain;
            ASSERT_EQ(a.biomeData, plain.GenBiomesScale(16 * x, 16 * y, 16, 16, seed, 1));
            for (int k = 0; k <= 16; ++k) {
                const auto& v = a.terrainMeshData.vertices;
                EXPECT_EQ(v[size_t(k * 17 + 16)].y, east.terrainMeshData.vertices[size_t(k * 17)].y) << x << "," << y;
                EXPECT_EQ(v[size_t(16 * 17 + k)].y, north.terrainMeshData.vertices[size_t(k)].y) << x << "," << y;
                sunk += v[size_t(k * 17 + 16)].y < 0.0f;
                ++borders;
            }
        }
    EXPECT_GT(sunk, 0) << "no water at any border: the case is not exercised";
    EXPECT_LT(sunk, borders);
}

TEST_F(ChunkWorkerDataTest, MeshesFollowTheBiomeAndWaterSwitches) {
    auto config = std::make_shared<GameRuntimeConfig>(*runtime);
    TerrainChunkTempData::Source s = SourceAt(0, 0);
    s.gameRuntimeConfig = config;
    config->isEnableWater = GameRuntimeConfig{}.isEnableWater;  // the default; the game's own asset turns water on
    EXPECT_TRUE(TerrainChunkTempData(s).waterMeshData.vertices.empty());  // water off by default

    config->isEnableWater = true;
    config->isEnableBiome = false;
    const TerrainChunkTempData flat(s);
    ASSERT_EQ(flat.waterMeshData.vertices.size(), 4u);
    for (const glm::vec3& v : flat.waterMeshData.vertices) EXPECT_FLOAT_EQ(v.y, -0.02f);
    ASSERT_EQ(flat.terrainMeshData.vertices.size(), 4u);  // one flat quad of 16
    EXPECT_EQ(flat.terrainMeshData.vertices.back(), glm::vec3(16.0f, 0.0f, 16.0f));

    s.gameRuntimeConfig = nullptr;
    EXPECT_THROW(TerrainChunkTempData{s}, std::invalid_argument);
}

// Allowed areas by distance from the world origin; inner bounds belong to the outer band.
TEST(ChunkDistanceBands, InnerBoundsOpenTheNextArea) {
    const std::pair<float, int> cases[] = {{0.0f, 1},     {149.99f, 1}, {150.0f, 2},  {299.99f, 2}, {300.0f, 3},
                                           {599.9f, 3},   {600.0f, 4},  {1200.0f, 5}, {2399.9f, 5}, {2400.0f, 6},
                                           {4800.0f, 6},  {1e6f, 6}};
    for (const auto& [r, n] : cases) EXPECT_EQ(TerrainChunkTempData::AllowedAreaCount(r), n) << r;
}

TEST_F(ChunkWorkerDataTest, ScatterTakesNoDrawForAPointWithoutCandidates) {
    const auto pine = Named("Pine"), oak = Named("Oak"), bush = Named("Bush");
    BiomeConfig config;
    config.biomeResConfigs = {Entry(bush, Area::Level_0, Size::小型, 1.0f), Entry(pine, Area::Level_1, Size::大型, 1.0f),
                              Entry(oak, Area::Level_2, Size::大型, 1.0f)};
    const glm::vec3 offset(144.0f, 0.0f, 0.0f);
    // (0, 0) lies at 144: no big entry qualifies. (6, 0) lies at exactly 150: Pine only.
    const std::vector<glm::vec2> points = {{0.0f, 0.0f}, {6.0f, 0.0f}, {1.0f, 0.0f}, {10.0f, 0.0f}};
    const auto placed = TerrainChunkTempData::ScatterRes({}, points, offset, 99, Size::大型, &config);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].sceneObject, pine);
    EXPECT_EQ(placed[0].position, glm::vec3(150.0f, 0.0f, 0.0f));
    EXPECT_EQ(placed[1].position, glm::vec3(154.0f, 0.0f, 0.0f));
    // The draws are those of a layer without the empty points.
    const auto alone = TerrainChunkTempData::ScatterRes({}, {{6.0f, 0.0f}, {10.0f, 0.0f}}, offset, 99, Size::大型, &config);
    EXPECT_EQ(placed, alone);
    // The first placement's draws: template, rotation, scale, in that order from a fresh source.
    engine::SeededRandom random(99);
    random.NextDouble();
    const float rotation = static_cast<float>(random.NextDouble() * 720.0 - 360.0);
    const float scale = static_cast<float>(random.NextDouble() * (1.1f - 0.9f) + 0.9f);
    EXPECT_EQ(placed[0].rotate, glm::vec3(0.0f, rotation, 0.0f));
    EXPECT_EQ(placed[0].scale, glm::vec3(scale));

    EXPECT_TRUE(TerrainChunkTempData::ScatterRes({}, points, offset, 99, Size::大型, nullptr).empty());
    EXPECT_TRUE(TerrainChunkTempData::ScatterRes({}, points, offset, 99, Size::中型, &config).empty());
}

TEST(ChunkWeightedChoice, FirstCandidateWhoseRunningTotalReachesThePick) {
    const auto a = std::make_shared<engine::Template>(), b = std::make_shared<engine::Template>();
    BiomeConfig::BiomeResConfig ca, cb;
    ca.resTemplate = a;
    cb.resTemplate = b;
    ca.weight = cb.weight = 1.0f;
    // Equal weights: a exactly when the pick (draw x 2) is at most a's weight, 0.5 included.
    for (int seed = 0; seed < 200; ++seed) {
        engine::SeededRandom probe(seed), random(seed);
        const float pick = static_cast<float>(probe.NextDouble() * 2.0f);
        EXPECT_EQ(TerrainChunkTempData::SelectObjectByWeight({&ca, &cb}, random), pick <= 1.0f ? a : b) << seed;
    }
    // No weight at all: the pick is 0 and the first one reaches it.
    ca.weight = cb.weight = 0.0f;
    engine::SeededRandom random(3);
    EXPECT_EQ(TerrainChunkTempData::SelectObjectByWeight({&ca, &cb}, random), a);
    // A weightless first entry is skipped by any pick above zero.
    cb.weight = 5.0f;
    engine::SeededRandom r2(3);
    EXPECT_EQ(TerrainChunkTempData::SelectObjectByWeight({&ca, &cb}, r2), b);
}

}  // namespace
