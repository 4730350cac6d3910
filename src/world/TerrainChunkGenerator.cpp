/*
 * Turns a chunk's finished worker data into what the engine draws and walks on. StartGenerator
 * builds the mesh, the texture and the pooled resources at once, then hands the navigation grid to
 * WaitForPhysics, which queues it with the terrain manager. The steps share the chunk's
 * terrainChunkTempData: they read the worker's results there and store the mesh and texture back
 * into it. isGeneratorComplete turns true after the grid step, and the manager's
 * IsTerrainGenerated waits for that flag on each stored chunk. The debug overlay is separate and
 * reads the same data whenever its flag is on.
 */
#include "world/TerrainChunkGenerator.h"

#include "core/ObjectPoolManager.h"
#include "core/Utility.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "navigation/NavigationGenerator.h"
#include "navigation/NavigationGroup.h"
#include "world/BiomeGenerator.h"
#include "world/TerrainChunk.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/data/Fields.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <imgui.h>

#include <array>
#include <cmath>
#include <optional>

#include <unordered_map>

ENGINE_REGISTER_COMPONENT(TerrainChunkGenerator);

namespace {

// Biome colours by code, looked up once: the generator's table is keyed by name.
glm::vec4 BiomeColour(int32_t code) {
    // The map is filled without a lock, so calls have to stay on one thread, as they do in the
    // main-thread build.
    static const BiomeGenerator names;
    static std::unordered_map<int32_t, glm::vec4> cache;
    auto it = cache.find(code);
    if (it == cache.end()) it = cache.emplace(code, names.GetBiomeColor(code)).first;
    return it->second;
}

std::string Timed(const char* label, const std::function<void()>& step) {
    const auto [ms, ticks] = PerformanceMonitorUtility::MeasureExecutionTimeWithDetails(step);
    return fmt::format("{0} 执行时间: {1}ms ({2} ticks))", label, ms, ticks);
}

}  // namespace

void TerrainChunkGenerator::Reflect(engine::Fields& f) {
    f("initMeshTime", initMeshTime);
    f("initTextureTime", initTextureTime);
    f("initNavigationTime", initNavigationTime);
    f("isDebugScatter", isDebugScatter);
    f("isGeneratorComplete", isGeneratorComplete);
}

// Covers a flag that was set without SetDebugScatter, which would otherwise have no drawer. If one
// is already registered, drawing_ turns the call into a no-op.
void TerrainChunkGenerator::OnStart() {
    if (isDebugScatter) SetDebugScatter(true);
}

void TerrainChunkGenerator::SetDebugScatter(bool on) {
    isDebugScatter = on;
    // Switching off clears the flag and leaves the drawer registered; it then returns early
    // because DebugScatter gives false. drawing_ stays true, so switching on again does not add a
    // second drawer. Without a running engine drawing_ stays false, and a later call can still
    // register.
    if (!on || drawing_ || !engine::Engine::HasCurrent()) return;
    // One overlay drawer per switched-on chunk, gone with the component: nothing runs while it is off.
    drawing_ = true;
    engine::Handle<TerrainChunkGenerator> self(this);
    engine::Engine::Current().AddOverlayDrawer(self, [self](ImDrawList& list, glm::vec2 screen) {
        DebugScatterShapes shapes;
        if (!self || !self->DebugScatter(shapes)) return;
        const engine::Camera* camera = engine::Camera::Main();
        if (camera == nullptr) return;
        const auto colour = [](const glm::vec4& c) {
            return IM_COL32(static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
                            static_cast<int>(std::lround(c.b * 255.0f)), static_cast<int>(std::lround(c.a * 255.0f)));
        };
        // Pixels per unit at depth 1: a sphere's outline is its radius over its depth in these.
        const float focal = screen.y * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        // Bits 1, 2 and 4 of k choose the positive side on x, y and z: corner 5 lies at (+h, -h,
        // +h).
        const float h = shapes.cubeEdge * 0.5f;
        std::array<std::optional<glm::vec3>, 8> corners;
        for (int k = 0; k < 8; ++k)
            corners[size_t(k)] = engine::UISystem::WorldToScreen(
                shapes.cubeCentre + glm::vec3((k & 1) ? h : -h, (k & 2) ? h : -h, (k & 4) ? h : -h));
        for (int a = 0; a < 8; ++a)
            for (const int bit : {1, 2, 4}) {
                // Setting one clear bit leads to a neighbouring corner, so each of the 12 edges is
                // drawn once: from corner 5 only bit 2 is clear, giving edge 5 to 7. A corner
                // without a screen position drops the edges that touch it.
                const int b = a | bit;
                if (b == a || !corners[size_t(a)] || !corners[size_t(b)]) continue;
                list.AddLine(ImVec2(corners[size_t(a)]->x, corners[size_t(a)]->y),
                             ImVec2(corners[size_t(b)]->x, corners[size_t(b)]->y), colour(shapes.cubeColour));
            }
        for (const DebugSphere& sphere : shapes.spheres) {
            const std::optional<glm::vec3> at = engine::UISystem::WorldToScreen(sphere.centre);
            if (!at) continue;
            // On a screen 1080 pixels high with a 60 degree field of view, focal is about 935, so
            // radius 1.5 at depth 10 gives about 140 pixels. The floor of 1 pixel keeps the small
            // centre dots visible beyond a depth of about 93.
            list.AddCircleFilled(ImVec2(at->x, at->y), std::max(1.0f, sphere.radius * focal / at->z), colour(sphere.colour));
        }
    });
}

