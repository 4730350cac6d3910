// The main-thread chunk build against the real scene and pool: mesh, texture and material copy,
// resources from the pool, the grid a physics step later, and the visibility decisions.
#include "TerrainFixture.h"

#include "world/BiomeGenerator.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <random>

namespace {

TEST_F(TerrainTest, BuildMakesMeshTextureMaterialCopyAndPlacesEveryResource) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto chunk = ChunkAt(1, -1);
    ASSERT_TRUE(chunk && chunk->terrainChunkTempData);
    const TerrainChunkTempData& data = *chunk->terrainChunkTempData;
    // Mesh on the filter, the collider's copy only within 48 units.
    ASSERT_TRUE(data.terrainMesh);
    EXPECT_EQ(chunk->chunkMeshFilter->mesh, data.terrainMesh);
    EXPECT_EQ(data.terrainMesh->vertices, data.terrainMeshData.vertices);
    EXPECT_EQ(chunk->chunkMeshCollider->GetMesh(), data.terrainMesh);
    EXPECT_TRUE(chunk->chunkMeshCollider->IsEnabled());
    // Its own material copy shows its own biome texture; the shared material stays untouched.
    auto& renderer = *chunk->chunkMeshRenderer;
    ASSERT_TRUE(renderer.sharedMaterial);
    ASSERT_TRUE(renderer.HasOwnMaterial());
    EXPECT_EQ(renderer.GetOwnMaterial().GetTexture("_BaseMap"), data.biomeTexture2D);
    EXPECT_NE(renderer.sharedMaterial->GetTexture("_BaseMap"), data.biomeTexture2D);
    EXPECT_EQ(chunk->chunkGenerator->biomeTextureDebug, data.biomeTexture2D);
    EXPECT_NE(ChunkAt(0, 0)->chunkMeshRenderer->GetOwnMaterial().GetTexture("_BaseMap"), data.biomeTexture2D);
    // Water as the game's runtime configuration switches it.
    EXPECT_EQ(chunk->chunkMeshObject->FindChild("Water") != nullptr, chunk->gameRuntimeConfig->isEnableWater);
    // Timing lines in their exact form.
    EXPECT_EQ(chunk->chunkGenerator->initMeshTime.rfind("初始化地形网格 执行时间: ", 0), 0u);
    EXPECT_EQ(chunk->chunkGenerator->initTextureTime.rfind("初始化贴图 执行时间: ", 0), 0u);
    EXPECT_EQ(chunk->chunkGenerator->initNavigationTime.rfind("初始化寻路网格 执行时间: ", 0), 0u);
    EXPECT_EQ(chunk->chunkGenerator->initMeshTime.substr(chunk->chunkGenerator->initMeshTime.size() - 8), " ticks))");

    // Every placement, in order, from the pool, at its scene placement, owned by this chunk.
    ASSERT_EQ(chunk->entityObjects.size(), data.biomeResTempDatas.size());
    ASSERT_FALSE(data.biomeResTempDatas.empty());
    for (size_t k = 0; k < data.biomeResTempDatas.size(); ++k) {
        const auto& placement = data.biomeResTempDatas[k];
        engine::SceneObject* o = chunk->entityObjects[k].Get();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->IsActiveInTree());
        EXPECT_EQ(o->Parent(), chunk->chunkMeshObject.Get());
        EXPECT_NEAR(glm::length(o->Position() - placement.position), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(o->LossyScale() - placement.scale), 0.0f, 1e-4f);
        const glm::vec3 forward = o->Forward();
        const float yaw = glm::radians(placement.rotate.y);
        EXPECT_NEAR(forward.x, std::sin(yaw), 1e-4f);
        EXPECT_NEAR(forward.z, std::cos(yaw), 1e-4f);
        ASSERT_NE(o->Get<Entity>(), nullptr);
        EXPECT_EQ(o->Get<Entity>()->terrainChunk.lock(), std::static_pointer_cast<EntityChunk>(chunk));
    }
    // The grid came one physics step after the build and is in the group.
    ASSERT_TRUE(chunk->navigationGenerator);
    EXPECT_TRUE(chunk->navigationGenerator->isAddNavigationMap);
    EXPECT_EQ(chunk->navigationGenerator->localOffset, chunk->localPosition());
    ExpectPoolInvariant();
}

