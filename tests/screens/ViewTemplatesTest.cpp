// Every view template of the game builds and opens without one unresolved reference: each file under the
// UI folder on its own, then every screen and popup opened the way the game opens it.
#include "TowerFixture.h"

#include "game/AdVideoPopupUIView.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControlUIView.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/BuildPopupUIView.h"
#include "screens/CraftedItemView.h"
#include "screens/DictionaryPopupUIView.h"
#include "screens/ExchangeItemGrid.h"
#include "screens/ExchangePopupView.h"
#include "screens/ExchangeView.h"
#include "screens/GameLogPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/GuideBookPopupUIView.h"
#include "screens/NPCAttributePopupUIView.h"
#include "screens/PlantAttributePopupUIView.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/PostPopupUIView.h"
#include "screens/RestoreMoliView.h"
#include "screens/SettingPopupUIView.h"
#include "screens/SplineEditPopupUIView.h"
#include "screens/StartUIView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/AreaTitlePopupUIView.h"
#include "ui/AutoDismiss.h"
#include "ui/ConfirmPopup.h"
#include "ui/DamageTextWorldPopupUIView.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/HPWorldPopupUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/MonsterHPWorldPopupUIView.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/TextWorldPopupUIView.h"
#include "ui/WarnPopupUIView.h"
#include "world/WorldManager.h"

#include <filesystem>
#include <set>

using namespace engine;

namespace {

// Puts a line break and two spaces before each entry, so the list hangs under the name that
// precedes it in a failure message: {"a", "b"} becomes two indented lines below "StashView:". An
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// Opened is the step the walk keeps returning to: it runs frames, drains the captured errors,
// reports them under one name and records that name. Popup and Screen both end in it, so a view
// opened through them needs no further call; a view opened any other way must be followed by
// Opened, or it counts as never opened.
class ViewTemplatesTest : public TowerTest {
protected:
    // The error lines logged since the last call.
    std::vector<std::string> Errors() {
        // The texts are taken before the clear. Since every read empties the capture, an error is
        // reported once, under the first name that reads the log after it.
        auto errors = log_.Texts(LogLevel::Error);
        log_.Clear();
        return errors;
    }
    // Lets the opened views start, then expects a clean log.
    void Opened(const std::string& what) {
        // The frames run before the log is read, so errors from a view's first updates count
        // against that view as well as those from building it.
        Frames(2);
        const auto errors = Errors();
        // An expectation, not an assertion: the walk goes on after a dirty log, and the name is
        // still recorded below, so a view with errors is not reported a second time as not opened.
        EXPECT_TRUE(errors.empty()) << what << ":" << Joined(errors);
        opened_.insert(what);
    }
    // Opens a popup directly by type, for views that the walk does not reach through a button. A
    // null result fails the test but does not stop it, so callers check the pointer before they
    // use it.
    template <class T>
    T* Popup() {
        T* view = UI().OpenPopupUIView<T>();
        EXPECT_NE(view, nullptr) << TypeName<T>();
        Opened(TypeName<T>());
        return view;
    }
    // Does not read the log. An error logged while the popup closes stays in the capture and shows
    // up under the name given to the next Opened.
    template <class T>
    void Close() {
        UI().ClosePopupUIView<T>();
        Frames(1);
    }
    template <class T>
    static std::string TypeName() {
        return engine::TypeNameOf(typeid(T));
    }
    // Presses one of the tower's buttons, given as a pointer to member, and looks for the
    // resulting view among the tower's children. The assertions leave only this helper, not the
    // test: after a failure the walk continues with the next screen, and the name stays out of
    // opened_. With `close` false the view is left open for the caller.
    template <class T>
    void Screen(TowerPopupUIView* tower, Handle<Button> TowerPopupUIView::*button, const std::string& name,
                bool close = true) {
        ASSERT_TRUE(PressIn(tower->*button)) << name;
        T* view = tower->Owner()->GetInChildren<T>();
        ASSERT_NE(view, nullptr) << name;
        Opened(name);
        if (close) {
            view->CloseView();
            Frames(1);
        }
    }
    // An empty handle gives false instead of being dereferenced, so a button missing from a
    // template fails the caller's assertion. No frame is run here; the Opened that follows does
    // that.
    bool PressIn(const Handle<Button>& b) {
        if (!b) return false;
        // The click depends on where the button lies, and in a view opened just now the layout may
        // not have been worked out yet.
        LayoutGroup::ForceRebuild(b->Owner());
        return Click(b);
    }

