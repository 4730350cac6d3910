/*
 * Computes everything about a chunk that needs no scene object: biome codes, terrain and water
 * mesh data, a scatter mask and the list of resources to place. Compute runs in a fixed order,
 * since the mesh uses the biome codes, the scatter layers use the mask, and the placements use the
 * layers after they have been cleared of each other. Random draws come from generators seeded with
 * the source's seed, so the same source and configuration repeat the same draws.
 * TerrainChunkGenerator later builds the engine side from the result.
 */
#include "world/TerrainChunkTempData.h"

#include "world/BiomeGenerator.h"
#include "world/MeshGenerator.h"
#include "world/NoiseGenerator.h"
#include "world/PoissonDiscSampling.h"
#include "world/ScatterPointGenerator.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

// Distances from the world origin, in rising order; each one reached opens a further area to
// resources.
constexpr float kRingBounds[] = {150.0f, 300.0f, 600.0f, 1200.0f, 2400.0f};

}  // namespace

TerrainChunkTempData::TerrainChunkTempData(const Source& source) { Compute(source); }

void TerrainChunkTempData::Compute(const Source& source) {
    // Checked first because the settings are read through a reference from here on; the exception
    // also leaves the constructor, so no half-filled object results.
    if (!source.gameRuntimeConfig) throw std::invalid_argument("TerrainChunkTempData: no runtime configuration");
    const GameRuntimeConfig& config = *source.gameRuntimeConfig;
    const int32_t size = source.chunkSize;
    const int32_t x = source.coord.x;
    const int32_t y = source.coord.y;
    const int32_t s = source.seed;

    // One row and column more than the chunk: the neighbours' first cells. A cell's code does not
    // depend on the area it is generated with, so the chunk's own 16 x 16 codes stay the same.
    BiomeGenerator generator;
    // With a size of 16 the edge is 17, so the area holds 289 codes and biomeData keeps 256 of
    // them.
    const int32_t edge = size + 1;
    const std::vector<int32_t> area = generator.GenBiomesScale(size * x, size * y, edge, edge, s, source.biomeScale);
    // An area of any other length leaves biomeData empty, as the row copies below would read past
    // its end.
    if (area.size() == static_cast<size_t>(edge) * static_cast<size_t>(edge)) {
        biomeData.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int32_t row = 0; row < size; ++row)
            std::copy_n(area.begin() + row * edge, size, biomeData.begin() + row * size);
    }

    if (config.isEnableBiome) {
        terrainMeshData = MeshGenerator::CreateTerrainMesh(size, size, glm::vec3(0.0f), biomeData);
        // The far row and column sink with the neighbours' first cells, as the neighbours' own near
        // edges do, so no crack opens between two chunks where a coast or river crosses.
        if (terrainMeshData.vertices.size() == area.size())
            for (int32_t k = 0; k < edge; ++k) {
                // Vertices and area share one row-by-row layout. For size 16 the far column is 16,
                // 33, 50 and so on, the far row 272 to 288; both include the corner 288 and give
                // it the same height.
                const size_t farColumn = static_cast<size_t>(k * edge + size), farRow = static_cast<size_t>(size * edge + k);
                terrainMeshData.vertices[farColumn].y = MeshGenerator::TerrainDrop(area[farColumn]);
                terrainMeshData.vertices[farRow].y = MeshGenerator::TerrainDrop(area[farRow]);
            }
    } else
        terrainMeshData = MeshGenerator::CreateMesh(size, size, glm::vec3(0.0f), size);
    if (config.isEnableWater) waterMeshData = MeshGenerator::CreateMesh(size, size, glm::vec3(0.0f, -0.02f, 0.0f), size);

    const float cornerX = static_cast<float>(size * x);
    const float cornerZ = static_cast<float>(size * y);
    // Made before the layers, which are masked with it. It is sampled at the chunk's world corner,
    // so chunks at different coordinates read different parts of the noise.
    scatterNoiseData = NoiseGenerator::CreateNosie01(size, size, 2, 6.0f, 2.0f, s, glm::vec2(cornerX, -cornerZ), 16.0f);

    const glm::vec2 region(static_cast<float>(size), static_cast<float>(size));
    // One size class: sample at its radius, thin by its share, then keep the points on mask cells
    // of 1. Each call starts again from the seed, so a change to one layer's settings does not
    // shift the draws of another.
    auto layer = [&](float radius, float removeShare) {
        std::vector<glm::vec2> points = PoissonDiscSampling::GeneratePoints(radius, region, s, 10, false);
        points = ScatterPointGenerator::RemoveRandomPoints(points, s, removeShare);
        return ScatterPointGenerator::PointAddNoise(points, scatterNoiseData, size);
    };
    std::vector<glm::vec2> big = layer(config.bigRadius, config.bigRemovePercentage);
    std::vector<glm::vec2> middle = layer(config.middleRadius, config.middleRemovePercentage);
    std::vector<glm::vec2> small = layer(config.smallRadius, config.smallRemovePercentage);

    // Larger sizes win. The middle layer is cleared first, so small points give way only to middle
    // points that remain, and then to the big ones.
    middle = PoissonDiscSampling::Subtract(big, middle, config.bigRadius, config.middleRadius);
    small = PoissonDiscSampling::Subtract(middle, small, config.middleRadius, config.smallRadius);
    small = PoissonDiscSampling::Subtract(big, small, config.bigRadius, config.smallRadius);
    scatterPoints_Big = std::move(big);
    scatterPoints_Middle = std::move(middle);
    scatterPoints_Small = std::move(small);

    const glm::vec3 offsetPos(cornerX, 0.0f, cornerZ);
    const BiomeConfig* biome = source.biomeConfig.get();
    using Size = BiomeConfig::BiomeResSizeType;
    biomeResTempDatas = ScatterRes(biomeData, scatterPoints_Big, offsetPos, s, Size::大型, biome);
    // Pointers in the pairs avoid copying the point lists. Placements stay ordered big, middle,
    // small.
    for (const auto& [points, type] : {std::pair{&scatterPoints_Middle, Size::中型}, std::pair{&scatterPoints_Small, Size::小型}}) {
        std::vector<BiomeResTempData> more = ScatterRes(biomeData, *points, offsetPos, s, type, biome);
        biomeResTempDatas.insert(biomeResTempDatas.end(), more.begin(), more.end());
    }
}

