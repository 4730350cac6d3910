/*
 * Drives the tower hub on top of the current archive. StartInitView wires the buttons through
 * Bind, then fills the Moli bar and the level list; the list hands its first open level to the
 * detail panel, which sets up the teleport button. Picking a row rebuilds that panel, and a
 * claimed reward rebuilds the list. Teleport takes the Moli out of the archive, sets teleporting_,
 * and half a second later closes the popup and starts loading the level. While teleporting_ is
 * set, bound buttons and level rows ignore clicks. Callbacks hold a Handle to the popup and look
 * it up when they run.
 */
#include "screens/TowerPopupUIView.h"
#include "screens/ClickSound.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/LevelConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/ADManager.h"
#include "game/LoadingPopupUIView.h"
#include "screens/CraftedItemView.h"
#include "screens/ExchangeView.h"
#include "screens/LevelAreaDescriptionGrid.h"
#include "screens/LevelDescriptionGrid.h"
#include "screens/LevelGrid.h"
#include "screens/LevelNeedItemGrid.h"
#include "screens/LevelRewardDescriptionGrid.h"
#include "screens/LevelUtilities.h"
#include "screens/RestoreMoliView.h"
#include "screens/StartUIView.h"
#include "screens/StashView.h"
#include "screens/TowerBagView.h"
#include "ui/UIManager.h"
#include "ui/WarnPopupUIView.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(TowerPopupUIView);

// Each key repeats its member's name. teleporting_ is left out, being state of the running popup.
void TowerPopupUIView::Reflect(engine::Fields& f) {
    f("tp", tp);
    f("returnMainScene", returnMainScene);
    f("whiteEffect", whiteEffect);
    f("moliSlider", moliSlider);
    f("moliProgress", moliProgress);
    f("restoreMoli", restoreMoli);
    f("restoreMoliView", restoreMoliView);
    f("craftedItem", craftedItem);
    f("craftedItemView", craftedItemView);
    f("stashBtn", stashBtn);
    f("stashView", stashView);
    f("bag", bag);
    f("towerBagView", towerBagView);
    f("help", help);
    f("exchange", exchange);
    f("exchangeView", exchangeView);
    f("levelGridParent", levelGridParent);
    f("levelGrid", levelGrid);
    f("levelInfoTitle", levelInfoTitle);
    f("levelDescriptionParent", levelDescriptionParent);
    f("levelDescriptionGrid", levelDescriptionGrid);
    f("levelAreaDescriptionGrid", levelAreaDescriptionGrid);
    f("levelNeedItemGrid", levelNeedItemGrid);
    f("levelRewardDescriptionGrid", levelRewardDescriptionGrid);
    f("ADTest", ADTest);
}

// Adds a click handler that first checks the popup, then plays the sound and runs the action.
// Several actions use self without testing it again and depend on that check. The action must hold
// a callable, since calling an empty std::function throws. A button that is not set is skipped.
void TowerPopupUIView::Bind(engine::Handle<engine::Button>& button, std::function<void()> action) {
    engine::Button* b = button.Get();
    if (b == nullptr) return;
    engine::Handle<TowerPopupUIView> self(this);
    b->onClick.AddListener([self, action] {
        TowerPopupUIView* tower = self.Get();
        if (tower == nullptr || tower->teleporting_) return;
        ClickSound();
        action();
    });
}

// init runs only once an object exists, so it can use its argument untested. The new screen is
// instantiated under this popup's own object.
void TowerPopupUIView::OpenSubScreen(const std::shared_ptr<engine::Template>& tmpl,
                                     const std::function<void(engine::SceneObject*)>& init) {
    if (!tmpl) {
        engine::Log::Error("试炼塔子界面模板为空");
        return;
    }
    if (engine::SceneObject* o = engine::Engine::Current().Instantiate(*tmpl, Owner())) init(o);
}

