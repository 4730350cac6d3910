// The world map popup from its template over streamed terrain: one tile per generated chunk with its
// biome colours, placed by chunk coordinate around the player, and the two zoom buttons.
#include "world/TerrainFixture.h"

#include "core/AudioManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/UIRect.h"
#include "screens/GameUIView.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/UIManager.h"

#include <glm/gtx/string_cast.hpp>

namespace {

// Checks tile placement as a pure function first, then the popup itself over generated terrain:
// tile content, rebuilding, zoom limits, opening from the HUD and the case with no terrain. The
// terrain tests that look at tiles follow one order: load, wait until the chunks are generated,
// then open the map, because a chunk without data gets no tile. Tiles are found by the name built
// from their chunk coordinate, and the captured log tells how often the map was refreshed.
TEST(WorldMapTiles, PlacedByChunkCoordinateAroundThePlayer) {
    struct Case {
        glm::ivec2 coord;
        int scale;
        // World position. Its y is height and does not affect the result; its z moves the tile
        // along the map's y.
        glm::vec3 player;
        glm::vec3 at;
    };
    // Each axis works out as 32 x scale x chunk + 16 x scale - 2 x scale x player. For chunk 3,
    // scale 10 and player x 56 that is 960 + 160 - 1120 = 0.
    const Case cases[] = {
        {{0, 0}, 2, {0, 5, 0}, {32, 32, 0}},
        {{-1, 0}, 2, {0, 5, 0}, {-32, 32, 0}},
        {{1, 1}, 2, {10, 0, -4}, {64 + 32 - 40, 64 + 32 + 16, 0}},
        {{0, 0}, 1, {8, 0, 8}, {0, 0, 0}},      // the player's own spot stays at the origin
        {{3, -2}, 10, {56, 0, -24}, {0, 0, 0}},
        {{0, 0}, 3, {0, 0, 0}, {48, 48, 0}},    // half a tile: 16 x scale
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldMapPopupUIView::TilePosition(c.coord, c.scale, c.player), c.at)
            << glm::to_string(c.coord) << " scale " << c.scale;
}

class WorldMapTest : public TerrainTest {
protected:
    // Runs a frame and forces the layout so that sizes and screen positions can be read at once.
    // Returns null when the popup did not open.
    WorldMapPopupUIView* Open() {
        auto* map = UIManager::Instance()->OpenPopupUIView<WorldMapPopupUIView>();
        Frames(1);
        if (map) engine::LayoutGroup::ForceRebuild(map->Owner());
        return map;
    }
    std::vector<engine::SceneObject*> Tiles(WorldMapPopupUIView* map) const {
        std::vector<engine::SceneObject*> out;
        // A rebuild may leave destroyed tiles in the child list until later, so only live ones
        // count; otherwise old and new tiles would be added together.
        for (engine::SceneObject* o : map->worldMapParent->Children())
            if (o->IsAlive()) out.push_back(o);
        return out;
    }
    engine::SceneObject* Tile(WorldMapPopupUIView* map, const std::string& name) const {
        for (engine::SceneObject* o : Tiles(map))
            if (o->Name() == name) return o;
        return nullptr;
    }
};

TEST_F(WorldMapTest, OneTilePerGeneratedChunkWithItsBiomeColours) {
    // The same position goes into TilePosition below, so the two must be changed together.
    MoveViewer({0.0f, 3.0f, 0.0f});
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    WorldMapPopupUIView* map = Open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapScale, 2);
    // Equal counts, together with finding a tile for each chunk by name below, rule out extra and
    // duplicate tiles.
    ASSERT_EQ(Tiles(map).size(), tm->terrainChunkDictionary.size());
    for (const auto& [coord, chunk] : tm->terrainChunkDictionary) {
        // Names show whole coordinates with one decimal: chunk (-1, 0) is "MapGrid(-1.0, 0.0)".
        const std::string name = "MapGrid(" + std::to_string(coord.x) + ".0, " + std::to_string(coord.y) + ".0)";
        engine::SceneObject* tile = Tile(map, name);
        ASSERT_NE(tile, nullptr) << name;
        EXPECT_EQ(tile->localPosition, WorldMapPopupUIView::TilePosition(coord, 2, {0.0f, 3.0f, 0.0f}));
        // 32 per scale step, at scale 2.
        EXPECT_EQ(tile->Get<engine::UIRect>()->RectSize(), glm::vec2(64.0f));
        const auto* image = tile->Get<engine::RawImage>();
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->texture);
        // The texture's first row (world z = chunk corner) is drawn at the bottom of the tile.
        const engine::Texture& texture = *chunk->terrainChunkTempData->biomeTexture2D;
        ASSERT_EQ(image->texture->Width(), texture.Width());
        const int h = texture.Height();
        // Compares the four corners: texture row 0 is expected in image row h - 1, and row h - 1
        // in image row 0.
        for (int y : {0, h - 1})
            for (int x : {0, texture.Width() - 1})
                EXPECT_EQ(image->texture->Pixel(x, h - 1 - y), texture.GetPixel(x, y)) << name << " " << x << "," << y;
    }
    // North is up: chunk (0, 1) lies above chunk (0, 0) on screen.
    const auto* north = Tile(map, "MapGrid(0.0, 1.0)")->Get<engine::UIRect>();
    const auto* here = Tile(map, "MapGrid(0.0, 0.0)")->Get<engine::UIRect>();
    // Screen y grows downwards, so the tile further up has the smaller value.
    EXPECT_LT(north->ScreenCenter().y, here->ScreenCenter().y);
    EXPECT_FLOAT_EQ(here->ScreenMin().x, north->ScreenMin().x);

    // A chunk still on a worker gets no tile until the next rebuild after its data came back.
    const std::size_t before = Tiles(map).size();
    // The chunk enters the dictionary at once, but no frame runs before the refresh, so the tile
    // count stays while the dictionary grows by one.
    tm->AddChunk({40, 40});
    map->RefreshWorldMap();
    EXPECT_EQ(Tiles(map).size(), before);
    EXPECT_EQ(tm->terrainChunkDictionary.size(), before + 1);
    ASSERT_TRUE(FramesUntilGenerated());
    map->RefreshWorldMap();
    EXPECT_NE(Tile(map, "MapGrid(40.0, 40.0)"), nullptr);
}