    // The names seen by Opened, compared at the end with the views listed in the UI config. They
    // must be spelled exactly as there, whether they come from TypeName or from a literal. A view
    // added to the config fails the walk until a step opens it.
    std::set<std::string> opened_;
};

// Each file on its own: a reference that points nowhere is logged while the copy is made.
TEST_F(ViewTemplatesTest, EveryTemplateFileBuildsWithoutAnUnresolvedReference) {
    const std::filesystem::path folder = std::filesystem::path(GAME_ASSET_DIR) / "GameResources" / "GameUI";
    // Asset keys are paths relative to the asset folder, without the extension and with forward
    // slashes: GameResources/GameUI/Sub/Name.json gives "GameResources/GameUI/Sub/Name".
    std::vector<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            keys.push_back(std::filesystem::relative(entry.path().parent_path() / entry.path().stem(), GAME_ASSET_DIR)
                               .generic_string());
    // Without a lower bound, a folder with few or no templates would let the loop below pass
    // having checked next to nothing.
    ASSERT_GE(keys.size(), 50u);
    // Called only to empty the log, so that errors from setting up the fixture are not blamed on
    // the first template.
    Errors();
    for (const std::string& key : keys) {
        auto tmpl = E().GetAssets().Load<Template>(key);
        ASSERT_NE(tmpl, nullptr) << key;
        SceneObject* o = E().Instantiate(*tmpl, UI().UIRoot.Get());
        ASSERT_NE(o, nullptr) << key;
        // Read before any frame runs, so this covers loading and copying alone. Whatever is logged
        // while the copy is destroyed falls to the next key.
        const auto errors = Errors();
        EXPECT_TRUE(errors.empty()) << key << ":" << Joined(errors);
        E().Destroy(o);
        Frames(1);
    }
}

// Every screen and popup as the player reaches it: the start screen and its popups, the archive list with
// a card and the creation form, the tower with each of its screens and the exchange confirmation, the
// HUD with its menus, the placeholders, the generic and the world-space popups.
TEST_F(ViewTemplatesTest, EveryViewOpensAsTheGameOpensItWithoutAnUnresolvedReference) {
    Frames(1);
    Errors();

    // The start screen, opened again from its template as the return from the tower does.
    UI().CloseUIView<StartUIView>();
    Frames(1);
    StartUIView* start = UI().OpenUIView<StartUIView>();
    ASSERT_NE(start, nullptr);
    Opened("StartUIView");
    // Pressed rather than opened by type, so the button's own wiring is checked along with the
    // popup.
    ASSERT_TRUE(PressIn(start->btn_Post));
    EXPECT_NE(UI().TryGetUIView<PostPopupUIView>(), nullptr);
    Opened("PostPopupUIView");
    Close<PostPopupUIView>();
    auto* login = Popup<PlatformLoginPopupUIView>();
    if (login) login->SetView(nullptr, nullptr);
    Close<PlatformLoginPopupUIView>();

    auto* archives = Popup<ArchivePopupUIView>();
    ASSERT_NE(archives, nullptr);
    EXPECT_GE(archives->archiveParent->ChildCount(), 1) << "a card for the current archive";
    ASSERT_TRUE(PressIn(archives->createArchive));
    Opened("CreateArchive");
    Close<ArchivePopupUIView>();

    // The tower and every screen it holds.
    Player()._RuneCoin = 100;
    TowerPopupUIView* tower = OpenTower();
    ASSERT_NE(tower, nullptr);
    Opened("TowerPopupUIView");
    EXPECT_GE(tower->levelDescriptionParent->ChildCount(), 4);
    // Each screen closes before the next opens, as the player closes it.
    Screen<RestoreMoliView>(tower, &TowerPopupUIView::restoreMoli, "RestoreMoliView");
    Screen<CraftedItemView>(tower, &TowerPopupUIView::craftedItem, "CraftedItemView");
    Screen<StashView>(tower, &TowerPopupUIView::stashBtn, "StashView");
    Screen<TowerBagView>(tower, &TowerPopupUIView::bag, "TowerBagView");
    // Left open, because the confirmation is reached from a cell inside it.
    Screen<ExchangeView>(tower, &TowerPopupUIView::exchange, "ExchangeView", false);
    // Looked up again because Screen returns nothing, and a failed assertion inside it does not
    // end this test.
    auto* exchange = tower->Owner()->GetInChildren<ExchangeView>();
    ASSERT_NE(exchange, nullptr);
    SceneObject* cell = nullptr;
    // Takes the first live child; a destroyed cell may still be listed under its parent.
    for (SceneObject* o : exchange->exchangeBlueprinfGridParent->Children())
        if (o->IsAlive() && cell == nullptr) cell = o;
    ASSERT_NE(cell, nullptr) << "a blueprint on offer";
    ASSERT_TRUE(PressIn(cell->Get<ExchangeItemGrid>()->button));
    auto* confirm = exchange->Owner()->GetInChildren<ExchangePopupView>();
    ASSERT_NE(confirm, nullptr);
    Opened("ExchangePopupView");
    // It shows the blueprint and what it makes.
    const auto blueprint = cell->Get<ExchangeItemGrid>()->currentItemConfig;
    ASSERT_NE(confirm->exchangeItemGrid.Get(), nullptr);
    ASSERT_NE(confirm->itemGrid.Get(), nullptr);
    EXPECT_EQ(confirm->exchangeItemGrid->currentItemConfig, blueprint);
    EXPECT_EQ(confirm->itemGrid->currentItemConfig, blueprint->productionItems.itemConfig);
    for (ExchangeItemGrid* shown : {confirm->exchangeItemGrid.Get(), confirm->itemGrid.Get()}) {
        ASSERT_NE(shown->itemIcon.Get(), nullptr);
        EXPECT_NE(shown->itemIcon->sprite, nullptr) << shown->currentItemConfig->itemName;
        ASSERT_NE(shown->itemIconBG.Get(), nullptr);
        EXPECT_NE(shown->itemIconBG->sprite, nullptr);
        ASSERT_NE(shown->itemNumber.Get(), nullptr);
        EXPECT_EQ(shown->itemNumber->Text(), "1");
    }
    // Both icons being set is not enough: this catches two cells that show the same picture, which
    // the checks in the loop would let through.
    EXPECT_NE(confirm->exchangeItemGrid->itemIcon->sprite, confirm->itemGrid->itemIcon->sprite);
    // The exchange screen and its confirmation get no close call of their own; they were found
    // beneath the tower's object.
    tower->CloseView();
    Frames(1);

    // The HUD of a level, its input view and the popups of its menu buttons.
    WorldManager* wm = E().CreateObject("WorldManager")->Add<WorldManager>();
    // A bare object is enough as the camera target, since no level is played here. The world is
    // handed to GameManager before the HUD opens, so that views looking for it there find one.
    wm->cameraTarget = E().CreateObject("Player");
    GameManager::Instance()->worldManager = wm;
    GameUIView* hud = UI().OpenUIView<GameUIView>();
    ASSERT_NE(hud, nullptr);
    // Filled before Opened, so errors from the task view are reported under GameUIView.
    hud->SetTaskView(Level("L0_FirstSteps"));
    Opened("GameUIView");
    ASSERT_NE(UI().OpenUIView<PlayerControlUIView>(), nullptr);
    Opened("PlayerControlUIView");
    // Pairs each HUD button with its check. The check is a lambda because Close needs the popup's
    // type at compile time. Each popup is closed before the next button is pressed, so none is
    // left lying over the HUD.
    const std::pair<Handle<Button> GameUIView::*, std::function<void()>> menus[] = {
        {&GameUIView::btn_Bag, [&] { Opened("BagPopupUIView"); Close<BagPopupUIView>(); }},
        {&GameUIView::btn_WorldMap, [&] { Opened("WorldMapPopupUIView"); Close<WorldMapPopupUIView>(); }},
        {&GameUIView::btn_Setting, [&] { Opened("SettingPopupUIView"); Close<SettingPopupUIView>(); }},
        {&GameUIView::btn_Dictionary, [&] { Opened("DictionaryPopupUIView"); Close<DictionaryPopupUIView>(); }},
        {&GameUIView::btn_GuideBook, [&] { Opened("GuideBookPopupUIView"); Close<GuideBookPopupUIView>(); }},
        {&GameUIView::btn_Build, [&] { Opened("BuildPopupUIView"); Close<BuildPopupUIView>(); }},
        {&GameUIView::btn_GameLog, [&] { Opened("GameLogPopupUIView"); Close<GameLogPopupUIView>(); }},
    };
    for (const auto& [button, check] : menus) {
        ASSERT_TRUE(PressIn(hud->*button));
        check();
    }
    // The placeholders no button reaches yet.
    Popup<NPCAttributePopupUIView>();
    Close<NPCAttributePopupUIView>();
    Popup<PlantAttributePopupUIView>();
    Close<PlantAttributePopupUIView>();
    Popup<SplineEditPopupUIView>();
    Close<SplineEditPopupUIView>();

    // The generic popups, configured as their callers do.
    if (auto* w = Popup<WarnPopupUIView>()) w->SetView("返回符文试炼塔", "点击确认可直接返回塔中，是否离开", nullptr, nullptr);
    Close<WarnPopupUIView>();
    // Popup has already read the log by the time the view is configured, so an error from this
    // call appears under the next name opened. The same holds for the other popups configured this
    // way.
    if (auto* input = Popup<InputPopupUIView>()) input->WaitGetInputText(nullptr);
    Close<InputPopupUIView>();
    if (auto* number = Popup<NumberSelectPopupUIView>()) number->SetView("制作数量", Item("Wood"), 10, nullptr);
    Close<NumberSelectPopupUIView>();
    if (auto* choice = Popup<MultiEventSelectorPopupUIView>()) {
        choice->SetView("遣返", "");
        choice->AddEvent("返回", nullptr);
        choice->AddEvent("复活", nullptr);
    }
    Close<MultiEventSelectorPopupUIView>();
    if (auto* area = Popup<AreaTitlePopupUIView>()) area->SetView("一级区域");
    Close<AreaTitlePopupUIView>();
    if (auto* reward = Popup<GetRewardPopupUIView>()) reward->SetView("获得物品", Item("Wood"), 3);
    Close<GetRewardPopupUIView>();
    Popup<LoadingPopupUIView>();
    Close<LoadingPopupUIView>();
    // Here the view is configured before Opened runs, so errors from SetView are reported under
    // its own name. The one-shot and world-space popups below follow the same order.
    if (auto* toast = UI().OpenOneShotPopupUIView<AutoDismiss>()) toast->SetView("物品不足");
    Opened("AutoDismiss");
    if (auto* c = UI().OpenOneShotPopupUIView<ConfirmPopup>()) c->SetView("复活", "是否复活", nullptr, nullptr);
    Opened("ConfirmPopup");
    ASSERT_NE(UI().OpenOneShotPopupUIView<AdVideoPopupUIView>(), nullptr);
    Opened("AdVideoPopupUIView");
    // A plain object without a monster's components, shared by the two HP popups as the thing they
    // follow.
    SceneObject* monster = E().CreateObject("Monster");
    if (auto* d = UI().OpenWorldPopupUIView<DamageTextWorldPopupUIView>()) d->SetDamage({0, 1, 0}, 12.0f);
    Opened("DamageTextWorldPopupUIView");
    if (auto* t = UI().OpenWorldPopupUIView<TextWorldPopupUIView>()) t->SetText({0, 1, 0}, 5.0f, {1, 1, 1, 1});
    Opened("TextWorldPopupUIView");
    if (auto* hp = UI().OpenWorldPopupUIView<HPWorldPopupUIView>()) hp->StartInitView(monster);
    Opened("HPWorldPopupUIView");
    if (auto* hp = UI().OpenWorldPopupUIView<MonsterHPWorldPopupUIView>()) hp->SetView(monster, 3);
    // The last read of the log. The closing loop compares names in one direction only: each
    // configured view must have been recorded, while a recorded name that the config lacks does no
    // harm.
    Opened("MonsterHPWorldPopupUIView");

    // No listed view was left out of this walk.
    for (const auto& entry : UI().uiConfig->all_View) EXPECT_EQ(opened_.count(entry.name), 1u) << entry.name << " not opened";
}

}  // namespace
