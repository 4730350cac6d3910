// The whole game as a player plays it, by clicks, keys and drags on the real screens and a fresh save root:
// the login, a new archive with a typed name and seed, the tower, the smelting screen, the teleport into the
// first level, its targets gathered by walking and striking bare-handed among the level's monsters (fought
// off when they come), the bag, the return, the claim, a smelt of what
// came back, the craft the claim unlocked, save and quit. Then a second run of the game on the same save root
// lists the archive with its new state and continues it. Headless, and again in a window with a screenshot
// of every screen.
#include "support/LevelDriver.h"
#include "support/StartFlowFixture.h"
#include "support/WindowShot.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerScript.h"
#include "entities/HarvestableEntity.h"
#include "entities/Monsters.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControl.h"
#include "screens/ArchiveGrid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/CraftedItemView.h"
#include "screens/CreateArchive.h"
#include "screens/GameUIView.h"
#include "screens/LevelGrid.h"
#include "screens/LevelRewardDescriptionGrid.h"
#include "screens/LevelUtilities.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/RestoreMoliView.h"
#include "screens/StartUIView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/ConfirmPopup.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/WarnPopupUIView.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace engine;

namespace {

constexpr const char* kRootVariable = "WHOLE_GAME_SECOND_RUN_ROOT";
constexpr const char* kWindowVariable = "WHOLE_GAME_SECOND_RUN_WINDOW";
constexpr const char* kArchiveName = "远行者的存档";
constexpr int kSeed = 20261226;

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class WholeGameTest : public StartFlowTest {
protected:
    // The route, from the first scene to the second run's check.
    void PlayTheWholeGame();
    // Called once a screen of the route is up; in a window, it is saved and checked for content.
    void Screen(const std::string& name) {
        if (!windowed_) return;
        window_->drawn = true;
        Frames(3);
        window_->drawn = !undrawnLevel_;
        Shot shot;
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++screens_);
        const std::string path = ScreenshotPath("whole-" + std::string(number) + name + ".png");
        ASSERT_TRUE(E().GetBackend().SaveScreenshot(path));
        ASSERT_TRUE(shot.Load(path)) << path;
        // Something drawn, not a black or blank frame.
        EXPECT_GE(shot.Bright({0, 0}, {static_cast<float>(shot.width), static_cast<float>(shot.height)}, 120), 2000) << name;
    }
    virtual bool SecondRunInAWindow() const { return false; }
    // The game in a real window on the current display instead of the headless backend.
    void OpenWindow() {
        auto backend = OpenDrawnWindow("符文试炼塔");
        ASSERT_NE(backend, nullptr);
        window_ = backend.get();
        engine_.reset();
        engine_ = std::make_unique<Engine>(std::move(backend));
        windowed_ = true;
    }
    // Between the screens of the level, its frames go undrawn in a window.
    void DrawLevelOnlyForScreens(bool on) {
        undrawnLevel_ = on;
        if (window_ != nullptr) window_->drawn = !on;
    }
    bool windowed_ = false, undrawnLevel_ = false;
    int screens_ = 0;  // numbers the screenshots in the order of the route
    SometimesDrawnBackend* window_ = nullptr;

