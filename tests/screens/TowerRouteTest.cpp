// A player's round through the hub, by clicks and drags on the real screens: enter the archive, smelt,
// claim the first level, craft with its blueprint, buy a blueprint, store items, watch a video and
// teleport. After each step the archive is saved the way a phone saves it (application pause) and read
// back from disk.
#include "TowerFixture.h"

#include "game/ADManager.h"
#include "game/AdVideoPopupUIView.h"
#include "game/LoadingPopupUIView.h"
#include "game/LocalAdvertisingSdk.h"
#include "screens/CraftedItemView.h"
#include "screens/ExchangePopupView.h"
#include "screens/ExchangeView.h"
#include "screens/ExchangeItemGrid.h"
#include "screens/LevelGrid.h"
#include "screens/LevelRewardDescriptionGrid.h"
#include "screens/RestoreMoliView.h"
#include "screens/StashView.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/NumberSelectPopupUIView.h"
#include "ui/WarnPopupUIView.h"

#include <chrono>
#include <thread>

namespace {
template <class T>
T* Find(const engine::Handle<engine::SceneObject>& parent, const std::function<bool(T*)>& pick) {
    for (engine::SceneObject* o : parent->Children())
        if (o->IsAlive())
            if (T* t = o->GetInChildren<T>(); t && pick(t)) return t;
    return nullptr;
}
engine::SceneObject* Cell(const engine::Handle<engine::SceneObject>& parent, int index) {
    int i = 0;
    for (engine::SceneObject* o : parent->Children())
        if (o->IsAlive() && i++ == index) return o;
    return nullptr;
}
}  // namespace

class TowerRouteTest : public TowerTest {
protected:
    std::shared_ptr<ArchiveData> SavedNow() {
        E().Pause(true);
        E().Pause(false);
        return OnDisk();
    }
    bool Drag(engine::SceneObject* from, engine::SceneObject* to) {
        engine::LayoutGroup::ForceRebuild(from);
        const bool ok = engine::PointerScript::DragObject(E(), from, to);
        Frames(1);
        return ok;
    }
    template <class T>
    T* OpenSub(TowerPopupUIView* tower, engine::Handle<engine::Button> TowerPopupUIView::*button) {
        EXPECT_TRUE(Press(tower->*button));
        T* view = tower->Owner()->GetInChildren<T>();
        Frames(1);
        if (view) engine::LayoutGroup::ForceRebuild(view->Owner());
        return view;
    }
};