// Run this once per popup: Bind adds listeners and removes none, so a second run would make each
// click act twice.
void TowerPopupUIView::StartInitView() {
    engine::Handle<TowerPopupUIView> self(this);
    Bind(returnMainScene, [self] {
        // After CloseView the popup may be gone, so the rest goes through UIManager::Instance()
        // and touches no member.
        if (TowerPopupUIView* tower = self.Get()) tower->CloseView();
        UIManager* ui = UIManager::Instance();
        if (ui == nullptr) return;
        if (auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>())
            loading->LoadMainScene([] {
                if (UIManager* m = UIManager::Instance()) m->OpenUIView<StartUIView>();
            });
    });
    Bind(restoreMoli, [self] {
        TowerPopupUIView* tower = self.Get();
        tower->OpenSubScreen(tower->restoreMoliView, [self](engine::SceneObject* o) {
            if (auto* view = o->Get<RestoreMoliView>())
                view->InitView([self] {
                    // The restore screen calls back here so that the bar shows the new amount; the
                    // popup is looked up again because it may have closed by then.
                    if (TowerPopupUIView* t = self.Get()) t->RefreshMoliBar();
                });
        });
    });
    Bind(craftedItem, [self] {
        self->OpenSubScreen(self->craftedItemView, [](engine::SceneObject* o) {
            if (auto* view = o->Get<CraftedItemView>()) view->InitView();
        });
    });
    Bind(stashBtn, [self] {
        self->OpenSubScreen(self->stashView, [](engine::SceneObject* o) {
            if (auto* view = o->Get<StashView>()) view->InitView();
        });
    });
    Bind(bag, [self] {
        self->OpenSubScreen(self->towerBagView, [](engine::SceneObject* o) {
            if (auto* view = o->Get<TowerBagView>()) view->InitView();
        });
    });
    Bind(exchange, [self] {
        self->OpenSubScreen(self->exchangeView, [](engine::SceneObject* o) {
            if (auto* view = o->Get<ExchangeView>()) view->InitView();
        });
    });
    Bind(ADTest, [] {
        ADManager* ad = ADManager::Instance();
        if (ad == nullptr) return;
        // The reward callback captures nothing, so the coins are credited even if this popup has
        // closed meanwhile, to whichever archive is current at that moment.
        ad->showAd([] {
            // Credited and saved as the reward arrives; the popup only tells the player.
            auto archive = GameLocalDataManager::CurrentArchive();
            if (!archive) return;
            // The amount is written out again in the popup text below; change both together.
            archive->_ArchivePlayerData._RuneCoin += 10;
            if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
            UIManager* ui = UIManager::Instance();
            if (ui == nullptr) return;
            if (auto* warn = ui->OpenPopupUIView<WarnPopupUIView>()) warn->SetView("奖励", "获得10个符文币", [] {}, nullptr);
        });
    });
    // The empty action still leaves the button its click sound.
    Bind(help, [] {});
    RefreshMoliBar();
    RefreshLevelView();
}

void TowerPopupUIView::CloseView() {
    // The popup's own manager is preferred, with the global instance as fallback; with neither,
    // nothing happens.
    UIManager* ui = uiManager.Get() ? uiManager.Get() : UIManager::Instance();
    if (ui) ui->ClosePopupUIView<TowerPopupUIView>();
}

float TowerPopupUIView::MoliRatio(float current, float maximum) {
    // The negated comparison sends NaN here as well as zero and negative capacities. The result is
    // not clamped: 30 of 120 gives 0.25, 150 of 120 gives 1.25.
    if (!(maximum > 0.0f)) return 0.0f;
    return current / maximum;
}

void TowerPopupUIView::RefreshMoliBar() {
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!archive) return;
    const auto& world = archive->_ArchiveWorldData;
    const float ratio = MoliRatio(world.towerCurrentMoli, world.towerMaxMoli);
    // Both images head for the same ratio, but the white one takes 0.1 s longer and so trails the
    // bar. The text below jumps to the final numbers at once.
    if (engine::Image* bar = moliSlider.Get()) engine::Tween::FillAmount(bar, ratio, 0.2f);
    if (engine::Image* white = whiteEffect.Get()) engine::Tween::FillAmount(white, ratio, 0.3f);
    if (engine::TextLabel* t = moliProgress.Get())
        t->SetText(engine::FormatGeneral(world.towerCurrentMoli) + "/" + engine::FormatGeneral(world.towerMaxMoli));
}

// Rebuilds the rows from nothing, then selects the first open level, so an earlier selection is
// not kept. Without an archive or configs the list stays empty and the panel goes blank.
void TowerPopupUIView::RefreshLevelView() {
    Utility::SceneObjectRelate::ClearChildrenImmediate(levelGridParent.Get());
    auto archive = GameLocalDataManager::CurrentArchive();
    std::shared_ptr<LevelConfig> first;
    auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    if (archive && levels) {
        const auto& done = archive->_ArchivePlayerData._CompletedTasks;
        engine::Handle<TowerPopupUIView> self(this);
        for (const auto& [uuid, level] : *levels) {
            // A level is open when each dependency is among the completed tasks. With only A done,
            // a level needing A is listed and one needing A and B is not. An empty dependency list
            // passes, while a null entry keeps the level closed.
            const bool open = std::all_of(level->dependencyTasks.begin(), level->dependencyTasks.end(), [&](const auto& dep) {
                return dep && std::find(done.begin(), done.end(), dep->configUUID) != done.end();
            });
            if (!open || !level->isVisibleInGame) continue;
            // Chosen before the row template is checked, so the panel gets its level even when no
            // row can be made.
            if (!first) first = level;
            if (!levelGrid) continue;
            engine::SceneObject* o = engine::Engine::Current().Instantiate(*levelGrid, levelGridParent.Get());
            if (o == nullptr) continue;
            if (LevelGrid* row = o->Get<LevelGrid>())
                row->InitGrid(level, [self](const std::shared_ptr<LevelConfig>& picked) {
                    if (TowerPopupUIView* tower = self.Get(); tower && !tower->teleporting_) tower->RefreshLevelInfoView(picked);
                });
        }
    }
    RefreshLevelInfoView(first);
}

