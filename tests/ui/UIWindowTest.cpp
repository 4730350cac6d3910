// Every popup and a pair of item grids in a real window under Xvfb: saved as PNG (build/screenshots/ui-*.png)
// and checked for drawn text and icons, not pixel by pixel. The drag between the grids is done with mouse
// events through the platform's own event queue.
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "core/AudioManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"
#include "screens/StartUIView.h"
#include "ui/AreaTitlePopupUIView.h"
#include "ui/AutoDismiss.h"
#include "ui/ConfirmPopup.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/UIManager.h"
#include "ui/WarnPopupUIView.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

extern char** environ;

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
    // Pixels in the box brighter than `luma` (text is near white on dark panels).
    int Bright(glm::vec2 min, glm::vec2 max, int luma = 200) const { return Count(min, max, [&](const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10 > luma; }); }
    // Pixels whose channels differ by more than 60: colour (icons, coloured bars), not grey panels.
    int Colourful(glm::vec2 min, glm::vec2 max) const {
        return Count(min, max, [](const unsigned char* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60; });
    }
    template <class F>
    int Count(glm::vec2 min, glm::vec2 max, F&& f) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(height, static_cast<int>(max.y)); ++y)
            for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(width, static_cast<int>(max.x)); ++x)
                n += f(&rgb[(static_cast<size_t>(y) * width + x) * 3]) ? 1 : 0;
        return n;
    }
};

class UIWindowTest : public ::testing::Test {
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
        auto backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(BackendConfig{"界面测试", 1280, 720, false}));
        engine_ = std::make_unique<Engine>(std::move(backend));
        ASSERT_TRUE(engine_->Scenes().LoadNow("Bootstrap"));
        Frames(2);
        ui_ = UIManager::Instance();
    }
    void TearDown() override {
        engine_.reset();
        Log::SetConsole(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->GetBackend().PumpEvents(engine_->Input());
            engine_->Frame(1.0f / 60.0f);
        }
    }
    UIManager& UI() { return *ui_; }
    Engine& E() { return *engine_; }

    std::string Save(const std::string& name, Shot& shot) {
        const char* build = std::getenv("GAME_BUILD_DIR");
        const std::filesystem::path folder =
            build != nullptr ? std::filesystem::path(build) / "screenshots" : std::filesystem::temp_directory_path();
        const std::string path = (folder / ("ui-" + name + ".png")).string();
        Frames(3);
        EXPECT_TRUE(E().GetBackend().SaveScreenshot(path));
        EXPECT_TRUE(shot.Load(path)) << path;
        return path;
    }
    // The rectangle of a control on screen (min, max).
    static std::pair<glm::vec2, glm::vec2> Box(SceneObject* o) {
        UISystem::LayoutNow();
        UIRect* r = o->Get<UIRect>();
        return {r->ScreenMin(), r->ScreenMax()};
    }
    void ExpectText(const Shot& shot, SceneObject* label, int atLeast, const char* what) {
        auto [min, max] = Box(label);
        EXPECT_GE(shot.Bright(min, max, 170), atLeast) << what;
    }
    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }

    void PushMouse(Uint32 type, glm::vec2 at) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = static_cast<int>(at.x);
            ev.motion.y = static_cast<int>(at.y);
            ev.motion.state = SDL_BUTTON_LMASK;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.x = static_cast<int>(at.x);
            ev.button.y = static_cast<int>(at.y);
            ev.button.clicks = 1;
        }
        SDL_PushEvent(&ev);
    }

    std::unique_ptr<Engine> engine_;
    UIManager* ui_ = nullptr;
};

