// The level's bag and world map in a real window under Xvfb, opened from the HUD over streamed terrain,
// saved as PNG (build/screenshots/level-*.png) and checked for drawn text and colour.
#include "support/GameWindow.h"

#include "GameConfig/BiomeConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "core/ObjectPoolManager.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerScript.h"
#include "game/GameManager.h"
#include "game/TimeUtility.h"
#include "screens/BagPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/StartUIView.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/ItemGrid.h"
#include "ui/UIManager.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"

#include <chrono>
#include <thread>

namespace {

// Clicks one HUD button per test and judges the popup that opens by its pixels as well as by its
// state. SetUp opens the game and closes the start view, OpenHud puts up the HUD with a level's
// tasks, and the test then clicks and takes its screenshot. Whatever a popup shows has to exist
// before the click: the bag test fills the current archive first, and the map test streams its
// terrain first.
class LevelPopupsWindowTest : public GameWindowTest {
protected:
    void SetUp() override {
        // A fatal failure here returns before ui_ is set; GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(OpenGame("试炼塔", root_.Path()));
        ui_ = UIManager::Instance();
        ui_->CloseUIView<StartUIView>();
    }
    void TearDown() override {
        // The map test sets this target through a static call, so it does not belong to the
        // fixture. It is cleared before the base teardown rather than left pointing at that test's
        // viewer.
        WorldFrame::SetCameraTarget(nullptr);
        GameWindowTest::TearDown();
    }
    // Returns null when the view does not open, so callers assert on the result before they reach
    // for a button. The tasks are set before the two frames run, so those frames already work with
    // them.
    GameUIView* OpenHud() {
        GameUIView* hud = ui_->OpenUIView<GameUIView>();
        if (hud) hud->SetTaskView(E().GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps"));
        Frames(2);
        return hud;
    }

    UIManager* ui_ = nullptr;
};

TEST_F(LevelPopupsWindowTest, BagShowsCoinsMoliBothGridsAndTheClickedItem) {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = "试炼者";
    auto& p = archive->_ArchivePlayerData;
    Give(p._InventorySlots, "StoneAxe", 1);
    Give(p._InventorySlots, "HealingPotion", 3);
    // The order matters: Wood, Fiber, Stone, CopperOre and StarStaff take places 0 to 4, and the
    // staff is fetched below as child 4. The two quick-bar items are in their own list and do not
    // shift it.
    Give(p._BagItem, "Wood", 12);
    Give(p._BagItem, "Fiber", 6);
    Give(p._BagItem, "Stone", 4);
    Give(p._BagItem, "CopperOre", 9);
    Give(p._BagItem, "StarStaff", 1);
    data_->CreateArchive(archive);
    data_->currentArchiveData = archive;

    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    engine::UISystem::LayoutNow();
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), hud->btn_Bag->Owner()));
    Frames(2);
    BagPopupUIView* bag = ui_->TryGetUIView<BagPopupUIView>();
    ASSERT_NE(bag, nullptr);
    engine::LayoutGroup::ForceRebuild(bag->Owner());
    engine::SceneObject* staff = bag->bagItemGridsParent->Child(4);
    // Checked before the click, so a changed grid order fails here and not as a puzzling
    // description.
    ASSERT_EQ(staff->Get<ItemGrid>()->itemConfig, Item("StarStaff"));
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), staff));
    const Shot shot = Save("level-bag", 20);
    ExpectText(shot, bag->runeCoin->Owner(), 60, "rune coins");
    ExpectText(shot, bag->moliTotal->Owner(), 60, "carried Moli", 150);
    ExpectText(shot, bag->itemInfo_Description->Owner(), 60, "item description", 150);
    auto [min, max] = Shot::Box(bag->bagItemGridsParent.Get());
    EXPECT_GT(shot.Colourful(min, max), 500) << "item icons";
}

TEST_F(LevelPopupsWindowTest, MapShowsTheStreamedChunksAndZooms) {
    data_->currentArchiveData = std::make_shared<ArchiveData>();
    GameManager* gm = GameManager::Instance();
    auto* pool = E().CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
    auto* tm = E().CreateObject("TerrainManager")->Add<TerrainManager>();
    // LoadWorld is not used here, so the test creates both managers itself and registers them
    // before terrain is requested.
    gm->objectPoolManager = pool;
    gm->terrainManager = tm;
    engine::SceneObject* viewer = E().CreateObject("Viewer");
    viewer->SetPosition({100.0f, 2.0f, -60.0f});
    WorldFrame::SetCameraTarget(viewer);
    tm->LoadTerrain(20240601, E().GetAssets().Load<BiomeConfig>("GameConfig/LocalConfig/Biomes/Wildlands"), [] {}, [] {});
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // a loaded CI machine is slow
    while (!tm->IsTerrainGenerated() && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends at the deadline; this tells the two endings apart.
    ASSERT_TRUE(tm->IsTerrainGenerated());

    GameUIView* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    engine::UISystem::LayoutNow();
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), hud->btn_WorldMap->Owner()));
    Frames(2);
    WorldMapPopupUIView* map = ui_->TryGetUIView<WorldMapPopupUIView>();
    ASSERT_NE(map, nullptr);
    engine::SceneObject* area = map->worldMapParent->Parent();
    Shot shot = Save("level-map", 10);
    auto [min, max] = Shot::Box(area);
    const int shown = shot.Colourful(min, max);
    // At least a quarter of the area must be coloured: a 400 by 300 box needs more than 30000 such
    // pixels.
    EXPECT_GT(shown, (max.x - min.x) * (max.y - min.y) / 4) << "biome tiles fill the map";

    engine::LayoutGroup::ForceRebuild(map->Owner());
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), map->worldMapAddScale->Owner()));
    ASSERT_TRUE(engine::PointerScript::ClickObject(E(), map->worldMapAddScale->Owner()));
    EXPECT_EQ(map->mapScale, 4);
    shot = Save("level-map-zoom", 10);
    // The box is still the one measured before zooming, so this relies on the zoom changing the
    // map inside the area and not the area itself.
    EXPECT_GT(shot.Colourful(min, max), (max.x - min.x) * (max.y - min.y) / 4);
}

}  // namespace