TEST_F(TerrainTest, TheGridWaitsForTheNextPhysicsStep) {
    tm->maxBuildMillisPerFrame = 0;
    Load();
    WaitForWorkers();
    E().RunPendingStarts();
    // Run only the frame hooks: results are built, no physics step has run yet.
    tm->OnFrame();
    // The farthest chunk this frame built: which half of the results the frame took depends on the order
    // the workers finished in.
    std::shared_ptr<TerrainChunk> chunk;
    for (const auto& [coord, c] : tm->terrainChunkDictionary)
        if (c->terrainChunkTempData && (!chunk || glm::length(glm::vec2(coord)) > glm::length(glm::vec2(chunk->coord))))
            chunk = c;
    ASSERT_TRUE(chunk);
    ASSERT_GE(glm::length(glm::vec2(chunk->coord)) * 16.0f, 100.0f) << "a chunk beyond the 96 units that show";
    EXPECT_FALSE(chunk->entityObjects.empty());
    EXPECT_FALSE(chunk->navigationGenerator);
    EXPECT_FALSE(chunk->chunkGenerator->isGeneratorComplete);
    EXPECT_TRUE(chunk->chunkMeshObject->IsActiveLocally());  // no decision before the build is complete
    E().PhysicsStep();
    EXPECT_TRUE(chunk->chunkGenerator->isGeneratorComplete);
    ASSERT_TRUE(chunk->navigationGenerator);
    // Its first decision: it lies beyond 96 units, so it hides and hands back its resources.
    EXPECT_FALSE(chunk->chunkMeshObject->IsActiveLocally());
    EXPECT_TRUE(chunk->entityObjects.empty());
    EXPECT_FALSE(chunk->navigationGenerator->isAddNavigationMap);
}

// Shown up to 96 units from the viewer, hidden beyond; the collider is on up to 48.
TEST_F(TerrainTest, VisibilityAndColliderFollowTheDistanceBands) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    struct Case {
        glm::ivec2 chunk;
        float viewerX;
        bool shown, collider;
    };
    const Case cases[] = {
        {{6, 0}, 0.0f, true, false},  {{6, 0}, -0.01f, false, false}, {{3, 0}, 0.0f, true, true},
        {{3, 0}, -0.01f, true, false}, {{6, 0}, 0.0f, true, false},   {{0, 0}, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        MoveViewer({c.viewerX, 0.0f, 0.0f});
        const auto chunk = ChunkAt(c.chunk.x, c.chunk.y);
        chunk->UpdateTerrainChunk();
        const std::string where = fmt::format("chunk ({0}, {1}) viewer {2}", c.chunk.x, c.chunk.y, c.viewerX);
        EXPECT_EQ(chunk->chunkMeshObject->IsActiveLocally(), c.shown) << where;
        EXPECT_EQ(chunk->chunkMeshCollider->IsEnabled(), c.collider) << where;
        EXPECT_EQ(chunk->entityObjects.size(), c.shown ? chunk->terrainChunkTempData->biomeResTempDatas.size() : 0u) << where;
        EXPECT_EQ(chunk->navigationGenerator->isAddNavigationMap, c.shown) << where;
    }
    ExpectPoolInvariant();
}

TEST_F(TerrainTest, ReChecksOfAHiddenChunkChangeNothing) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto far = ChunkAt(6, 6);
    ASSERT_FALSE(far->chunkMeshObject->IsActiveLocally());
    const size_t entities = E().FindAll<Entity>(true).size();
    const size_t parkedBefore = tm->terrainEntityRoot->ChildCount();
    for (int k = 0; k < 3; ++k) far->UpdateTerrainChunk();
    EXPECT_FALSE(far->chunkMeshObject->IsActiveLocally());
    EXPECT_TRUE(far->entityObjects.empty());
    EXPECT_FALSE(far->navigationGenerator->isAddNavigationMap);
    EXPECT_EQ(E().FindAll<Entity>(true).size(), entities);
    EXPECT_EQ(tm->terrainEntityRoot->ChildCount(), parkedBefore);
}

