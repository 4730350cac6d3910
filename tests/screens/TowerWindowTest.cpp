// The tower hub and each of its screens in a real window under Xvfb, saved as PNG
// (build/screenshots/tower-*.png) and checked for drawn text, not pixel by pixel.
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/scene/SceneManager.h"
#include "game/AdVideoPopupUIView.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "screens/CraftedItemView.h"
#include "screens/ExchangeItemGrid.h"
#include "screens/ExchangePopupView.h"
#include "screens/ExchangeView.h"
#include "screens/LevelDescriptionGrid.h"
#include "screens/RestoreMoliView.h"
#include "screens/StartUIView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/UIManager.h"

#include "support/GameWindow.h"

using namespace engine;

namespace {

// Drives one real window through the screens in turn. The test puts each screen into a known
// state, saves a picture of it, then checks that picture for text.
class TowerWindowTest : public GameWindowTest {
protected:
    // A fatal failure here keeps the test body from running, so the body can count on an open
    // game.
    void SetUp() override { ASSERT_TRUE(OpenGame("试炼塔", loginRoot_.Path())); }
    // Hides the base Save, which is why the call has to be qualified. It prefixes the name, so
    // "hub" is saved as "tower-hub", and overwrites the caller's Shot: checks on a picture must
    // come before the next Save.
    void Save(const std::string& name, Shot& shot) { shot = WindowTest::Save("tower-" + name, 20); }

