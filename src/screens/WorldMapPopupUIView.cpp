/*
 * Draws the terrain chunks as a mosaic of square tiles around the player. StartInitView wires the
 * buttons and draws once; each zoom step changes mapScale and calls RefreshWorldMap, which
 * discards the old tiles and builds new ones. TilePosition turns a chunk coordinate into a place
 * on the map, with mapScale setting both tile size and spacing. Chunks without their temporary
 * data are passed over, so they show up only at a later redraw.
 */
#include "screens/WorldMapPopupUIView.h"

#include "core/Utility.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UIRect.h"
#include "game/GameManager.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"
#include "world/BiomeTest.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(WorldMapPopupUIView);

namespace {
// Forms the tail of a tile's object name, after "MapGrid".
std::string CoordText(glm::ivec2 c) {
    return "(" + engine::FormatFixed(c.x, 1) + ", " + engine::FormatFixed(c.y, 1) + ")";
}
}  // namespace

void WorldMapPopupUIView::Reflect(engine::Fields& f) {
    f("btn_BG", btn_BG);
    f("LandMarkGridParent", LandMarkGridParent);
    f("LandMarkGrid", LandMarkGrid);
    f("LandMarkGridNULL", LandMarkGridNULL);
    f("worldMapParent", worldMapParent);
    f("worldMapResParent", worldMapResParent);
    f("worldMapAddScale", worldMapAddScale);
    f("worldMapReduceScale", worldMapReduceScale);
    f("mapScale", mapScale);
}

void WorldMapPopupUIView::StartInitView() {
    InitBtn();
    RefreshWorldMap();
}

// Adds listeners without removing any, so it belongs to a single run per popup; twice would make
// one click zoom two steps.
void WorldMapPopupUIView::InitBtn() {
    engine::Handle<WorldMapPopupUIView> self(this);
    if (engine::Button* b = btn_BG.Get())
        b->onClick.AddListener([self] {
            if (WorldMapPopupUIView* v = self.Get()) v->CloseView();
        });
    if (engine::Button* b = worldMapAddScale.Get())
        b->onClick.AddListener([self] {
            if (WorldMapPopupUIView* v = self.Get()) v->AddScale();
        });
    if (engine::Button* b = worldMapReduceScale.Get())
        b->onClick.AddListener([self] {
            if (WorldMapPopupUIView* v = self.Get()) v->ReduceScale();
        });
}

// At the limit of 10 the scale stays put, but the map is still redrawn, which picks up chunks
// finished since the last draw.
void WorldMapPopupUIView::AddScale() {
    mapScale = std::min(mapScale + 1, 10);
    RefreshWorldMap();
}

void WorldMapPopupUIView::ReduceScale() {
    mapScale = std::max(mapScale - 1, 1);
    RefreshWorldMap();
}

// Gives the tile's centre, hence the added half side. At scale 2 a tile is 64 wide and a world
// unit 4: with the player at x = 8, chunk 0 lands at 0 * 64 + 32 - 32 = 0 and chunk 1 at 64. World
// z becomes map y.
glm::vec3 WorldMapPopupUIView::TilePosition(glm::ivec2 coord, int scale, const glm::vec3& c) {
    const int side = 32 * scale;
    const int half = side / 2;
    // A world unit is drawn 2 x scale map units wide; the player's position moves the mosaic by as much,
    // so the player stays at the origin of the tiles' parent.
    const float perUnit = static_cast<float>(side) / TerrainManager::kChunkSize;
    return glm::vec3(static_cast<float>(coord.x * side + half) - c.x * perUnit,
                     static_cast<float>(coord.y * side + half) - c.z * perUnit, 0.0f);
}

void WorldMapPopupUIView::RefreshWorldMap() {
    engine::Log::Info("MapScale:" + std::to_string(mapScale));
    // Cleared ahead of the checks below, so without a terrain manager the map is empty, not stale.
    // Skipping this would pile new tiles on those of the previous scale.
    Utility::SceneObjectRelate::ClearChildrenImmediate(worldMapParent.Get());
    Utility::SceneObjectRelate::ClearChildrenImmediate(worldMapResParent.Get());
    engine::SceneObject* parent = worldMapParent.Get();
    GameManager* gm = GameManager::Instance();
    TerrainManager* terrain = gm ? gm->terrainManager.Get() : nullptr;
    if (parent == nullptr || terrain == nullptr) return;

    const int side = 32 * mapScale;
    const glm::vec3 c = WorldFrame::GetCameraOffsetPosition();
    engine::Engine& e = engine::Engine::Current();
    for (const auto& [coord, chunk] : terrain->terrainChunkDictionary) {
        if (!chunk || !chunk->terrainChunkTempData) continue;  // still on a worker
        engine::SceneObject* tile = e.CreateObject("MapGrid" + CoordText(coord));
        tile->SetParent(parent, true);
        const glm::vec3 at = TilePosition(coord, mapScale, c);
        tile->localPosition = at;
        // Screen y grows downward: the map's "up" (world +z) is a negative offset.
        tile->Add<engine::UIRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {at.x, -at.y},
                                           {static_cast<float>(side), static_cast<float>(side)});
        auto* image = tile->Add<engine::RawImage>();
        // A chunk that has no biome texture still gets its tile, just without an image on it.
        if (const auto& texture = chunk->terrainChunkTempData->biomeTexture2D) image->texture = BiomeTest::ToSprite(*texture);
    }
}

void WorldMapPopupUIView::CloseView() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    // The HUD is brought back before the popup closes; if no GameUIView is found, the map closes
    // all the same.
    if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->ShowAllUI();
    ui->ClosePopupUIView<WorldMapPopupUIView>();
}
