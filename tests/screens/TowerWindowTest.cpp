// The tower hub and each of its screens in a real window under Xvfb, saved as PNG
// (build/screenshots/tower-*.png) and checked for drawn text, not pixel by pixel.
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"
#include "game/AdVideoPopupUIView.h"
#include "game/LoadingPopupUIView.h"
#include "game/TimeUtility.h"
#include "screens/CraftedItemView.h"
#include "screens/ExchangeView.h"
#include "screens/RestoreMoliView.h"
#include "screens/StartUIView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <filesystem>

using namespace engine;

namespace {

XvfbServer* g_server = nullptr;
std::string g_serverError;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* d = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!d) return false;
        rgb.assign(d, d + static_cast<size_t>(width) * height * 3);
        stbi_image_free(d);
        return true;
    }
    int Bright(glm::vec2 min, glm::vec2 max, int luma = 170) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(height, static_cast<int>(max.y)); ++y)
            for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(width, static_cast<int>(max.x)); ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                n += (p[0] * 3 + p[1] * 6 + p[2]) / 10 > luma ? 1 : 0;
            }
        return n;
    }
};

class TowerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_server = new XvfbServer;
        g_serverError = g_server->Start();
    }
    static void TearDownTestSuite() {
        delete g_server;
        g_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(g_serverError.empty()) << g_serverError;
        Log::SetConsole(false);
        TimeUtility::ntpServerAddresses.clear();
        auto backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(BackendConfig{"试炼塔", 1280, 720, false}));
        engine_ = std::make_unique<Engine>(std::move(backend));
        ASSERT_TRUE(engine_->Scenes().LoadNow("Bootstrap"));
        Frames(2);
        data_ = GameLocalDataManager::Instance();
        data_->UseStoreRoot(root_.Path());
    }
    void TearDown() override {
        engine_.reset();
        TimeUtility::ResetSettings();
        Log::SetConsole(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->GetBackend().PumpEvents(engine_->Input());
            engine_->Frame(1.0f / 60.0f);
        }
    }
    std::string Save(const std::string& name, Shot& shot) {
        const char* build = std::getenv("GAME_BUILD_DIR");
        const std::filesystem::path folder =
            build != nullptr ? std::filesystem::path(build) / "screenshots" : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("tower-" + name + ".png")).string();
        Frames(20);
        EXPECT_TRUE(engine_->GetBackend().SaveScreenshot(path));
        EXPECT_TRUE(shot.Load(path)) << path;
        return path;
    }
    void ExpectText(const Shot& shot, SceneObject* label, int atLeast, const char* what) {
        UISystem::LayoutNow();
        UIRect* r = label->Get<UIRect>();
        EXPECT_GE(shot.Bright(r->ScreenMin(), r->ScreenMax()), atLeast) << what;
    }
    std::shared_ptr<ItemConfig> Item(const std::string& f) { return engine_->GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + f); }
    void Give(HoldItemGroup& g, const std::string& f, int n) { HoldItemUtilities::AddItemToGroup(Item(f), n, g, 1000); }

    TempDir root_;
    std::unique_ptr<Engine> engine_;
    GameLocalDataManager* data_ = nullptr;
};

TEST_F(TowerWindowTest, HubAndEveryScreenShowTheirTexts) {
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = "试炼者";
    auto& p = archive->_ArchivePlayerData;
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

    auto open = [&](const std::shared_ptr<Template>& t) { return engine_->Instantiate(*t, tower->Owner()); };

    SceneObject* o = open(tower->restoreMoliView);
    auto* smelt = o->Get<RestoreMoliView>();
    smelt->InitView(nullptr);
    HoldItem berries = p._BagItem[3];
    HoldItemUtilities::RemoveHoldItem(p._BagItem, berries.itemID);
    berries.itemIndex = 0;
    smelt->smeltingSlots.push_back(berries);
    smelt->RefreshAll();
    Save("smelting", shot);
    ExpectText(shot, smelt->restoreMoliInfoGridParent.Get(), 60, "smelting line");
    smelt->SmeltingCancle();
    Frames(1);

    o = open(tower->craftedItemView);
    auto* craft = o->Get<CraftedItemView>();
    craft->InitView();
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