    // A click at the centre of a control, after laying the screen out, and the frame after it.
    bool Press(const Handle<Button>& b) {
        if (!b) return false;
        UISystem::LayoutNow();
        const bool hit = PointerScript::ClickObject(E(), b->Owner());
        Frames(1);
        return hit;
    }
    // Click into a text field, wipe what it proposes and type.
    void TypeInto(const Handle<TextInput>& field, const std::string& text) {
        ASSERT_TRUE(field);
        UISystem::LayoutNow();
        ASSERT_TRUE(PointerScript::ClickObject(E(), field->Owner()));
        for (int i = 0; i < 40; ++i) PointerScript::Press(E(), Key::Backspace);
        PointerScript::Type(E(), text);
        PointerScript::Press(E(), Key::Enter);
        ASSERT_EQ(field->Text(), text);
    }
    // Frames until `done` holds, at most `seconds` of wall time (chunk workers and the video run on threads).
    bool FramesUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    TowerPopupUIView* Tower() { return UI().TryGetUIView<TowerPopupUIView>(); }
    std::shared_ptr<ArchiveData> Current() { return Data().currentArchiveData; }
    std::shared_ptr<ArchiveData> OnDisk() {
        for (const auto& a : Data().GetAllArchiveData())
            if (a->_ArchiveName == kArchiveName) return a;
        return nullptr;
    }
    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }
    static int Count(const HoldItemGroup& group, const std::shared_ptr<ItemConfig>& item) {
        return HoldItemUtilities::GetAllHoldItemNumber(group, item->configUUID);
    }
    static SceneObject* CellAt(const Handle<SceneObject>& parent, int index) {
        int i = 0;
        for (SceneObject* o : parent->Children())
            if (o->IsAlive() && i++ == index) return o;
        return nullptr;
    }
    template <class T>
    T* OpenSub(Handle<Button> TowerPopupUIView::*button) {
        TowerPopupUIView* tower = Tower();
        EXPECT_TRUE(Press(tower->*button));
        Frames(1);
        return tower->Owner()->GetInChildren<T>();
    }

    int Held(const std::shared_ptr<ItemConfig>& item) { return LevelDriver::Held(item); }

    // ---- in the level ----

    // Strikes the nearest resources that drop `item` by clicks and walks over what they yield until `number`
    // are held. A resource that yields nothing for a while (out of reach behind another) is passed over.
    bool GatherByHand(LevelDriver& d, const std::shared_ptr<ItemConfig>& item, int number) {
        std::vector<engine::Handle<engine::SceneObject>> passedOver;
        engine::Handle<engine::SceneObject> last;
        int fruitless = 0;
        for (int strikes = 0; strikes < 80 && Held(item) < number; ++strikes) {
            HarvestableEntity* resource = nullptr;
            float best = 1e9f;
            for (HarvestableEntity* h : E().FindAll<HarvestableEntity>()) {
                if (!h->Owner()->IsActiveInTree() || h->IsUsedUp() || !LevelDriver::Drops(*h, item)) continue;
                if (std::find(passedOver.begin(), passedOver.end(), engine::Handle<engine::SceneObject>(h->Owner())) != passedOver.end()) continue;
                const float distance = LevelDriver::Flat(h->Owner()->Position(), d.At());
                if (distance < best) resource = h, best = distance;
            }
            if (resource == nullptr) return false;
            const engine::Handle<engine::SceneObject> target(resource->Owner());
            if (target != last) last = target, fruitless = 0;
            const glm::vec3 at = target->Position();
            if (d.Strike(resource, 4)) {
                fruitless = 0;
            } else if (++fruitless >= 3) {
                passedOver.push_back(target);
            }
            d.PickUpDrops(at);
        }
        return Held(item) >= number;
    }
};