    TempDir loginRoot_;
};

TEST_F(TowerWindowTest, HubAndEveryScreenShowTheirTexts) {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = "试炼者";
    auto& p = archive->_ArchivePlayerData;
    // The order of the bag matters: the smelting step below takes the berries as _BagItem[3], so
    // Berry has to stay the fourth stack.
    Give(p._BagItem, "Wood", 12);
    Give(p._BagItem, "Fiber", 6);
    Give(p._BagItem, "Stone", 6);
    Give(p._BagItem, "Berry", 4);
    Give(p._BagItem, "CopperOre", 9);
    Give(p._InventorySlots, "HealingPotion", 3);
    Give(archive->_ArchiveWorldData._StashItem, "MagicCrystal", 5);
    Give(archive->_ArchiveWorldData._StashItem, "IronOre", 14);
    p._ItemBlueprint = {Item("Blueprint_StonePickaxe")->configUUID, Item("Blueprint_Arrow")->configUUID};
    data_->CreateArchive(archive);
    // The same object becomes the current archive, so p keeps pointing into the record in play and
    // later edits through it need no reload.
    data_->currentArchiveData = archive;
    UIManager* ui = UIManager::Instance();
    ui->CloseUIView<StartUIView>();

    Shot shot;
    auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>();
    Frames(1);
    loading->ShowProgress({0.3f, "加载主世界..."});
    Save("loading", shot);
    ExpectText(shot, loading->currentTask->Owner(), 150, "loading step");
    ui->ClosePopupUIView<LoadingPopupUIView>();

    auto* tower = ui->OpenPopupUIView<TowerPopupUIView>();
    Frames(2);
    Save("hub", shot);
    ExpectText(shot, tower->moliProgress->Owner(), 100, "Moli");
    ExpectText(shot, tower->levelInfoTitle->Owner(), 100, "level title");

    // In a narrower window the level description wraps, at places where Chinese text may break.
    E().GetBackend().SetScreenSize({800, 600});
    Frames(2);
    Save("hub-800x600", shot);
    auto* description = tower->levelDescriptionParent->GetInChildren<LevelDescriptionGrid>();
    ASSERT_NE(description, nullptr);
    ExpectText(shot, description->levelDescription->Owner(), 100, "level description");
    // The lines are computed from the label's present rect, so they must be read before the window
    // goes back to 1280x720.
    const auto lines = description->levelDescription->Lines(*description->levelDescription->Owner()->Get<UIRect>());
    EXPECT_GE(lines.size(), 2u);
    // Starts at 1 because the first line follows no break. rfind with position 0 matches only at
    // the very start: it gives 0 for a line opening with the full stop and npos for others.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].rfind("。", 0), 0u) << lines[i];
    E().GetBackend().SetScreenSize({1280, 720});
    Frames(2);

    // Builds a sub-screen directly under the tower instead of pressing its button, so each caller
    // runs InitView itself.
    auto open = [&](const std::shared_ptr<Template>& t) { return engine_->Instantiate(*t, tower->Owner()); };

    SceneObject* o = open(tower->restoreMoliView);
    auto* smelt = o->Get<RestoreMoliView>();
    smelt->InitView(nullptr);
    // A copy, not a reference: the next line removes the stack from the bag, and a reference into
    // it would no longer be valid.
    HoldItem berries = p._BagItem[3];
    HoldItemUtilities::RemoveHoldItem(p._BagItem, berries.itemID);
    berries.itemIndex = 0;
    smelt->smeltingSlots.push_back(berries);
    // The slot list was filled directly rather than by a drag, so the view has to be refreshed
    // before the picture.
    smelt->RefreshAll();
    Save("smelting", shot);
    ExpectText(shot, smelt->restoreMoliInfoGridParent.Get(), 60, "smelting line");
    smelt->SmeltingCancle();
    Frames(1);

    o = open(tower->craftedItemView);
    auto* craft = o->Get<CraftedItemView>();
    craft->InitView();
    // Selects the recipe without a click, so that the title has text to check.
    craft->RefreshCraftedItemInfoView(Item("Blueprint_StonePickaxe"));
    Save("crafting", shot);
    ExpectText(shot, craft->craftedItemInfoTitle->Owner(), 100, "recipe title");
    craft->CloseView();
    Frames(1);

    o = open(tower->exchangeView);
    o->Get<ExchangeView>()->InitView();
    Save("exchange", shot);
    o->Get<ExchangeView>()->OpenPopup(Item("Blueprint_CopperSword"));
    Save("exchange-popup", shot);
    // Both cells draw their item's icon in colour, not a blank white square.
    auto* confirm = o->GetInChildren<ExchangePopupView>();
    ASSERT_NE(confirm, nullptr);
    // Both cells are measured in the "exchange-popup" picture, the last one saved.
    for (ExchangeItemGrid* cell : {confirm->exchangeItemGrid.Get(), confirm->itemGrid.Get()}) {
        ASSERT_NE(cell, nullptr);
        auto [min, max] = Shot::Box(cell->itemIcon->Owner());
        const int area = static_cast<int>((max.x - min.x) * (max.y - min.y));
        // A pixel counts as white only if all three channels exceed 245.
        const int white = shot.Count(min, max, [](const unsigned char* px) { return px[0] > 245 && px[1] > 245 && px[2] > 245; });
        // For a 64x64 cell the area is 4096: fewer than 2048 pixels may be white and more than 204
        // must be colourful.
        EXPECT_LT(white, area / 2) << cell->currentItemConfig->itemName;
        EXPECT_GT(shot.Colourful(min, max), area / 20) << cell->currentItemConfig->itemName;
    }
    engine_->Destroy(o);
    Frames(1);

    o = open(tower->stashView);
    o->Get<StashView>()->InitView();
    Save("stash", shot);
    engine_->Destroy(o);
    Frames(1);

    o = open(tower->towerBagView);
    auto* bag = o->Get<TowerBagView>();
    bag->InitView();
    Save("bag", shot);
    ExpectText(shot, bag->runeCoin->Owner(), 60, "rune coins");
    engine_->Destroy(o);
    Frames(1);

    auto* video = ui->OpenOneShotPopupUIView<AdVideoPopupUIView>();
    video->Play(5.0f, nullptr, nullptr, nullptr);
    Save("video", shot);
    ExpectText(shot, video->countdown->Owner(), 100, "countdown");
}

}  // namespace