void TowerPopupUIView::RefreshLevelInfoView(const std::shared_ptr<LevelConfig>& level) {
    Utility::SceneObjectRelate::ClearChildrenImmediate(levelDescriptionParent.Get());
    if (engine::TextLabel* t = levelInfoTitle.Get()) t->SetText(level ? level->levelName : "");
    engine::Button* button = tp.Get();
    // This runs for each selection on the same button; without the removal, one click would also
    // run the handlers of levels picked earlier.
    if (button) button->onClick.RemoveAllListeners();
    engine::TextLabel* caption = button ? button->Owner()->GetInChildren<engine::TextLabel>(true) : nullptr;
    if (!level) {
        // No level open: a blank panel and nowhere to go.
        if (caption) caption->SetText("传送");
        if (button) button->interactable = false;
        return;
    }
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* parent = levelDescriptionParent.Get();
    engine::Handle<TowerPopupUIView> self(this);
    auto make = [&](const std::shared_ptr<engine::Template>& tmpl) -> engine::SceneObject* {
        return tmpl ? engine.Instantiate(*tmpl, parent) : nullptr;
    };
    if (auto* o = make(levelDescriptionGrid))
        if (auto* cell = o->Get<LevelDescriptionGrid>()) cell->InitGrid(level);
    if (auto* o = make(levelAreaDescriptionGrid))
        if (auto* cell = o->Get<LevelAreaDescriptionGrid>()) cell->InitGrid(level);
    if (auto* o = make(levelNeedItemGrid))
        if (auto* cell = o->Get<LevelNeedItemGrid>()) cell->InitGrid(level);
    if (auto* o = make(levelRewardDescriptionGrid))
        if (auto* cell = o->Get<LevelRewardDescriptionGrid>())
            cell->InitGrid(level, [self] {
                if (TowerPopupUIView* tower = self.Get()) tower->RefreshLevelView();
            });
    // The pattern is checked at run time, not at compile time; with a requiredMoli of 30 the
    // caption reads 传送（消耗30魔力）.
    if (caption) caption->SetText(fmt::format(fmt::runtime("传送（消耗{0}魔力）"), level->areaType.requiredMoli));
    if (button == nullptr) return;
    // Keeps a rebuild during a running teleport from enabling the button again.
    button->interactable = !teleporting_;
    // Completion is read once, when the panel is built, and the click handler keeps that answer
    // until the next rebuild.
    const bool complete = LevelUtilities::IsCompleteLevel(level);
    button->onClick.AddListener([self, level, complete] {
        TowerPopupUIView* tower = self.Get();
        if (tower == nullptr || tower->teleporting_) return;
        if (complete) {
            ClickSound();
            GameLocalDataManager::ShowToast("任务已完成，无需再传送");
            return;
        }
        tower->Teleport(level);
    });
}

void TowerPopupUIView::Teleport(const std::shared_ptr<LevelConfig>& level) {
    ClickSound();
    auto archive = GameLocalDataManager::CurrentArchive();
    if (!archive) return;
    auto& world = archive->_ArchiveWorldData;
    const float required = static_cast<float>(level->areaType.requiredMoli);
    // Having exactly the required amount is enough: 30 against 30 leaves 0 and passes, 29 is
    // refused. Nothing has been changed yet when this returns.
    if (world.towerCurrentMoli - required < 0.0f) {
        GameLocalDataManager::ShowToast("塔中魔力不足，传送失败，请补充魔力");
        return;
    }
    if (engine::Button* b = tp.Get()) b->interactable = false;
    // world is a reference into the archive, so this deducts from the data that SaveAll follows up
    // on below.
    world.towerCurrentMoli -= required;
    teleporting_ = true;
    RefreshMoliBar();
    engine::Handle<TowerPopupUIView> self(this);
    // The delay outlasts both bar tweens (0.2 s and 0.3 s), so the drain can be seen to the end.
    // The lambda holds its own shared pointers to archive and level, and needs nothing from the
    // popup after closing it.
    DelayAction([self, archive, level] {
        if (TowerPopupUIView* tower = self.Get()) tower->CloseView();
        if (GameLocalDataManager* data = GameLocalDataManager::Instance()) data->SaveAll();
        archive->_ArchivePlayerData._PlayerPosition =
            Utility::RandomValue::GetRandomPositionInCircle(level->areaType.areaRange);
        UIManager* ui = UIManager::Instance();
        if (ui == nullptr) return;
        if (auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>()) loading->LoadResWorld(archive, level);
    }, 0.5f);
}

void TowerPopupUIView::DelayAction(std::function<void()> Complete, float timer) {
    After(timer, [Complete] {
        if (Complete) Complete();
    });
}