TEST_F(TerrainTest, AChunkShownAgainPlacesEveryResourceIncludingUsedUpOnes) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto chunk = ChunkAt(2, 2);
    const size_t all = chunk->terrainChunkTempData->biomeResTempDatas.size();
    ASSERT_GE(all, 2u);
    // Two resources used up while shown: back to the pool once, out of the list at once.
    for (int k = 0; k < 2; ++k) {
        engine::SceneObject* used = chunk->entityObjects.back().Get();
        pool->ReturnEntityInPool(used);
        const size_t listed = chunk->entityObjects.size();
        chunk->RemoveEntityObject(used);
        chunk->RemoveEntityObject(used);  // unknown now: ignored
        EXPECT_EQ(chunk->entityObjects.size(), listed - 1);
    }
    ExpectPoolInvariant();
    MoveViewer({-200.0f, 0.0f, 0.0f});
    chunk->UpdateTerrainChunk();
    EXPECT_TRUE(chunk->entityObjects.empty());
    ExpectPoolInvariant();
    MoveViewer({0.0f, 0.0f, 0.0f});
    chunk->UpdateTerrainChunk();
    EXPECT_EQ(chunk->entityObjects.size(), all);
    ExpectPoolInvariant();
}

// Placed plus parked equals made, across random walks, hides, shows, harvests and evictions.
TEST_F(TerrainTest, PoolInvariantHoldsAcrossRandomSequences) {
    tm->maxBuildMillisPerFrame = 0;  // whole passes at once: fewer frames to step
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    std::mt19937 random(12345);
    glm::vec3 at(0.0f);
    for (int step = 0; step < 60; ++step) {
        switch (random() % 4) {
            case 0: {  // walk: a pass, new chunks, hides and shows
                at += glm::vec3(float(int(random() % 81) - 40), 0.0f, float(int(random() % 81) - 40));
                MoveViewer(at);
                ASSERT_TRUE(FramesUntilGenerated());
                break;
            }
            case 1: {  // harvest one placed resource somewhere
                std::vector<std::shared_ptr<TerrainChunk>> shown;
                for (const auto& [c, chunk] : tm->terrainChunkDictionary)
                    if (!chunk->entityObjects.empty()) shown.push_back(chunk);
                if (shown.empty()) break;
                const auto& chunk = shown[random() % shown.size()];
                engine::SceneObject* o = chunk->entityObjects[random() % chunk->entityObjects.size()].Get();
                pool->ReturnEntityInPool(o);
                chunk->RemoveEntityObject(o);
                break;
            }
            case 2: {  // re-check a random stored chunk
                auto it = tm->terrainChunkDictionary.begin();
                std::advance(it, random() % tm->terrainChunkDictionary.size());
                it->second->UpdateTerrainChunk();
                break;
            }
            default:  // a long jump: far chunks stay as they were, eviction starts above 500
                at += glm::vec3(260.0f, 0.0f, 0.0f);
                MoveViewer(at);
                ASSERT_TRUE(FramesUntilGenerated());
                Frames(5);
                break;
        }
        ExpectPoolInvariant();
        if (HasFatalFailure() || HasFailure()) return;
    }
}

TEST_F(TerrainTest, WaterAndBiomeSwitchesShapeTheBuild) {
    auto config = std::make_shared<GameRuntimeConfig>(*gm->gameRuntimeConfig);
    config->isEnableWater = true;
    config->isEnableBiome = false;
    gm->gameRuntimeConfig = config;
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto chunk = ChunkAt(0, 0);
    ASSERT_TRUE(chunk->chunkWaterObject);
    EXPECT_EQ(chunk->chunkWaterObject->Name(), "Water");
    EXPECT_EQ(chunk->chunkWaterObject->Parent(), chunk->chunkMeshObject.Get());
    EXPECT_EQ(chunk->chunkWaterObject->localPosition, glm::vec3(0.0f));
    const auto* water = chunk->chunkWaterObject->Get<engine::MeshRenderer>();
    ASSERT_TRUE(water && water->sharedMaterial);
    EXPECT_EQ(water->sharedMaterial, engine::Material::Load(gm->gameResourcesConfig->terrainWaterMaterial));
    // No biome texture: the material is the biome configuration's own.
    EXPECT_FALSE(chunk->terrainChunkTempData->biomeTexture2D);
    EXPECT_FALSE(chunk->chunkMeshRenderer->HasOwnMaterial());
    EXPECT_EQ(chunk->chunkMeshRenderer->sharedMaterial, engine::Material::Load(biome->terrainMaterial));
}