// On false, out is left untouched, so callers must check the result before using the shapes.
bool TerrainChunkGenerator::DebugScatter(DebugScatterShapes& out) const {
    const auto chunk = terrainChunk.lock();
    const engine::SceneObject* object = Owner();
    if (!isDebugScatter || !chunk || !chunk->terrainChunkTempData || object == nullptr) return false;
    const glm::vec3 at = object->Position();
    const float edge = static_cast<float>(chunk->chunkSize);
    out.cubeCentre = at + glm::vec3(edge * 0.5f);
    out.cubeEdge = edge;
    out.spheres.clear();
    const glm::vec4 light(220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 0.1f);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const TerrainChunkTempData& data = *chunk->terrainChunkTempData;
    const std::pair<const std::vector<glm::vec2>*, float> layers[] = {
        {&data.scatterPoints_Big, 1.5f}, {&data.scatterPoints_Middle, 0.75f}, {&data.scatterPoints_Small, 0.35f}};
    for (const auto& [points, radius] : layers)
        for (const glm::vec2& p : *points) {
            // Points are relative to the chunk's corner, their second component running along z.
            // The light sphere goes in before its red dot because the drawer paints in list order
            // and would otherwise cover the dot.
            const glm::vec3 centre = at + glm::vec3(p.x, 0.5f, p.y);
            out.spheres.push_back({centre, radius, light});
            out.spheres.push_back({centre, 0.1f, red});
        }
    return true;
}

// The chunk must already hold its terrainChunkTempData, since InitMesh dereferences it unchecked.
// OnComplete may be empty, and it is not called if the chunk is gone by the time the grid step
// runs.
void TerrainChunkGenerator::StartGenerator(const std::shared_ptr<TerrainChunk>& chunk, std::function<void()> OnComplete) {
    // Has to come before WaitForPhysics, which finds the manager through this pointer.
    terrainChunk = chunk;
    initMeshTime = Timed("初始化地形网格", [&] { InitMesh(*chunk); });
    // Follows InitMesh because the texture goes onto the renderer's own copy of the material
    // assigned there.
    initTextureTime = Timed("初始化贴图", [&] { InitTexture(*chunk); });
    RefreshChunkEntity(*chunk);
    // A shared pointer in the queued step would keep an evicted chunk alive until that step ran.
    std::weak_ptr<TerrainChunk> weak = chunk;
    WaitForPhysics([this, weak, OnComplete = std::move(OnComplete)] {
        auto c = weak.lock();
        if (!c) return;
        initNavigationTime = Timed("初始化寻路网格", [&] { InitNavigation(*c); });
        isGeneratorComplete = true;
        if (OnComplete) OnComplete();
    });
}

void TerrainChunkGenerator::InitMesh(TerrainChunk& chunk) {
    TerrainChunkTempData& data = *chunk.terrainChunkTempData;
    data.terrainMesh = data.terrainMeshData.CreateMesh();
    if (engine::MeshFilter* filter = chunk.chunkMeshFilter.Get()) filter->mesh = data.terrainMesh;
    if (engine::MeshRenderer* renderer = chunk.chunkMeshRenderer.Get())
        renderer->sharedMaterial = chunk.biomeConfig ? engine::Material::Load(chunk.biomeConfig->terrainMaterial) : nullptr;

    // The water hangs under the chunk's object at zero offset, so it moves with the chunk.
    if (chunk.gameRuntimeConfig && chunk.gameRuntimeConfig->isEnableWater) {
        engine::SceneObject* water = engine::Engine::Current().CreateObject("Water", chunk.chunkMeshObject.Get());
        water->localPosition = glm::vec3(0.0f);
        water->Add<engine::MeshFilter>()->mesh = data.waterMeshData.CreateMesh();
        auto* renderer = water->Add<engine::MeshRenderer>();
        GameManager* gm = GameManager::Instance();
        if (gm && gm->gameResourcesConfig)
            renderer->sharedMaterial = engine::Material::Load(gm->gameResourcesConfig->terrainWaterMaterial);
        chunk.chunkWaterObject = water;
    }
}