TEST_F(UIWindowTest, GenericPopupsShowTheirChineseTexts) {
    Shot shot;
    auto* toast = UI().OpenOneShotPopupUIView<AutoDismiss>();
    toast->SetView("背包容量不足");
    Save("toast", shot);
    ExpectText(shot, toast->description->Owner(), 150, "toast");

    auto* confirm = UI().OpenOneShotPopupUIView<ConfirmPopup>();
    confirm->SetView("快速恢复魔力", "花费 20 符文币，将试炼塔魔力恢复至上限？", nullptr, nullptr);
    Save("confirm", shot);
    ExpectText(shot, confirm->title->Owner(), 200, "confirm title");
    ExpectText(shot, confirm->description->Owner(), 300, "confirm text");
    ExpectText(shot, confirm->confire->Owner(), 60, "confirm button");
    E().Destroy(confirm->Owner());

    auto* warn = UI().OpenPopupUIView<WarnPopupUIView>();
    warn->SetView("任务完成", "已收集全部目标物品，是否返回符文试炼塔？", nullptr, nullptr);
    Save("warn", shot);
    ExpectText(shot, warn->description->Owner(), 300, "warn text");
    UI().ClosePopupUIView<WarnPopupUIView>();

    auto* input = UI().OpenPopupUIView<InputPopupUIView>();
    input->WaitGetInputText(nullptr);
    Frames(1);
    input->inputName->Focus();
    E().Input().textInput = "我的存档";
    Save("input", shot);
    ExpectText(shot, input->inputName->Owner(), 150, "typed Chinese");
    UI().ClosePopupUIView<InputPopupUIView>();

    auto* number = UI().OpenPopupUIView<NumberSelectPopupUIView>();
    number->SetView("选择合成数量", Item("IronAxe"), 20, nullptr);
    Frames(1);
    number->sliderManager->SetValue(0.35f);
    Save("number", shot);
    EXPECT_EQ(number->number->Text(), "7");
    ExpectText(shot, number->number->Owner(), 200, "quantity");
    {
        auto [min, max] = Box(number->itemIcon->Owner());
        EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 150), 300) << "item icon";
    }
    UI().ClosePopupUIView<NumberSelectPopupUIView>();

    auto* choice = UI().OpenPopupUIView<MultiEventSelectorPopupUIView>();
    choice->SetView("遣返", "你已倒下。返回试炼塔，或花费符文币原地复活。");
    choice->AddEvent("返回", nullptr);
    choice->AddEvent("复活", nullptr);
    Save("choice", shot);
    ExpectText(shot, choice->buttonGridParent->Child(1), 60, "second choice");
    UI().ClosePopupUIView<MultiEventSelectorPopupUIView>();
    Frames(1);
}

TEST_F(UIWindowTest, AreaTitleRewardAndWorldPopups) {
    Shot shot;
    auto* area = UI().OpenPopupUIView<AreaTitlePopupUIView>();
    area->SetView("进入区域：迷雾森林");
    Save("area-title", shot);
    ExpectText(shot, area->description->Owner(), 400, "area title");
    UI().ClosePopupUIView<AreaTitlePopupUIView>();

    auto* reward = UI().OpenPopupUIView<GetRewardPopupUIView>();
    std::vector<LevelConfig::ItemCell> cells{{Item("IronOre"), 5}, {Item("Blueprint_StoneAxe"), 1}, {Item("HealingPotion"), 3},
                                             {Item("MithrilKatana"), 1}};
    reward->SetView("获得关卡奖励", cells, nullptr);
    Save("reward", shot);
    ExpectText(shot, reward->title->Owner(), 200, "reward title");
    for (int i = 0; i < 4; ++i) {
        auto [min, max] = Box(reward->rewardItemGridParent->Child(i));
        EXPECT_GE(shot.Colourful(min, max), 400) << "reward cell " << i;
    }
    UI().ClosePopupUIView<GetRewardPopupUIView>();

    // In a level the start screen is gone; world popups draw under the screen-space UI.
    UI().CloseUIView<StartUIView>();
    // A camera five units back looking at the origin.
    ViewCamera cam;
    cam.position = {0, 1, -5};
    cam.view = glm::lookAtLH(cam.position, glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
    cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 100.0f);
    cam.forward = {0, 0, 1};
    cam.valid = true;
    UISystem::SetViewCamera(cam);
    auto* damage = UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>();
    damage->SetDamage({-1, 1.4f, 0}, 128.4f);
    SceneObject* monster = E().CreateObject("Monster");
    monster->SetPosition({1, 1.2f, 0});
    auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>();
    hp->SetView(monster, 12);
    GameAttribute a;
    a.HP = GameAttribute::Value(20, 100);
    hp->ReduceHP(a);
    Frames(10);
    Save("world", shot);
    auto at = UISystem::WorldToScreen(damage->Owner()->Position());
    ASSERT_TRUE(at.has_value());
    EXPECT_GE(shot.Colourful(glm::vec2(*at) - glm::vec2(80, 30), glm::vec2(*at) + glm::vec2(80, 30)), 150) << "damage number";
    auto bar = UISystem::WorldToScreen(monster->Position());
    ASSERT_TRUE(bar.has_value());
    EXPECT_GE(shot.Colourful(glm::vec2(*bar) - glm::vec2(100, 20), glm::vec2(*bar) + glm::vec2(100, 20)), 80) << "HP bar";
}

