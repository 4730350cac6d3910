// The generic popups, the area title and the reward list, driven through their real templates.
#include "GameUIFixture.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "ui/AreaTitlePopupUIView.h"
#include "ui/ConfirmPopup.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/RewardItemGrid.h"
#include "ui/WarnPopupUIView.h"

using namespace engine;

namespace {

// Goes through the current engine, so an engine must be running, as it is inside a GameUITest. A
// failed load is reported with the file name but does not stop the test; the caller gets the null
// pointer.
std::shared_ptr<ItemConfig> Item(const std::string& file) {
    auto item = Engine::Current().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    EXPECT_NE(item, nullptr) << file;
    return item;
}

// Each button is tried on a fresh popup, as the first click uses it up. The order under test is
// sound, then callback, then close, with the object itself going away a little later.
TEST_F(GameUITest, ConfirmPopupRunsSoundCallbackCloseAndTakesOnlyTheFirstClick) {
    struct Case { bool confirm; const char* expected; };
    for (Case c : {Case{true, "success"}, Case{false, "failure"}}) {
        auto* popup = UI().OpenOneShotPopupUIView<ConfirmPopup>();
        ASSERT_NE(popup, nullptr);
        // A one-shot popup is not entered in the manager's table, so it is followed by a handle
        // below and not through TryGetUIView.
        EXPECT_EQ(UI().tempUIView.count("ConfirmPopup"), 0u);
        std::vector<std::string> calls;
        const int soundsBefore = ClickSounds();
        popup->SetView("复活", "花费符文币复活？", [&] {
            calls.push_back("success");
            // The sound is already counted when the callback runs. The reward popup does it the
            // other way round.
            EXPECT_EQ(ClickSounds(), soundsBefore + 1);
        }, [&] { calls.push_back("failure"); });
        Frames(1);
        // The handle can still be asked once the object is destroyed, when the popup pointer must
        // not be used any more.
        Handle<SceneObject> obj = popup->Owner();
        Handle<Button> button = c.confirm ? popup->confire : popup->cancle;
        Handle<Button> other = c.confirm ? popup->cancle : popup->confire;
        ASSERT_TRUE(Click(button));
        // A second tap, on either button, before the popup is gone does nothing.
        Click(button);
        // The object is still there after the first click, which is why the popup itself has to
        // refuse further ones.
        EXPECT_FALSE(obj.IsNone());
        Click(other);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(ClickSounds(), soundsBefore + 1);
        // Gives the delayed destruction time to finish; 0.1 s is about six frames.
        Wait(0.1);
        EXPECT_TRUE(obj.IsNone());
    }
    // Without callbacks a button only sounds and closes.
    auto* bare = UI().OpenOneShotPopupUIView<ConfirmPopup>();
    bare->SetView("", "", nullptr, nullptr);
    Frames(1);
    Handle<SceneObject> obj = bare->Owner();
    const int before = ClickSounds();
    Click(bare->confire);
    Wait(0.1);
    EXPECT_TRUE(obj.IsNone());
    EXPECT_EQ(ClickSounds(), before + 1);
}

TEST_F(GameUITest, InputPopupPassesTheTypedTextAsIsAndClosesWithoutSound) {
    struct Case { std::string typed; bool viaBackground; };
    // Three ways through: confirmed text, confirmed without typing, and text typed but dropped by
    // clicking the background.
    for (const Case& c : {Case{"新的存档", false}, Case{"", false}, Case{"不会提交", true}}) {
        auto* popup = UI().OpenPopupUIView<InputPopupUIView>();
        ASSERT_NE(popup, nullptr);
        std::vector<std::string> got;
        popup->WaitGetInputText([&](const std::string& s) { got.push_back(s); });
        Frames(1);
        if (!c.typed.empty()) {
            PointerScript::ClickObject(E(), popup->inputName->Owner());
            PointerScript::Type(E(), c.typed);
        }
        const int sounds = ClickSounds();
        if (c.viaBackground) PointerScript::Click(E(), {20, 20});  // the background outside the panel
        else Click(popup->confire);
        // The view is gone from the manager at once, with no frame in between, unlike the one-shot
        // popup.
        EXPECT_EQ(UI().TryGetUIView<InputPopupUIView>(), nullptr) << c.typed;
        EXPECT_EQ(ClickSounds(), sounds);
        // Closing through the background must not hand over the typed text. Confirming calls back
        // exactly once, even when nothing was typed.
        if (c.viaBackground) EXPECT_TRUE(got.empty());
        else EXPECT_EQ(got, std::vector<std::string>{c.typed});
        Frames(1);
    }
}

TEST_F(GameUITest, NumberSelectQuantityTable) {
    struct Case { float slider; int max; int expected; };
    // The product of slider and maximum is rounded, with halves going to the even neighbour: 2.5
    // gives 2, 3.5 gives 4 and 4.5 gives 4. Ordinary rounding would give 3, 4 and 5. Other values
    // go to the nearest number, so 33.3 gives 33.
    for (Case c : {Case{0.25f, 10, 2}, Case{0.35f, 10, 4}, Case{1.0f, 10, 10}, Case{0.0f, 10, 0}, Case{0.45f, 10, 4},
                   Case{0.5f, 5, 2}, Case{0.7f, 5, 4}, Case{0.333f, 100, 33}})
        EXPECT_EQ(NumberSelectPopupUIView::QuantityOf(c.slider, c.max), c.expected) << c.slider << " of " << c.max;
}

TEST_F(GameUITest, NumberSelectSliderStepsConfirmAndClose) {
    auto item = Item("IronOre");
    // A fresh popup confirmed untouched passes 1.
    auto* popup = UI().OpenPopupUIView<NumberSelectPopupUIView>();
    ASSERT_NE(popup, nullptr);
    std::vector<int> confirmed;
    // The same vector collects the results of this popup and the next, so an unwanted callback
    // later would show as a second entry.
    popup->SetView("合成数量", item, 5, [&](int n) { confirmed.push_back(n); });
    Frames(1);
    EXPECT_EQ(popup->number->Text(), "1");
    EXPECT_NE(popup->itemIcon->sprite, nullptr);
    Click(popup->confirm);
    EXPECT_EQ(confirmed, std::vector<int>{1});
    Frames(1);

    // add100 with a maximum of 5 runs the slider to its end: 5; a further step changes nothing.
    popup = UI().OpenPopupUIView<NumberSelectPopupUIView>();
    popup->SetView("合成数量", item, 5, [&](int n) { confirmed.push_back(n); });
    Frames(1);
    // One step of 100 is far beyond the maximum of 5, so the amount stops there instead of the
    // step being refused.
    Click(popup->add100);
    EXPECT_EQ(popup->itemNumber, 5);
    EXPECT_EQ(popup->number->Text(), "5");
    Click(popup->add10);
    EXPECT_EQ(popup->itemNumber, 5);
    // The lower end is 0 and not 1, so the amount can reach zero even though a fresh popup starts
    // at 1.
    Click(popup->reduce100);
    EXPECT_EQ(popup->itemNumber, 0);
    Click(popup->confirm);  // zero: closes without calling back
    EXPECT_EQ(confirmed, std::vector<int>{1});
    EXPECT_EQ(UI().TryGetUIView<NumberSelectPopupUIView>(), nullptr);
    Frames(1);

    // The background closes it too.
    popup = UI().OpenPopupUIView<NumberSelectPopupUIView>();
    // No callback is given; closing must work without one.
    popup->SetView("", item, 10, nullptr);
    Frames(1);
    PointerScript::Click(E(), {10, 700});
    EXPECT_EQ(UI().TryGetUIView<NumberSelectPopupUIView>(), nullptr);
}

TEST_F(GameUITest, MultiEventSelectorListsChoicesInOrderAndEachClosesIt) {
    // A new popup is opened for each choice, because picking one closes it.
    for (int pick = 0; pick < 2; ++pick) {
        auto* popup = UI().OpenPopupUIView<MultiEventSelectorPopupUIView>();
        ASSERT_NE(popup, nullptr);
        std::vector<std::string> ran;
        popup->SetView("遣返", "你已死亡");
        popup->AddEvent("返回", [&] { ran.push_back("返回"); });
        popup->AddEvent("复活", [&] {
            ran.push_back("复活");
            // The choice runs while the popup is still registered; it closes only after the action
            // returns.
            EXPECT_NE(UI().TryGetUIView<MultiEventSelectorPopupUIView>(), nullptr);
        });
        Frames(1);
        SceneObject* parent = popup->buttonGridParent.Get();
        // SetView adds no buttons of its own, so there are exactly as many as AddEvent calls.
        ASSERT_EQ(parent->ChildCount(), 2);
        EXPECT_EQ(parent->Child(0)->GetInChildren<TextLabel>()->Text(), "返回");
        EXPECT_EQ(parent->Child(1)->GetInChildren<TextLabel>()->Text(), "复活");
        const int sounds = ClickSounds();
        PointerScript::ClickObject(E(), parent->Child(pick));
        EXPECT_EQ(ran, std::vector<std::string>{pick == 0 ? "返回" : "复活"});
        EXPECT_EQ(ClickSounds(), sounds + 1);
        EXPECT_EQ(UI().TryGetUIView<MultiEventSelectorPopupUIView>(), nullptr);
        Frames(1);
    }
}

TEST_F(GameUITest, AreaTitleClosesOneSecondAfterItsTextAndBlocksASecondTitle) {
    auto* title = UI().OpenPopupUIView<AreaTitlePopupUIView>();
    ASSERT_NE(title, nullptr);
    Frames(3);  // started a little before the text was set: the second counts from SetView
    // The banner hides what is behind it (the start screen's title would show through).
    EXPECT_EQ(title->description->Owner()->Parent()->Get<Image>()->color.a, 1.0f);
    title->SetView("进入区域：草原");
    Wait(0.5);
    // Opening gives null while a title is showing; the first one stays and its time is not
    // restarted.
    EXPECT_EQ(UI().OpenPopupUIView<AreaTitlePopupUIView>(), nullptr);
    // Waits up to one frame before the full second: 30 frames, then 29, and the next Wait adds the
    // sixtieth. The title must be there after 59 and gone after 60.
    Wait(0.5 - kDt);
    EXPECT_NE(UI().TryGetUIView<AreaTitlePopupUIView>(), nullptr);
    Wait(kDt);
    EXPECT_EQ(UI().TryGetUIView<AreaTitlePopupUIView>(), nullptr);
    // A new title can be opened as soon as the old one has closed.
    EXPECT_NE(UI().OpenPopupUIView<AreaTitlePopupUIView>(), nullptr);
}

TEST_F(GameUITest, AreaTitleDelayEndsWithThePopup) {
    auto* title = UI().OpenPopupUIView<AreaTitlePopupUIView>();
    int ran = 0;
    title->DelayAction([&] { ++ran; }, 0.5f);
    // The object is destroyed directly, not closed through the manager, so the pending action has
    // to end with its owner.
    E().Destroy(title->Owner());
    // Twice the delay, so an action that survived would have run by now. The log check also rules
    // out one that was dropped with an error.
    Wait(1.0);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

TEST_F(GameUITest, RewardCellsTakeTheirFrameAndBarByKind) {
    GameManager* gm = GameManager::Instance();
    struct Case { const char* item; std::string frame; bool barShown; };
    // The cases cover the two sources of a frame and the bar: a blueprint takes the background of
    // its type, the others that of their quality, and only the pickaxe shows durability.
    const Case cases[] = {
        {"Blueprint_StoneAxe", gm->generalConfig->ItemTypeBackground(GameEnum::ItemType::图纸), false},
        {"IronOre", "", false},
        {"CopperPickaxe", "", true},
    };
    auto* popup = UI().OpenPopupUIView<GetRewardPopupUIView>();
    ASSERT_NE(popup, nullptr);
    std::vector<LevelConfig::ItemCell> cells;
    for (const Case& c : cases) cells.push_back({Item(c.item), 5});
    std::vector<std::string> order;
    popup->SetView("获得关卡奖励", cells, [&] {
        order.push_back("onConfire");
        EXPECT_EQ(ClickSounds(), 0);  // the caller's action comes before the click sound
    });
    Frames(1);
    SceneObject* parent = popup->rewardItemGridParent.Get();
    ASSERT_EQ(parent->ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* cell = parent->Child(i)->Get<RewardItemGrid>();
        const Case& c = cases[i];
        auto config = cells[static_cast<size_t>(i)].itemConfig;
        // A case without a frame of its own expects the background for the item's quality, read
        // from the same configuration that the game uses.
        const std::string frame = c.frame.empty() ? gm->generalConfig->QualityBackground(config->itemQuality) : c.frame;
        EXPECT_EQ(cell->itemIconBG->sprite->Key(), frame) << c.item;
        EXPECT_EQ(cell->itemIcon->sprite->Key(), config->itemIcon) << c.item;
        EXPECT_EQ(cell->itemNumber->Text(), "5");
        EXPECT_EQ(cell->itemDurability->Owner()->IsActiveLocally(), c.barShown) << c.item;
        // The count sits clear of the durability bar.
        auto* count = cell->itemNumber->Owner()->Get<UIRect>();
        auto* bar = cell->itemDurability->Owner()->Get<UIRect>();
        // Either side will do, as long as the two rectangles do not overlap vertically.
        EXPECT_TRUE(count->ScreenMax().y <= bar->ScreenMin().y || count->ScreenMin().y >= bar->ScreenMax().y)
            << c.item << ": count " << count->ScreenMin().y << ".." << count->ScreenMax().y << ", bar "
            << bar->ScreenMin().y << ".." << bar->ScreenMax().y;
    }
    Click(popup->confire);
    EXPECT_EQ(order, std::vector<std::string>{"onConfire"});
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_EQ(UI().TryGetUIView<GetRewardPopupUIView>(), nullptr);
    Frames(1);

    // The single-item form replaces the cells, and an empty list shows none.
    popup = UI().OpenPopupUIView<GetRewardPopupUIView>();
    // This form takes one item and a count, without a callback. The cell is there at once, before
    // a frame has run.
    popup->SetView("成功合成物品", Item("IronAxe"), 2);
    EXPECT_EQ(popup->rewardItemGridParent->ChildCount(), 1);
    // The cell from the call before must go even though no new one takes its place, and a null
    // callback is accepted.
    popup->SetView("获得关卡奖励", std::vector<LevelConfig::ItemCell>{}, nullptr);
    EXPECT_EQ(popup->rewardItemGridParent->ChildCount(), 0);
}

}  // namespace
