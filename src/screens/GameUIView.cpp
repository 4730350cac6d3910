/*
 * Drives the in-level HUD. SetTaskView supplies the level, from which the task lines follow, and
 * builds the quick bar from the current archive. Item gains enter through
 * AddPopupTipForGettingItemEvent, are summed in tempItems, turned by TotalPopup into queued
 * actions and shown by OnFrame, one per frame. Popups and the offer to return go through
 * UIManager, while the return itself goes through the world manager. Callbacks hold a handle to
 * the HUD and check it when they run, because they can outlive it.
 */
#include "screens/GameUIView.h"

#include "GameConfig/ItemConfig.h"
#include "core/Utility.h"
#include "data/GameAttributeUtilies.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "screens/ClickSound.h"
#include "screens/DictionaryPopupUIView.h"
#include "screens/GameLogPopupUIView.h"
#include "screens/GuideBookPopupUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/BuildPopupUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/LevelUtilities.h"
#include "screens/SettingPopupUIView.h"
#include "screens/TaskGrid.h"
#include "screens/TipsForGettingItems.h"
#include "screens/WorldMapPopupUIView.h"
#include "ui/ItemGrid.h"
#include "ui/WarnPopupUIView.h"
#include "world/WorldManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(GameUIView);

namespace {
std::shared_ptr<ArchiveData> CurrentArchive() {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    return data ? data->currentArchiveData : nullptr;
}

WorldManager* CurrentWorldManager() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->worldManager.Get() : nullptr;
}

// Back to the tower hub through the level's world manager; nothing to do once the level is gone.
void ReturnTower() {
    if (WorldManager* world = CurrentWorldManager()) world->ReturnTower();
    else engine::Log::Warning("返回试炼塔：关卡已不存在");
}

// Examples: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2 and -0.4 gives 0.
long long RoundHalfEven(float v) {
    // nearbyint rounds halves to even in the default rounding mode; the integer never shows "-0".
    return static_cast<long long>(std::nearbyint(static_cast<double>(v)));
}
}  // namespace

void GameUIView::Reflect(engine::Fields& f) {
    f("hideUI", hideUI);
    f("btn_Setting", btn_Setting);
    f("btn_Dictionary", btn_Dictionary);
    f("btn_GuideBook", btn_GuideBook);
    f("btn_AD", btn_AD);
    f("btn_Build", btn_Build);
    f("btn_WorldMap", btn_WorldMap);
    f("btn_Bag", btn_Bag);
    f("btn_GameLog", btn_GameLog);
    f("btn_Fastforward", btn_Fastforward);
    f("btn_ReturnTower", btn_ReturnTower);
    f("gameTime", gameTime);
    f("TipForGettingItemParent", TipForGettingItemParent);
    f("TipForGettingItemGrid", TipForGettingItemGrid);
    f("tipForGettingItemEventInterval", tipForGettingItemEventInterval);
    f("taskViewParent", taskViewParent);
    f("taskGrid", taskGrid);
    f("worldPosition", worldPosition);
    f("inventorySlotGrid", inventorySlotGrid);
    f("inventorySlotParent", inventorySlotParent);
    f("currentSelect", currentSelect);
    f("hpSlider", hpSlider);
    f("satietySlider", satietySlider);
    f("moliSlider", moliSlider);
}

void GameUIView::PlayClick() { ClickSound(); }

void GameUIView::InitView() {
    engine::Handle<GameUIView> self(this);
    // Ties a button to a member function pointer, below an instance of OpenPopupView for one popup
    // type, so a new menu button needs only one more bind line.
    auto bind = [&](engine::Handle<engine::Button>& button, void (GameUIView::*open)()) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, open] {
                if (GameUIView* hud = self.Get()) (hud->*open)();
            });
    };
    bind(btn_Setting, &GameUIView::OpenPopupView<SettingPopupUIView>);
    bind(btn_Dictionary, &GameUIView::OpenPopupView<DictionaryPopupUIView>);
    bind(btn_GuideBook, &GameUIView::OpenPopupView<GuideBookPopupUIView>);
    bind(btn_Build, &GameUIView::OpenPopupView<BuildPopupUIView>);
    bind(btn_WorldMap, &GameUIView::OpenPopupView<WorldMapPopupUIView>);
    bind(btn_Bag, &GameUIView::OpenPopupView<BagPopupUIView>);
    bind(btn_GameLog, &GameUIView::OpenPopupView<GameLogPopupUIView>);
    // Unlike the buttons above, this one does not hide the HUD: it plays the click and asks for
    // confirmation.
    if (engine::Button* b = btn_ReturnTower.Get())
        b->onClick.AddListener([self] {
            GameUIView* hud = self.Get();
            if (hud == nullptr) return;
            PlayClick();
            hud->OfferReturn("返回符文试炼塔", "点击确认可直接返回塔中，是否离开");
        });
}

void GameUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseUIView<GameUIView>();
}

void GameUIView::OfferReturn(const std::string& title, const std::string& description) {
    // Through the instance: the completion offer may come before the HUD has started.
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    // Confirming runs ReturnTower, which looks up the world manager only then, so a level that
    // ended while the popup was open just logs a warning.
    if (WarnPopupUIView* warn = ui->OpenPopupUIView<WarnPopupUIView>())
        warn->SetView(title, description, [] { ReturnTower(); }, nullptr);
}

// The level is stored first because RefreshTaskView reads it and returns at once when it is null;
// the quick bar is built either way.
void GameUIView::SetTaskView(const std::shared_ptr<LevelConfig>& levelConfig) {
    currentLevelConfig = levelConfig;
    RefreshTaskView();
    InitInventory();
}

// Reuses the existing task lines: all children are hidden, lines still lacking are created from
// the template, and then one line per target is filled and shown. With 2 lines and 3 targets one
// is created; with 3 lines and 1 target two stay hidden.
void GameUIView::RefreshTaskView() {
    if (!currentLevelConfig) return;
    engine::SceneObject* parent = taskViewParent.Get();
    if (parent == nullptr) return;
    std::vector<TaskGrid*> lines;
    for (engine::SceneObject* child : parent->Children()) {
        if (TaskGrid* line = child->Get<TaskGrid>()) lines.push_back(line);
        child->SetActive(false);
    }
    const auto& targets = currentLevelConfig->levelTarget.itemTargets;
    while (lines.size() < targets.size() && taskGrid) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*taskGrid, parent);
        o->SetActive(false);
        TaskGrid* line = o->Get<TaskGrid>();
        if (line == nullptr) {
            engine::Log::Error("任务行模板缺少 TaskGrid");
            // A template without the component would never make the list grow, so without this
            // break the loop would not end.
            break;
        }
        lines.push_back(line);
    }
    for (size_t i = 0; i < targets.size() && i < lines.size(); ++i) {
        lines[i]->RefreshGrid(targets[i]);
        lines[i]->Owner()->SetActive(true);
    }
    // An item gain also refreshes the tasks, so picking up the last needed item can bring up this
    // offer.
    if (LevelUtilities::IsCompleteLevel(currentLevelConfig)) OfferReturn("任务完成", "任务已完成，可以返回试炼塔中了");
}

// Gains are merged by config pointer, so +2 and then +3 of one config before the next batch become
// a single entry of 5. The task lines are refreshed at once, without waiting for the batch.
void GameUIView::AddPopupTipForGettingItemEvent(const std::shared_ptr<ItemConfig>& config, int number) {
    auto it = std::find_if(tempItems.begin(), tempItems.end(), [&](const auto& e) { return e.first == config; });
    if (it == tempItems.end()) tempItems.emplace_back(config, number);
    else it->second += number;
    RefreshTaskView();
}

void GameUIView::RefreshAttribute(const GameAttribute& gameAttribute) {
    if (engine::Image* i = hpSlider.Get()) i->SetFillAmount(GameAttributeUtilies::GetValuePercent(gameAttribute.HP));
    if (engine::Image* i = satietySlider.Get())
        i->SetFillAmount(GameAttributeUtilies::GetValuePercent(gameAttribute.Satiety));
    if (engine::Image* i = moliSlider.Get()) i->SetFillAmount(GameAttributeUtilies::GetValuePercent(gameAttribute.Moli));
}

void GameUIView::InitInventory() { BuildInventory(true); }

void GameUIView::RefreshInventory() { BuildInventory(false); }