void WholeGameTest::PlayTheWholeGame() {
    // ---- the login: our own name over the proposed one ----
    Boot();
    Frames(3);
    auto* login = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(login, nullptr);
    Screen("login");
    TypeInto(login->nickName, "远行者");
    ASSERT_TRUE(Press(login->login));
    ASSERT_TRUE(FramesUntil([] { return PlatformLoginManager::hasCheckedCompliance; }, 30));
    Screen("start-screen");

    // ---- a new archive with a name and a seed of our own ----
    ASSERT_TRUE(Press(E().FindFirst<StartUIView>()->btn_StartGame));
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Press(list->createArchive));
    auto* form = E().FindFirst<CreateArchive>();
    ASSERT_NE(form, nullptr);
    TypeInto(form->inputArchiveName, kArchiveName);
    TypeInto(form->inputArchiveSeed, std::to_string(kSeed));
    Screen("create-form");
    ASSERT_TRUE(Press(form->create));
    auto* card = list->archiveParent->GetInChildren<ArchiveGrid>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->archiveName->Text(), std::string("存档名称：") + kArchiveName);
    EXPECT_EQ(card->archiveSeed->Text(), "种子数：" + std::to_string(kSeed));
    ASSERT_NE(OnDisk(), nullptr) << "creating writes the archive";
    Screen("archive-list");

    // ---- start: through the loading popup into the tower ----
    ASSERT_TRUE(Press(card->startGame));
    ASSERT_TRUE(FramesUntil([&] { return Tower() != nullptr; }, 90));
    EXPECT_EQ(Current()->_ArchiveName, kArchiveName);
    EXPECT_EQ(Tower()->moliProgress->Text(), "100/1000");
    Screen("tower");

    // ---- the smelting screen: nothing to smelt yet, so ten rune coins buy fifty Moli ----
    auto* smelt = OpenSub<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_NE(smelt, nullptr);
    ASSERT_TRUE(Press(smelt->quickRestoreMoli));
    auto* confirm = E().FindFirst<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    Screen("smelting-quick-restore");
    ASSERT_TRUE(Press(confirm->confire));
    EXPECT_EQ(Current()->_ArchiveWorldData.towerCurrentMoli, 150.0f);
    EXPECT_EQ(Current()->_ArchivePlayerData._RuneCoin, 90);
    auto success = [&]() -> ConfirmPopup* {
        for (ConfirmPopup* c : E().FindAll<ConfirmPopup>())
            if (c->title->Text() == "回复成功") return c;
        return nullptr;
    };
    ASSERT_TRUE(FramesUntil([&] { return success() != nullptr; }, 20));
    ASSERT_TRUE(Press(success()->confire));
    ASSERT_TRUE(FramesUntil([&] { return E().FindFirst<ConfirmPopup>() == nullptr; }, 20));
    ASSERT_TRUE(Press(smelt->cancle));
    FramesUntil([&] { return Tower()->moliProgress->Text() == "150/1000"; }, 20);
    EXPECT_EQ(Tower()->moliProgress->Text(), "150/1000");

    // ---- the teleport: the first level is the open one; its Moli is paid and saved ----
    auto first = E().GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps");
    EXPECT_EQ(Tower()->levelInfoTitle->Text(), first->levelName);
    ASSERT_TRUE(Press(Tower()->tp));
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<LoadingPopupUIView>() != nullptr; }, 20));
    Screen("level-loading");
    EXPECT_EQ(OnDisk()->_ArchiveWorldData.towerCurrentMoli, 140.0f);
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<GameUIView>() != nullptr && UI().TryGetUIView<LoadingPopupUIView>() == nullptr; }, 300))
        << "the level world did not finish loading";
    EXPECT_EQ(Tower(), nullptr);
    ASSERT_NE(E().FindFirst<PlayerControl>(), nullptr);
    Frames(10);
    Screen("level");

    // ---- the level: its targets gathered by hand, by strikes of the left button ----
    {
        LevelDriver driver(E());
        ASSERT_TRUE(driver.WaitForTerrain());
        ASSERT_TRUE(driver.CursorLocked());
        // The level's monsters stay: the route stops to fight whatever comes for the player.
        driver.fightBack = true;
        DrawLevelOnlyForScreens(true);
        for (const auto& target : first->levelTarget.itemTargets) {
            if (&target == &first->levelTarget.itemTargets.front()) {
                // The first strike, caught mid-swing (when the nearest tree has a free side; gathering below
                // finds another otherwise).
                if (HarvestableEntity* resource = driver.NearestResource(target.itemConfig)) {
                    const std::optional<glm::vec3> spot = driver.StrikingSpot(*resource->Owner());
                    if (spot && driver.WalkTo(*spot, 0.25f)) {
                        driver.LeftClick();
                        driver.Frames(4);
                        Screen("gathering");
                    }
                }
            }
            EXPECT_TRUE(GatherByHand(driver, target.itemConfig, target.number))
                << target.itemConfig->itemName << ": " << Held(target.itemConfig) << " of " << target.number
                << "; last: " << driver.LastFailure();
            if (HasFailure()) return;
            const std::string& icon = target.itemConfig->itemIcon;
            Screen("gathered-" + icon.substr(icon.find_last_of('/') + 1));
            if (&target == &first->levelTarget.itemTargets.front()) {
                // The bag from the HUD's button shows what came in, and the backdrop closes it.
                driver.FreeCursor();
                ASSERT_TRUE(driver.Press(UI().TryGetUIView<GameUIView>()->btn_Bag));
                ASSERT_NE(UI().TryGetUIView<BagPopupUIView>(), nullptr);
                Screen("bag");
                PointerScript::Click(E(), {4.0f, 4.0f});
                driver.Frames(2);
                ASSERT_EQ(UI().TryGetUIView<BagPopupUIView>(), nullptr);
                driver.LockCursor();
            }
        }
        int monsters = 0;
        for (Monsters* m : E().FindAll<Monsters>()) monsters += m->IsAlive();
        std::printf("[ level ] gathered in %.0f s of play, %d fights, HP %.0f left, %d monsters about\n", E().Time().time,
                    driver.Fights(), driver.Player()->playerAttribute.HP.currentValue, monsters);
        // The offer to return needs the cursor for its buttons.
        driver.FreeCursor();
        DrawLevelOnlyForScreens(false);
    }
    EXPECT_TRUE(LevelUtilities::IsCompleteLevel(first));

    // ---- the return: the HUD offers it once the targets are held ----
    ASSERT_TRUE(FramesUntil([&] { return UI().TryGetUIView<WarnPopupUIView>() != nullptr; }, 20)) << "no return offer";
    Screen("return-offer");
    ASSERT_TRUE(Press(UI().TryGetUIView<WarnPopupUIView>()->confire));
    ASSERT_TRUE(FramesUntil([&] { return Tower() != nullptr; }, 90)) << "no way back to the tower";
    EXPECT_EQ(UI().TryGetUIView<GameUIView>(), nullptr);
    Screen("tower-again");

    // ---- the claim: the reward sits below the details' fold, so scroll to it ----
    TowerPopupUIView* tower = Tower();
    UISystem::LayoutNow();
    LevelRewardDescriptionGrid* reward = tower->levelDescriptionParent->GetInChildren<LevelRewardDescriptionGrid>();
    ASSERT_NE(reward, nullptr);
    glm::vec2 details;
    ASSERT_TRUE(PointerScript::CenterOf(tower->levelDescriptionParent->Parent(), details));
    for (int i = 0; i < 10; ++i) PointerScript::Wheel(E(), details, -1.0f);
    ASSERT_TRUE(Press(reward->get));
    auto* rewardPopup = UI().TryGetUIView<GetRewardPopupUIView>();
    ASSERT_NE(rewardPopup, nullptr);
    Screen("level-reward");
    ASSERT_TRUE(Press(rewardPopup->confire));
    EXPECT_TRUE(LevelUtilities::IsClaimedLevel(first));
    EXPECT_EQ(Current()->_ArchivePlayerData._ItemBlueprint, std::vector<std::string>{Item("Blueprint_StonePickaxe")->configUUID});

    // ---- smelt what was left over: drag the berries into a slot, take them all, smelt ----
    smelt = OpenSub<RestoreMoliView>(&TowerPopupUIView::restoreMoli);
    ASSERT_NE(smelt, nullptr);
    int berryCell = -1;
    for (const auto& stack : Current()->_ArchivePlayerData._BagItem)
        if (stack.itemConfigID == Item("Berry")->configUUID) berryCell = stack.itemIndex;
    ASSERT_GE(berryCell, 0);
    const int berries = Count(Current()->_ArchivePlayerData._BagItem, Item("Berry"));
    const float moliBefore = Current()->_ArchiveWorldData.towerCurrentMoli;
    UISystem::LayoutNow();
    ASSERT_TRUE(PointerScript::DragObject(E(), CellAt(smelt->bagItemGridsParent, berryCell), CellAt(smelt->smeltingSlotParent, 0)));
    Frames(1);
    auto* number = UI().TryGetUIView<NumberSelectPopupUIView>();
    ASSERT_NE(number, nullptr);
    ASSERT_TRUE(Press(number->add100));  // all of them: the count stops at the stack's size
    EXPECT_EQ(number->number->Text(), std::to_string(berries));
    Screen("smelting-berries");
    ASSERT_TRUE(Press(number->confirm));
    ASSERT_TRUE(Press(smelt->smelting));
    ASSERT_TRUE(Press(smelt->cancle));
    EXPECT_EQ(Current()->_ArchiveWorldData.towerCurrentMoli, moliBefore + berries * Item("Berry")->itemGameAttribute.Moli.currentValue);
    EXPECT_EQ(Count(Current()->_ArchivePlayerData._BagItem, Item("Berry")), 0);

    // ---- craft the stone pickaxe the claim unlocked ----
    auto* craft = OpenSub<CraftedItemView>(&TowerPopupUIView::craftedItem);
    ASSERT_NE(craft, nullptr);
    UISystem::LayoutNow();
    ASSERT_TRUE(Press(CellAt(craft->blueprintGridParent, 0)->Get<Button>()));
    EXPECT_EQ(craft->craftedItemInfoTitle->Text(), "合成（石镐）");
    Screen("crafting");
    ASSERT_TRUE(Press(craft->crafted));
    if (auto* made = UI().TryGetUIView<GetRewardPopupUIView>()) {
        ASSERT_TRUE(Press(made->confire));
    }
    ASSERT_TRUE(Press(craft->cancle));
    EXPECT_EQ(Count(Current()->_ArchivePlayerData._BagItem, Item("StonePickaxe")), 1);

    // ---- save and quit: back to the start screen (it saves), then its quit button ----
    ASSERT_TRUE(Press(Tower()->returnMainScene));
    ASSERT_TRUE(FramesUntil([&] { return E().FindFirst<StartUIView>() != nullptr && Tower() == nullptr; }, 90));
    Frames(2);
    Screen("start-screen-again");
    ASSERT_TRUE(Press(E().FindFirst<StartUIView>()->btn_QuitGame));
    EXPECT_TRUE(E().QuitRequested());
    auto saved = OnDisk();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->_ArchivePlayerData._CompletedTasks, std::vector<std::string>{first->configUUID});
    EXPECT_EQ(Count(saved->_ArchivePlayerData._BagItem, Item("StonePickaxe")), 1);
    EXPECT_EQ(saved->_ArchivePlayerData._RuneCoin, 90);

    // ---- a second run of the game on the same save root ----
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kRootVariable) + "=" + Quoted(root_.Path().string()) + " " +
                                (SecondRunInAWindow() ? std::string(kWindowVariable) + "=1 " : std::string()) + Quoted(self) +
                                " --gtest_filter=WholeGameSecondRun.* >" + Quoted((root_.Path() / "second.log").string()) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(WholeGameTest, FromTheLoginIntoTheFirstLevelAndBackThenOnInASecondRun) { PlayTheWholeGame(); }