// Counts the area a point is in plus those nearer the origin: 0 gives 1, 150 gives 2, 700 gives 4,
// and 2400 or more gives 6.
int TerrainChunkTempData::AllowedAreaCount(float r) {
    int count = 1;
    for (float bound : kRingBounds)
        if (r >= bound) ++count;
    return count;
}

std::vector<TerrainChunkTempData::BiomeResTempData> TerrainChunkTempData::ScatterRes(
    const std::vector<int32_t>& /*biomeData: the biome under a point plays no part*/,
    const std::vector<glm::vec2>& resPoints, glm::vec3 offsetPos, int32_t seed, BiomeConfig::BiomeResSizeType sizeType,
    const BiomeConfig* terrainBiomeConfig) {
    std::vector<BiomeResTempData> out;
    engine::SeededRandom random(seed);
    std::vector<const BiomeConfig::BiomeResConfig*> candidates;
    for (const glm::vec2& p : resPoints) {
        // Without a biome configuration there is nothing to choose from and the list stays empty.
        if (terrainBiomeConfig == nullptr) break;
        // The second component of a scatter point runs along world z.
        const glm::vec3 position(offsetPos.x + p.x, offsetPos.y, offsetPos.z + p.y);
        const int allowed = AllowedAreaCount(glm::length(position));
        candidates.clear();
        // At a distance of 200 allowed is 2, so entries with a worldArea of 0 or 1 qualify:
        // resources of inner areas also occur further out.
        for (const BiomeConfig::BiomeResConfig& c : terrainBiomeConfig->biomeResConfigs)
            if (c.sizeType == sizeType && static_cast<int>(c.worldArea) < allowed) candidates.push_back(&c);
        if (candidates.empty()) continue;  // no draw taken, so later points keep their draws
        // Each placed point takes its draws in this order: template, rotation, scale. Another
        // order or an extra draw would change this point and the ones after it.
        std::shared_ptr<engine::Template> chosen = SelectObjectByWeight(candidates, random);
        const glm::vec3 rotate = RandomRotateY(glm::vec3(0.0f), random);
        const float f = GetRandomFloatInRange(random, 0.9f, 1.1f);
        out.emplace_back(std::move(chosen), position, rotate, glm::vec3(f));
    }
    return out;
}

std::shared_ptr<engine::Template> TerrainChunkTempData::SelectObjectByWeight(
    const std::vector<const BiomeConfig::BiomeResConfig*>& resConfigs, engine::SeededRandom& random) {
    float sum = 0.0f;
    for (const auto* c : resConfigs) sum += c->weight;
    // Weights 1 and 3 sum to 4; a draw of 0.5 picks 2, which the running sum passes at the second
    // entry. A larger weight covers a longer stretch and is chosen more often.
    const float pick = static_cast<float>(random.NextDouble() * sum);
    float running = 0.0f;
    for (const auto* c : resConfigs) {
        running += c->weight;
        if (running >= pick) return c->resTemplate;
    }
    // Positive weights end in the loop, as running reaches the same sum. This needs a non-empty
    // list, which ScatterRes ensures by skipping points without candidates.
    return resConfigs.front()->resTemplate;
}

glm::vec3 TerrainChunkTempData::RandomRotateY(glm::vec3 currentRotate, engine::SeededRandom& random) {
    // Only the y angle, in degrees, is replaced: a draw of 0.25 gives -180.
    return glm::vec3(currentRotate.x, static_cast<float>(random.NextDouble() * 720.0 - 360.0), currentRotate.z);
}

float TerrainChunkTempData::GetRandomFloatInRange(engine::SeededRandom& random, float min, float max) {
    const float span = max - min;
    // Scales one draw onto the range: 0.5 between 0.9 and 1.1 gives about 1.0.
    return static_cast<float>(random.NextDouble() * span + min);
}