// Rebuilds the bar in two passes: an empty slot for each index below the capacity, then the saved
// stacks placed by itemIndex, so gaps remain as empty slots. With capacity 5 and stacks at 0 and
// 3, slots 1, 2 and 4 stay empty. With select set, the current slot is also selected again, which
// puts its item in the player's hands.
void GameUIView::BuildInventory(bool select) {
    engine::SceneObject* parent = inventorySlotParent.Get();
    auto archive = CurrentArchive();
    if (parent == nullptr || !archive || !inventorySlotGrid) return;
    Utility::SceneObjectRelate::ClearChildren(parent);
    auto& player = archive->_ArchivePlayerData;
    engine::Handle<GameUIView> self(this);
    // Clears every highlight before the clicked slot lights its own, since InventorySlotGrid runs
    // this callback ahead of its Select.
    auto onClick = [self](int index) {
        GameUIView* hud = self.Get();
        if (hud == nullptr) return;
        for (InventorySlotGrid* slot : hud->InventorySlots()) slot->ResetHeightLight();
        hud->currentSelect = index;
    };
    std::vector<InventorySlotGrid*> slots;
    for (int i = 0; i < player._InventorySlotsCapacity; ++i) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*inventorySlotGrid, parent);
        InventorySlotGrid* slot = o->Get<InventorySlotGrid>();
        if (slot == nullptr) {
            engine::Log::Error("快捷栏格子模板缺少 InventorySlotGrid");
            return;
        }
        slot->InitGrid(nullptr, i, onClick);
        slots.push_back(slot);
    }
    for (const HoldItem& stack : player._InventorySlots) {
        if (stack.itemIndex < 0 || stack.itemIndex >= static_cast<int>(slots.size())) {
            engine::Log::Warning(fmt::format("快捷栏物品 {0} 的格子 {1} 不在快捷栏内，已跳过", stack.itemID, stack.itemIndex));
            continue;
        }
        slots[static_cast<size_t>(stack.itemIndex)]->InitGrid(&stack, stack.itemIndex, onClick);
    }
    if (!select) return;
    // The selection is a reflected field and the slot count comes from the archive, so the two
    // need not agree.
    if (currentSelect < 0 || currentSelect >= static_cast<int>(slots.size())) {
        engine::Log::Warning(fmt::format("快捷栏选择 {0} 超出范围，未选择", currentSelect));
        return;
    }
    slots[static_cast<size_t>(currentSelect)]->Select();
}

// Children that are no longer alive are skipped, so a bar being rebuilt does not yield its
// destroyed slots.
std::vector<InventorySlotGrid*> GameUIView::InventorySlots() const {
    std::vector<InventorySlotGrid*> out;
    if (engine::SceneObject* parent = inventorySlotParent.Get())
        for (engine::SceneObject* child : parent->Children())
            if (child->IsAlive())
                if (InventorySlotGrid* slot = child->Get<InventorySlotGrid>()) out.push_back(slot);
    return out;
}

void GameUIView::HideAllUI() {
    if (engine::SceneObject* o = hideUI.Get()) o->SetActive(false);
}

void GameUIView::ShowAllUI() {
    if (engine::SceneObject* o = hideUI.Get()) o->SetActive(true);
}

// The batch timer is handled before the queue, so a due batch can show its first tip in the same
// frame. Three different items gained together therefore appear over three frames.
void GameUIView::OnFrame() {
    tipForGettingItemEventTimer += engine::Time::Delta();
    if (tipForGettingItemEventInterval <= tipForGettingItemEventTimer) {
        // Reset to zero rather than reduced by the interval, so overshoot is dropped: with an
        // interval of 0.4, reaching 0.45 starts again from 0.
        tipForGettingItemEventTimer = 0.0f;
        TotalPopup();
    }
    if (!tipForGettingItemEvent.empty()) {
        // Moved out and popped before it runs, so the action finds the queue already without
        // itself.
        auto action = std::move(tipForGettingItemEvent.front());
        tipForGettingItemEvent.pop_front();
        action();
    }
}

// Turns each summed gain into one queued action. Item and count are copied into it, because
// tempItems is cleared before the action runs.
void GameUIView::TotalPopup() {
    engine::Handle<GameUIView> self(this);
    for (const auto& [config, total] : tempItems) {
        auto item = config;
        const int count = total;
        tipForGettingItemEvent.push_back([self, item, count] {
            if (GameUIView* hud = self.Get()) hud->ShowTip(item, count);
        });
    }
    tempItems.clear();
}

void GameUIView::ShowTip(const std::shared_ptr<ItemConfig>& config, int total) {
    engine::SceneObject* parent = TipForGettingItemParent.Get();
    if (parent == nullptr || !TipForGettingItemGrid) return;
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*TipForGettingItemGrid, parent);
    // Puts the new tip first among its siblings, ahead of the older ones.
    o->SetSiblingIndex(0);
    if (TipsForGettingItems* tip = o->Get<TipsForGettingItems>())
        tip->InitView(config ? ItemGrid::SpriteOf(config->itemIcon) : nullptr, std::to_string(total));
}

std::string GameUIView::FormatPosition(float x, float z) {
    return fmt::format("({0},{1})", RoundHalfEven(x), RoundHalfEven(z));
}

void GameUIView::OnPhysicsStep() {
    engine::TextLabel* label = worldPosition.Get();
    WorldManager* world = CurrentWorldManager();
    if (label == nullptr || world == nullptr) return;
    const glm::vec3 p = world->GetCameraOffsetPosition();
    label->SetText(FormatPosition(p.x, p.z));
}