void TerrainChunkGenerator::InitTexture(TerrainChunk& chunk) {
    if (!chunk.gameRuntimeConfig || !chunk.gameRuntimeConfig->isEnableBiome) return;
    TerrainChunkTempData& data = *chunk.terrainChunkTempData;
    // With scale 1 and chunk size 16 the edge is 16 pixels, one for each of the 256 biome codes.
    data.biomeTexture2D = GenBiomeTexture2D(data.biomeData, chunk.biomeScale * chunk.chunkSize);
    biomeTextureDebug = data.biomeTexture2D;
    // Each chunk draws with its own copy, so each shows its own texture.
    if (engine::MeshRenderer* renderer = chunk.chunkMeshRenderer.Get())
        renderer->GetOwnMaterial().SetTexture("_BaseMap", data.biomeTexture2D);
}

// Appends to entityObjects without returning what is already there, so a chunk that still holds
// resources must hand them back first, or they are placed twice.
void TerrainChunkGenerator::RefreshChunkEntity(TerrainChunk& chunk) {
    if (!chunk.terrainChunkTempData) return;
    ObjectPoolManager* pool = ObjectPoolManager::Current();
    engine::SceneObject* parent = chunk.chunkMeshObject.Get();
    if (pool == nullptr || parent == nullptr) {
        engine::Log::Error("TerrainChunkGenerator: no entity pool, the chunk's resources stay unplaced");
        return;
    }
    const std::weak_ptr<EntityChunk> owner = chunk.shared_from_this();
    for (const TerrainChunkTempData::BiomeResTempData& placement : chunk.terrainChunkTempData->biomeResTempDatas) {
        engine::SceneObject* object = pool->GetEntityInPool(placement.sceneObject);
        if (object == nullptr) continue;  // logged by the pool
        if (Entity* entity = object->Get<Entity>()) entity->terrainChunk = owner;
        // These are scene values, so they are written before SetParent; afterwards a local
        // position would count from the chunk's object and add its corner a second time.
        object->localPosition = WorldFrame::ToScene(placement.position);
        // The placement stores degrees, while glm builds the quaternion from radians.
        object->localRotation = glm::quat(glm::radians(placement.rotate));
        object->localScale = placement.scale;
        object->SetParent(parent, true);
        chunk.entityObjects.emplace_back(object);
    }
}

void TerrainChunkGenerator::WaitForPhysics(std::function<void()> action) {
    // The terrain manager runs it at its next physics step, on the budget of that step's frame.
    const auto chunk = terrainChunk.lock();
    if (TerrainManager* manager = chunk ? chunk->terrainManager.Get() : nullptr) {
        engine::Handle<TerrainChunkGenerator> self(this);
        // The queue belongs to the manager and can outlive this component, hence the handle check
        // before the action touches it. A frame whose budget is spent leaves the step for a later
        // physics step.
        manager->QueueGridWork([self, action = std::move(action)] {
            if (self && action) action();
        });
        return;
    }
    // Without a chunk or manager the step runs outside the manager's frame budget.
    AtNextPhysicsStep(std::move(action));
}

// Adds a new grid component on each call, so it is meant to run once per chunk object.
void TerrainChunkGenerator::InitNavigation(TerrainChunk& chunk) {
    engine::SceneObject* object = chunk.chunkMeshObject.Get();
    if (object == nullptr) return;
    auto* grid = object->Add<NavigationGenerator>();
    // Converted when the step runs, so the grid starts from the world offset of that moment. Coord
    // (2, -1) with size 16 has its unshifted corner at (32, 0, -16).
    grid->InitNavigationGrid(WorldFrame::ToScene(chunk.localPosition()));
    chunk.navigationGenerator = grid;
    if (TerrainManager* manager = chunk.terrainManager.Get())
        if (NavigationGroup* group = manager->navigationGroup.Get()) group->AddChunkNavigationGrid(chunk.coord, *grid);
}

std::shared_ptr<engine::Texture> TerrainChunkGenerator::GenBiomeTexture2D(const std::vector<int32_t>& sample, int32_t size) {
    auto texture = std::make_shared<engine::Texture>(size, size);
    texture->filter = engine::TextureFilter::Point;
    texture->wrap = engine::TextureWrap::Clamp;
    std::vector<glm::vec4> colours(static_cast<size_t>(size) * static_cast<size_t>(size), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // Stops at the shorter of the two: surplus codes are ignored, and pixels without a code keep
    // the opaque black fill. With size 16, code 35 colours pixel (3, 2).
    for (size_t k = 0; k < colours.size() && k < sample.size(); ++k) colours[k] = BiomeColour(sample[k]);
    texture->SetPixels(colours);
    return texture;
}

std::shared_ptr<engine::Texture> TerrainChunkGenerator::GenBiomeTexture2D(int32_t areaX, int32_t areaY, int32_t areaWidth,
                                                                          int32_t areaHeight, int32_t seed) {
    BiomeGenerator generator;
    return GenBiomeTexture2D(generator.GenBiomes(areaX, areaY, areaWidth, areaHeight, seed), areaWidth);
}