// The same route in a real window under Xvfb, with a screenshot of every screen
// (build/screenshots/whole-*.png); the second run opens its window on the same display.
class WholeGameWindowTest : public WithDisplay<WholeGameTest> {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayUp());
        OpenWindow();
    }
    bool SecondRunInAWindow() const override { return true; }
};

TEST_F(WholeGameWindowTest, TheSameRouteInAWindowWithAScreenshotOfEveryScreen) { PlayTheWholeGame(); }

// Runs only as the second process of the tests above.
class WholeGameSecondRun : public WholeGameTest {
protected:
    void SetUp() override {
        const char* root = std::getenv(kRootVariable);
        if (root == nullptr) GTEST_SKIP() << "the second run of the whole game";
        AppOptions options;
        options.saveRoot = root;
        AppOptions::SetCurrent(options);
        provider_ = std::make_shared<Provider>(root);
        if (std::getenv(kWindowVariable) != nullptr) OpenWindow();
    }
};

TEST_F(WholeGameSecondRun, ListsTheArchiveWithItsNewStateAndContinuesIt) {
    Boot();
    ASSERT_TRUE(FramesUntil([] { return PlatformLoginManager::hasCheckedCompliance; }, 30)) << "the stored account signs in";
    ASSERT_TRUE(Press(E().FindFirst<StartUIView>()->btn_StartGame));
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    auto* card = list->archiveParent->GetInChildren<ArchiveGrid>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->archiveName->Text(), std::string("存档名称：") + kArchiveName);
    EXPECT_EQ(card->archiveSeed->Text(), "种子数：" + std::to_string(kSeed));
    EXPECT_EQ(card->runeCoin->Text(), "符文币：90");
    screens_ = 20;
    Screen("second-run-archive-list");

    ASSERT_TRUE(Press(card->startGame));
    ASSERT_TRUE(FramesUntil([&] { return Tower() != nullptr; }, 90));
    auto first = E().GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/L0_FirstSteps");
    std::vector<LevelGrid*> rows;
    for (SceneObject* o : Tower()->levelGridParent->Children())
        if (auto* row = o->IsAlive() ? o->Get<LevelGrid>() : nullptr) rows.push_back(row);
    ASSERT_GE(rows.size(), 2u) << "the claim opened the next levels";
    EXPECT_EQ(rows[0]->levelConfig, first);
    EXPECT_EQ(rows[0]->levelState->Text(), "（已完成）");
    EXPECT_EQ(Count(Current()->_ArchivePlayerData._BagItem, Item("StonePickaxe")), 1);
    Screen("second-run-tower");
}

}  // namespace