TEST_F(TowerRouteTest, AFullRoundThroughTheHub) {
    auto* sdk = dynamic_cast<LocalAdvertisingSdk*>(&ADManager::Instance()->Sdk());
    sdk->outcomes().loadSeconds = 0.01f;

    // What a first trip into the level brought back (the level world itself is not part of this round).
    Give(Player()._BagItem, "Wood", 12);
    Give(Player()._BagItem, "Fiber", 6);
    Give(Player()._BagItem, "Berry", 4);
    Give(Player()._BagItem, "Flint", 2);
    ASSERT_TRUE(data_->SaveArchiveData(archive_));

    // Enter through the archive option's path: the start view closes, the loading popup brings the tower.
    GameManager::Instance()->EnterArchive("试炼者");
    Frames(5);
    archive_ = data_->currentArchiveData;  // the record read back from disk
    TowerPopupUIView* tower = UI().TryGetUIView<TowerPopupUIView>();
    ASSERT_NE(tower, nullptr);
    engine::LayoutGroup::ForceRebuild(tower->Owner());

    // Smelt the flint: drag the stack into a smelting slot, take both, smelt.
    auto* smelt = OpenSub<RestoreMoliView>(tower, &TowerPopupUIView::restoreMoli);
    ASSERT_NE(smelt, nullptr);
    ASSERT_TRUE(Drag(Cell(smelt->bagItemGridsParent, 3), Cell(smelt->smeltingSlotParent, 0)));
    auto* number = UI().TryGetUIView<NumberSelectPopupUIView>();
    ASSERT_NE(number, nullptr);
    number->sliderManager->SetValue(1.0f);
    ASSERT_TRUE(Press(number->confirm));
    Frames(1);
    ASSERT_TRUE(Press(smelt->smelting));
    ASSERT_TRUE(Press(smelt->cancle));
    Frames(1);
    auto disk = SavedNow();
    EXPECT_EQ(disk->_ArchiveWorldData.towerCurrentMoli, 104.0f);
    EXPECT_EQ(HoldItemUtilities::GetAllHoldItemNumber(disk->_ArchivePlayerData._BagItem, Item("Flint")->configUUID), 0);
    Wait(0.4);
    EXPECT_EQ(tower->moliProgress->Text(), "104/1000");

    // Claim the first level and confirm the reward popup.
    auto* reward = Find<LevelRewardDescriptionGrid>(tower->levelDescriptionParent, [](auto*) { return true; });
    ASSERT_NE(reward, nullptr);
    // The claim sits below the fold of the details: scroll down to it as a player would.
    engine::SceneObject* details = tower->levelDescriptionParent->Parent();
    glm::vec2 at;
    engine::LayoutGroup::ForceRebuild(details);
    ASSERT_TRUE(engine::PointerScript::CenterOf(details, at));
    for (int i = 0; i < 10; ++i) engine::PointerScript::Wheel(E(), at, -1.0f);
    ASSERT_TRUE(Press(reward->get));
    auto* popup = UI().TryGetUIView<GetRewardPopupUIView>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Press(popup->confire));
    Frames(1);
    disk = SavedNow();
    EXPECT_EQ(disk->_ArchivePlayerData._CompletedTasks, std::vector<std::string>{Level("L0_FirstSteps")->configUUID});
    EXPECT_EQ(disk->_ArchivePlayerData._ItemBlueprint, std::vector<std::string>{Item("Blueprint_StonePickaxe")->configUUID});

    // Craft the stone pickaxe from the reward's blueprint.
    auto* craft = OpenSub<CraftedItemView>(tower, &TowerPopupUIView::craftedItem);
    ASSERT_NE(craft, nullptr);
    ASSERT_TRUE(Press(Cell(craft->blueprintGridParent, 0)->Get<engine::Button>()));
    ASSERT_TRUE(Press(craft->crafted));
    if (auto* made = UI().TryGetUIView<GetRewardPopupUIView>()) {
        ASSERT_TRUE(Press(made->confire));
    }
    ASSERT_TRUE(Press(craft->cancle));
    Frames(1);
    disk = SavedNow();
    EXPECT_EQ(HoldItemUtilities::GetAllHoldItemNumber(disk->_ArchivePlayerData._BagItem, Item("StonePickaxe")->configUUID), 1);
    EXPECT_EQ(HoldItemUtilities::GetAllHoldItemNumber(disk->_ArchivePlayerData._BagItem, Item("Stone")->configUUID), 0)
        << "the reward's four stones went into the pickaxe";

    // Buy the stone axe's blueprint.
    auto* shop = OpenSub<ExchangeView>(tower, &TowerPopupUIView::exchange);
    ASSERT_NE(shop, nullptr);
    auto* axe = Find<ExchangeItemGrid>(shop->exchangeBlueprinfGridParent, [&](ExchangeItemGrid* c) {
        return c->currentItemConfig == Item("Blueprint_StoneAxe");
    });
    ASSERT_NE(axe, nullptr);
    ASSERT_TRUE(Press(axe->button));
    auto* buy = shop->Owner()->GetInChildren<ExchangePopupView>();
    ASSERT_NE(buy, nullptr);
    engine::LayoutGroup::ForceRebuild(buy->Owner());
    ASSERT_TRUE(Press(buy->confire));
    ASSERT_TRUE(Press(shop->close));
    Frames(1);
    disk = SavedNow();
    EXPECT_EQ(disk->_ArchivePlayerData._RuneCoin, 95);
    EXPECT_EQ(disk->_ArchivePlayerData._ItemBlueprint.size(), 2u);

    // Move the first bag stack into the stash.
    auto* stash = OpenSub<StashView>(tower, &TowerPopupUIView::stashBtn);
    ASSERT_NE(stash, nullptr);
    const std::string moved = Cell(stash->bagItemGridsParent, 0)->Get<ItemGrid>()->itemID;
    ASSERT_TRUE(Drag(Cell(stash->bagItemGridsParent, 0), Cell(stash->stashGridsParent, 0)));
    ASSERT_TRUE(Press(stash->close));
    Frames(1);
    disk = SavedNow();
    ASSERT_EQ(disk->_ArchiveWorldData._StashItem.size(), 1u);
    EXPECT_EQ(disk->_ArchiveWorldData._StashItem[0].itemID, moved);

    // Watch a video: ten rune coins, saved as the reward arrives.
    for (int i = 0; i < 500 && !sdk->IsAutoLoadReady(ADManager::Instance()->mPlacementId_rewardvideo_all); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    ASSERT_TRUE(Press(tower->ADTest));
    ASSERT_NE(E().FindFirst<AdVideoPopupUIView>(), nullptr);
    Wait(5.1);
    for (int i = 0; i < 20; ++i) {
        sdk->Flush();
        Frames(1);
    }
    EXPECT_EQ(OnDisk()->_ArchivePlayerData._RuneCoin, 105);
    ASSERT_NE(UI().TryGetUIView<WarnPopupUIView>(), nullptr);
    ASSERT_TRUE(Press(UI().TryGetUIView<WarnPopupUIView>()->confire));
    auto* video = E().FindFirst<AdVideoPopupUIView>();
    engine::LayoutGroup::ForceRebuild(video->Owner());
    ASSERT_TRUE(Press(video->close));
    Frames(1);

    // Pick the next level and teleport: the file holds the paid Moli.
    auto* bedrock = Find<LevelGrid>(tower->levelGridParent, [&](LevelGrid* r) { return r->levelConfig == Level("L0_Bedrock"); });
    ASSERT_NE(bedrock, nullptr);
    ASSERT_TRUE(Press(bedrock->check));
    EXPECT_EQ(tower->levelInfoTitle->Text(), "磐石之基");
    ASSERT_TRUE(Press(tower->tp));
    Wait(0.6);
    EXPECT_EQ(OnDisk()->_ArchiveWorldData.towerCurrentMoli, 94.0f);
    EXPECT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    Frames(4);
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "GrassWorld(Test)");
}