TEST_F(UIWindowTest, ItemGridsShowIconsAndAMouseDragMovesAStack) {
    SceneObject* screen = E().CreateObject("TestBag", UI().UIRoot.Get());
    screen->Add<UIRect>()->Stretch();
    screen->Add<Image>()->color = {0.1f, 0.12f, 0.16f, 1};
    auto grid = [&](const char* name, glm::vec2 anchor, int columns) {
        SceneObject* g = E().CreateObject(name, screen);
        g->Add<UIRect>()->Place(anchor, {0.5f, 0.5f}, {0, 0}, {columns * 104.0f, 520});
        auto* l = g->Add<LayoutGroup>();
        l->kind = LayoutKind::Grid;
        l->cellSize = {96, 96};
        l->spacing = {8, 8};
        l->columns = columns;
        return g;
    };
    SceneObject* bagParent = grid("Bag", {0.3f, 0.55f}, 5);
    SceneObject* stashParent = grid("Stash", {0.78f, 0.55f}, 4);
    SceneObject* dragParent = E().CreateObject("Drag", screen);
    dragParent->Add<UIRect>()->Stretch();
    auto cell = E().GetAssets().Load<Template>("GameResources/GameUI/Grids/ItemGrid");
    HoldItemGroup bag, stash;
    const char* kinds[] = {"IronOre", "Wood", "CopperPickaxe", "HealingPotion", "Berry", "MagicCrystal", "HuntingBow", "StarShard"};
    for (int i = 0; i < 8; ++i) {
        GameAttribute attr;
        attr.equipAttribute.Durability = GameAttribute::Value(i == 2 ? 20.0f : 70.0f, 100);
        bag.push_back(HoldItem(Item(kinds[i])->configUUID, attr, 3 + i * 11, i));
    }
    std::vector<ItemGrid*> bagCells, stashCells;
    std::function<void()> refresh = [&] {
        bagCells = UI().RefreshHoldItemGroup(20, &bag, bagParent, cell, dragParent, [&](const auto&) { refresh(); }, [&] { refresh(); });
        stashCells = UI().RefreshHoldItemGroup(16, &stash, stashParent, cell, dragParent, [&](const auto&) { refresh(); }, [&] { refresh(); });
    };
    refresh();
    Shot shot;
    Save("item-grids", shot);
    for (int i = 0; i < 8; ++i) {
        auto [min, max] = Box(bagCells[static_cast<size_t>(i)]->Owner());
        EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 180), 250) << kinds[i];
    }

    // The mouse drags the ore (bag slot 0) onto stash slot 5, through the window's own events.
    const std::string ore = bag[0].itemID;
    auto [fromMin, fromMax] = Box(bagCells[0]->Owner());
    auto [toMin, toMax] = Box(stashCells[5]->Owner());
    const glm::vec2 from = (fromMin + fromMax) * 0.5f, to = (toMin + toMax) * 0.5f;
    PushMouse(SDL_MOUSEMOTION, from);
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(2);
    for (int s = 1; s <= 6; ++s) {
        PushMouse(SDL_MOUSEMOTION, from + (to - from) * (s / 6.0f) * 0.9f);
        Frames(1);
        if (s == 4) Save("item-drag", shot);  // mid-drag: the cell under the pointer, its place left empty
    }
    PushMouse(SDL_MOUSEMOTION, to);
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONUP, to);
    Frames(3);
    const HoldItem* moved = HoldItemUtilities::GetHoldItem(stash, ore);
    ASSERT_NE(moved, nullptr) << "the drag did not land";
    EXPECT_EQ(moved->itemIndex, 5);
    EXPECT_EQ(HoldItemUtilities::GetHoldItem(bag, ore), nullptr);
    Save("item-grids-after", shot);
    auto [min, max] = Box(stashCells[5]->Owner());
    EXPECT_GE(shot.Colourful(min, max) + shot.Bright(min, max, 180), 250) << "the ore in the stash";
}

}  // namespace