TEST_F(WorldMapTest, ZoomStaysBetweenOneAndTenAndRebuildsEveryTime) {
    Load();
    ASSERT_TRUE(FramesUntilGenerated());
    WorldMapPopupUIView* map = Open();
    ASSERT_NE(map, nullptr);
    const std::size_t tiles = Tiles(map).size();
    // Clicks a button and returns how many log lines carry the scale in force after the click. The
    // log is cleared first, so 1 means this click caused exactly one refresh.
    auto press = [&](engine::Handle<engine::Button> b) {
        engine::LayoutGroup::ForceRebuild(map->Owner());
        log_.Clear();
        EXPECT_TRUE(engine::PointerScript::ClickObject(E(), b->Owner()));
        return log_.Count("MapScale:" + std::to_string(map->mapScale));
    };
    // Set directly to start one step below the upper limit; no refresh happens until the press.
    map->mapScale = 9;
    EXPECT_EQ(press(map->worldMapAddScale), 1);
    EXPECT_EQ(map->mapScale, 10);
    // The handle turns false once its tile is destroyed, which proves the press at the limit
    // rebuilt the tiles even though scale and tile count stay the same.
    const engine::Handle<engine::SceneObject> before(Tiles(map).front());
    EXPECT_EQ(press(map->worldMapAddScale), 1);
    EXPECT_EQ(map->mapScale, 10);
    EXPECT_FALSE(before) << "rebuilt although the scale stayed";
    EXPECT_EQ(Tiles(map).size(), tiles);
    // 32 x 10; at the lower limit further down it is 32 x 1.
    EXPECT_EQ(Tile(map, "MapGrid(0.0, 0.0)")->Get<engine::UIRect>()->RectSize(), glm::vec2(320.0f));

    map->mapScale = 2;
    EXPECT_EQ(press(map->worldMapReduceScale), 1);
    EXPECT_EQ(map->mapScale, 1);
    EXPECT_EQ(press(map->worldMapReduceScale), 1);
    EXPECT_EQ(map->mapScale, 1);
    EXPECT_EQ(Tile(map, "MapGrid(0.0, 0.0)")->Get<engine::UIRect>()->RectSize(), glm::vec2(32.0f));
    // From the lower limit the map can still grow again, here from 1 to 2.
    EXPECT_EQ(press(map->worldMapAddScale), 1);
    EXPECT_TRUE(log_.Contains("MapScale:2"));

    // Neither button nor the background plays a sound; the background closes the map.
    EXPECT_TRUE(AudioManager::Requests().empty());
    engine::PointerScript::Click(E(), {20.0f, 20.0f});  // outside the panel
    EXPECT_EQ(UIManager::Instance()->TryGetUIView<WorldMapPopupUIView>(), nullptr);
    EXPECT_TRUE(AudioManager::Requests().empty());
}

TEST_F(WorldMapTest, OpenedFromTheHudItShowsTheHudAgainWhenClosed) {
    GameUIView* hud = UIManager::Instance()->OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    Frames(1);
    engine::LayoutGroup::ForceRebuild(hud->Owner());
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), hud->btn_WorldMap->Owner()));
    // Checked before the next frame: the click itself hides this part of the HUD and opens the
    // map.
    EXPECT_FALSE(hud->hideUI->IsActiveLocally());
    WorldMapPopupUIView* map = UIManager::Instance()->TryGetUIView<WorldMapPopupUIView>();
    ASSERT_NE(map, nullptr);
    Frames(1);
    EXPECT_EQ(map->mapScale, 2);
    map->CloseView();
    // No frame runs after CloseView, so the HUD must be back and the map gone by the time the call
    // returns.
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());
    EXPECT_EQ(UIManager::Instance()->TryGetUIView<WorldMapPopupUIView>(), nullptr);
}

TEST_F(WorldMapTest, WithoutTerrainTheMapIsEmpty) {
    // Cleared before the map opens, so even its first refresh finds no terrain manager.
    gm->terrainManager = engine::Handle<TerrainManager>();
    WorldMapPopupUIView* map = Open();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Tiles(map).empty());
    // The scale is still logged, so the refresh ran and simply had no chunks to draw.
    EXPECT_TRUE(log_.Contains("MapScale:2"));
}

}  // namespace