// The scatter points' debug drawing: off by default; on, a 16-unit cube around the chunk and, per point of
// each layer, a light sphere of the layer's size with a red dot, half a unit over the point.
TEST_F(TerrainTest, ScatterDebugDrawingIsOffByDefaultAndCoversEveryLayer) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    const auto chunk = ChunkAt(1, -2);
    TerrainChunkGenerator* generator = chunk->chunkGenerator.Get();
    TerrainChunkGenerator::DebugScatterShapes shapes;
    EXPECT_FALSE(generator->isDebugScatter);
    EXPECT_FALSE(generator->DebugScatter(shapes));
    const size_t drawers = E().OverlayDrawerCount();

    generator->SetDebugScatter(true);
    generator->SetDebugScatter(true);
    EXPECT_EQ(E().OverlayDrawerCount(), drawers + 1);  // once, however often it is switched on
    ASSERT_TRUE(generator->DebugScatter(shapes));
    const glm::vec3 at = chunk->chunkMeshObject->Position();
    EXPECT_EQ(shapes.cubeCentre, at + glm::vec3(8.0f, 8.0f, 8.0f));
    EXPECT_EQ(shapes.cubeEdge, 16.0f);
    const TerrainChunkTempData& data = *chunk->terrainChunkTempData;
    const struct {
        const std::vector<glm::vec2>& points;
        float radius;
    } layers[] = {{data.scatterPoints_Big, 1.5f}, {data.scatterPoints_Middle, 0.75f}, {data.scatterPoints_Small, 0.35f}};
    size_t k = 0;
    for (const auto& layer : layers) {
        ASSERT_FALSE(layer.points.empty());
        for (const glm::vec2& p : layer.points) {
            ASSERT_LT(k + 1, shapes.spheres.size());
            const glm::vec3 centre = at + glm::vec3(p.x, 0.5f, p.y);
            EXPECT_EQ(shapes.spheres[k].centre, centre);
            EXPECT_EQ(shapes.spheres[k].radius, layer.radius);
            EXPECT_EQ(shapes.spheres[k].colour, glm::vec4(220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 0.1f));
            EXPECT_EQ(shapes.spheres[k + 1].centre, centre);
            EXPECT_EQ(shapes.spheres[k + 1].radius, 0.1f);
            EXPECT_EQ(shapes.spheres[k + 1].colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
            k += 2;
        }
    }
    EXPECT_EQ(k, shapes.spheres.size());
    // The headless overlay pass runs the drawer, through the main camera's projection.
    engine::SceneObject* camera = E().CreateObject("MainCamera");
    camera->SetTag("MainCamera");
    camera->Add<engine::Camera>();
    camera->SetPosition(at + glm::vec3(8.0f, 30.0f, -20.0f));
    camera->SetRotation(glm::quatLookAtLH(glm::normalize(shapes.cubeCentre - camera->Position()), glm::vec3(0, 1, 0)));
    Frames(2);

    generator->SetDebugScatter(false);
    EXPECT_FALSE(generator->DebugScatter(shapes));
}

TEST(BiomeTexture, PixelKIsTheColourOfCellK) {
    std::vector<int32_t> codes(256);
    for (int k = 0; k < 256; ++k) codes[size_t(k)] = (k % 3 == 0) ? 101 : (k % 3 == 1 ? 4 : 0);
    const auto texture = TerrainChunkGenerator::GenBiomeTexture2D(codes, 16);
    ASSERT_EQ(texture->Width(), 16);
    EXPECT_EQ(texture->filter, engine::TextureFilter::Point);
    EXPECT_EQ(texture->wrap, engine::TextureWrap::Clamp);
    const BiomeGenerator generator;
    for (int k = 0; k < 256; ++k) {
        const glm::vec4 want = generator.GetBiomeColor(codes[size_t(k)]);
        const glm::vec4 got = texture->GetPixel(k % 16, k / 16);
        EXPECT_NEAR(glm::length(got - want), 0.0f, 0.01f) << k;
    }
}

}  // namespace
